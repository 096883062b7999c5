#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The installed tree as the desktop sees it: "cmake --install" into a
# temporary prefix, the menu entry checked by desktop-file-validate and,
# with the AppStream data, by appstreamcli; with that prefix as the only XDG
# data folder, the .qir type found by its signature in a file without
# extension, the editor named as its handler, and the installed qirtool
# running its drawing helper from the helpers' folder.
#   desktop_integration.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }

app_id=$(sed -n 's/^QIR_APP_ID:STRING=//p' "$build/CMakeCache.txt")
[ -n "$app_id" ] || fail "no QIR_APP_ID in $build/CMakeCache.txt"
desktop=share/applications/$app_id.desktop
for f in bin/qirprog bin/qirtool lib/qirprog/qirtool-draw $desktop share/metainfo/$app_id.metainfo.xml \
         share/mime/packages/qirprog.xml share/icons/hicolor/scalable/apps/qirprog.svg \
         share/man/man1/qirtool.1.gz share/man/man1/qirprog.1.gz share/doc/qirprog/copyright; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ ! -e "$prefix/bin/qirtool-draw" ] || fail "the drawing helper is on the users' PATH"
for n in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${n}x${n}/apps/qirprog.png
  [ -e "$icon" ] || fail "no ${n}x${n} icon"
  # The PNG header's width and height.
  size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$size" = "${n}x${n}" ] || fail "${n}x${n} icon is $size"
done

desktop-file-validate "$prefix/$desktop" || fail "desktop-file-validate"
appstreamcli validate-tree --pedantic --no-net "$work" || fail "appstreamcli validate-tree"
for page in qirtool qirprog; do
  man -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null | (! grep .) || fail "$page.1: warnings"
done

# A desktop session of no known kind: xdg-mime reads the shared-mime-info
# database and the desktop files' cache of the XDG folders.
export XDG_DATA_HOME=$prefix/share XDG_DATA_DIRS=$work/none XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/none
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID DISPLAY WAYLAND_DISPLAY || true
update-mime-database "$prefix/share/mime"
update-desktop-database "$prefix/share/applications"

"$prefix/bin/qirtool" new "$work/set.qir"
cp "$work/set.qir" "$work/set-without-extension"
printf 'not a set\n' > "$work/other.qir.txt"
for f in set.qir set-without-extension; do
  type=$(xdg-mime query filetype "$work/$f")
  [ "$type" = application/x-qir ] || fail "xdg-mime query filetype $f: $type"
done
type=$(xdg-mime query filetype "$work/other.qir.txt")
[ "$type" != application/x-qir ] || fail "a text file taken for a set"
handler=$(xdg-mime query default application/x-qir)
[ "$handler" = "$app_id.desktop" ] || fail "xdg-mime query default application/x-qir: '$handler'"

# Installed, qirtool finds qirtool-draw in the helpers' folder, from any folder.
(cd "$work" && PATH=$prefix/bin:$PATH qirtool draw set.qir -o set.emf)
[ "$(head -c 4 "$work/set.emf" | od -An -tx1 | tr -d ' ')" = 01000000 ] || fail "installed draw wrote no EMF"
echo "installed tree, menu entry and file type: ok"
