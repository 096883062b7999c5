#!/usr/bin/env bash
# Makes the Debian package in a build folder and checks it: its contents and
# dependencies (dpkg-deb), lintian without errors, and, as root on a machine
# where it is not installed yet, that apt installs it with its dependencies,
# that the desktop then knows the .qir type and its handler, and that a
# purge leaves nothing behind.
#   scripts/check_deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && rm -f qirprog_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/qirprog_*.deb)
echo "== $deb"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/qirprog ./usr/bin/qirtool ./usr/bin/qirtool-draw ./usr/share/applications/qirprog.desktop \
         ./usr/share/mime/packages/qirprog.xml ./usr/share/icons/hicolor/scalable/apps/qirprog.svg \
         ./usr/share/icons/hicolor/16x16/apps/qirprog.png ./usr/share/icons/hicolor/256x256/apps/qirprog.png \
         ./usr/share/man/man1/qirtool.1.gz ./usr/share/man/man1/qirprog.1.gz ./usr/share/doc/qirprog/copyright ./usr/share/doc/qirprog/changelog.gz; do
  grep -qxF "$f" <<<"$contents" || fail "not in the package: $f"
done
grep -v '^\./usr/' <<<"$contents" | grep . && fail "files outside /usr"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for d in libqt6core6 libqt6gui6 libqt6widgets6 libuemf0 qt6-qpa-plugins libc6 libstdc++6; do
  grep -qxF "$d" <<<"$names" || fail "no dependency on $d"
done

lintian --fail-on error "$deb"

if [ "$(id -u)" -ne 0 ] || dpkg-query -W qirprog >/dev/null 2>&1; then
  echo "== install and removal not tried (needs root and a machine without qirprog)"
  exit 0
fi
echo "== install, use and purge"
trap 'apt-get purge -y -q qirprog >/dev/null 2>&1 || true' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >/dev/null
work=$(mktemp -d)
(cd "$work" && qirtool new set.qir && qirtool gen set.qir -o qir_prog.h && qirtool import qir_prog.h -o back.qir \
   && cmp set.qir back.qir && qirtool draw set.qir -o set.emf && qirtool help import >/dev/null) \
  || fail "installed qirtool"
rm -rf "$work"
[ -e /usr/share/mime/application/x-qir.xml ] || fail "shared-mime-info did not take the .qir type"
grep -q '^application/x-qir=.*qirprog.desktop' /usr/share/applications/mimeinfo.cache \
  || fail "the desktop database does not name the editor for .qir"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q qirprog >/dev/null
trap - EXIT
for f in /usr/bin/qirprog /usr/bin/qirtool /usr/bin/qirtool-draw /usr/share/applications/qirprog.desktop \
         /usr/share/mime/packages/qirprog.xml /usr/share/mime/application/x-qir.xml /usr/share/doc/qirprog; do
  [ ! -e "$f" ] || fail "left after purge: $f"
done
! grep -q '^application/x-qir=' /usr/share/applications/mimeinfo.cache || fail "the desktop database still names it"
echo "package: ok"
