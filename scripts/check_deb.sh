#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the Debian package in a build folder and checks it: its contents and
# dependencies (dpkg-deb), the AppStream data and menu entry
# (appstreamcli), lintian without any warning, and, as root on a machine
# where it is not installed yet, that apt installs it with its dependencies,
# that every file the installed programs open at run time comes from a
# package they depend on (scripts/check_runtime_deps.sh), that the desktop
# then knows the .qir type and its handler, and that a purge leaves nothing
# behind.
#   scripts/check_deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && rm -f qirprog_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/qirprog_*.deb)
echo "== $deb"

app_id=$(sed -n 's/^QIR_APP_ID:STRING=//p' "$build/CMakeCache.txt")
[ -n "$app_id" ] || fail "no QIR_APP_ID in $build/CMakeCache.txt"
helper=./usr/lib/qirprog/qirtool-draw
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/qirprog ./usr/bin/qirtool $helper ./usr/share/applications/$app_id.desktop \
         ./usr/share/metainfo/$app_id.metainfo.xml \
         ./usr/share/mime/packages/qirprog.xml ./usr/share/icons/hicolor/scalable/apps/qirprog.svg \
         ./usr/share/icons/hicolor/16x16/apps/qirprog.png ./usr/share/icons/hicolor/256x256/apps/qirprog.png \
         ./usr/share/man/man1/qirtool.1.gz ./usr/share/man/man1/qirprog.1.gz ./usr/share/doc/qirprog/copyright ./usr/share/doc/qirprog/changelog.gz; do
  grep -qxF "$f" <<<"$contents" || fail "not in the package: $f"
done
grep -v '^\./usr/' <<<"$contents" | grep . && fail "files outside /usr"
grep -qxF ./usr/bin/qirtool-draw <<<"$contents" && fail "the drawing helper is on the users' PATH"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for d in libqt6core6 libqt6gui6 libqt6widgets6 libuemf0 libc6 libstdc++6 qt6-translations-l10n fonts-liberation fonts-dejavu-core libxcursor1 hicolor-icon-theme; do
  grep -qxF "$d" <<<"$names" || fail "no dependency on $d"
done

# The licence where a distribution looks for it.
tree=$(mktemp -d)
dpkg-deb -x "$deb" "$tree"
grep -qx 'License: GPL-2.0-or-later' "$tree/usr/share/doc/qirprog/copyright" || fail "copyright: no GPL-2.0-or-later"
grep -q '<project_license>GPL-2.0-or-later</project_license>' "$tree/usr/share/metainfo/$app_id.metainfo.xml" \
  || fail "metainfo: no GPL-2.0-or-later"

# The AppStream data with the menu entry it names (no network: the
# screenshot's address is not fetched).
appstreamcli validate --pedantic --no-net "$tree/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
appstreamcli validate-tree --pedantic --no-net "$tree" || fail "appstreamcli validate-tree"
rm -rf "$tree"

# Info tags may stay; every warning and error fails.
lintian --fail-on error,warning --display-info "$deb"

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

# Every file the programs open comes from a package they depend on. The
# editor runs until stopped (by check_runtime_deps.sh after some seconds)
# with a header, which it imports into a modified document: on the
# offscreen platform, and on a virtual X display, where Ctrl+Q then brings
# up the save-changes question with Qt's buttons.
echo "== files opened at run time"
here=$(dirname "$0")
"$here/check_runtime_deps.sh" qirprog 10 qirprog -platform offscreen "$work/qir_prog.h"
# (This xdotool's search ends on BadWindow when a window goes away while it
# looks: it is asked again until the window is there.)
question='until w=$(xdotool search --name "^QIR!Prog - " 2>/dev/null | head -n1 | grep .); do sleep 0.2; done
          xdotool windowfocus --sync "$w" key ctrl+q
          until xdotool search --name "^QIR!Prog\$" >/dev/null 2>&1; do sleep 0.2; done'
xvfb-run -a "$here/check_runtime_deps.sh" --drive "$question" qirprog 30 qirprog -platform xcb "$work/qir_prog.h"
"$here/check_runtime_deps.sh" qirprog 60 qirtool draw "$work/set.qir" -o "$work/set.png"
rm -rf "$work"

[ -e /usr/share/mime/application/x-qir.xml ] || fail "shared-mime-info did not take the .qir type"
grep -q "^application/x-qir=.*$app_id.desktop" /usr/share/applications/mimeinfo.cache \
  || fail "the desktop database does not name the editor for .qir"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q qirprog >/dev/null
trap - EXIT
for f in /usr/bin/qirprog /usr/bin/qirtool /usr/lib/qirprog /usr/share/applications/$app_id.desktop \
         /usr/share/metainfo/$app_id.metainfo.xml \
         /usr/share/mime/packages/qirprog.xml /usr/share/mime/application/x-qir.xml /usr/share/doc/qirprog; do
  [ ! -e "$f" ] || fail "left after purge: $f"
done
! grep -q '^application/x-qir=' /usr/share/applications/mimeinfo.cache || fail "the desktop database still names it"
echo "package: ok"
