#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows deliverables from a cross-build: the portable folder
# qirprog-VERSION-win64/ (programs, the Qt and MinGW runtime DLLs, the
# plugins the programs load, Qt's Russian texts, the licences), stripped,
# as a zip, and the NSIS installer of the same files.
#   scripts/win/package.sh BUILD_DIR QT_PREFIX UEMF_PREFIX VERSION OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$(realpath "$1") qt=$(realpath "$2") uemf=$(realpath "$3") version=$4 out=$(realpath "$5")
name=qirprog-$version-win64
stage=$out/$name
gcclib=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
sysroot=/usr/x86_64-w64-mingw32

rm -rf "$stage"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations" "$stage/licenses"
cp "$build/src/app/qirprog.exe" "$build/src/tool/qirtool.exe" "$build/src/tool/qirtool-draw.exe" "$stage/"
for m in Core Gui Widgets PrintSupport; do cp "$qt/bin/Qt6$m.dll" "$stage/"; done
cp "$gcclib/libstdc++-6.dll" "$gcclib/libgcc_s_seh-1.dll" "$sysroot/lib/libwinpthread-1.dll" "$stage/"
# The system's platform, for the editor and the drawing helper (which
# opens no window but needs the system's fonts).
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
# The system's own look for the widgets.
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
# No image-format plugin: every picture the programs read is PNG, which Qt
# reads itself.
cp /usr/share/qt6/translations/qtbase_ru.qm "$stage/translations/"
# Qt's paths relative to the programs' own folder.
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' > "$stage/qt.conf"

# Licences: the program's, and those of what it bundles.
crlf() { sed 's/$/\r/' "$1" > "$2"; }
crlf LICENSE "$stage/COPYING.txt"
crlf /usr/share/doc/libqt6core6/copyright "$stage/licenses/Qt-copyright.txt"
crlf /usr/share/common-licenses/LGPL-3 "$stage/licenses/LGPL-3.txt"
crlf /usr/share/common-licenses/GPL-3 "$stage/licenses/GPL-3.txt"
crlf "$uemf/share/copyright" "$stage/licenses/libuemf-copyright.txt"
crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-runtime-copyright.txt"
crlf /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64-copyright.txt"
cat > "$stage/README.txt" <<TXT
QIR!Prog $version for Windows x86-64

qirprog.exe    the editor
qirtool.exe    the command-line tool (qirtool.exe --help)

This folder runs as it is, from anywhere: no installation needed.
COPYING.txt is the program's licence (GNU GPL version 2 or later);
licenses\\ holds those of the bundled Qt, libuemf and MinGW-w64 runtime.
TXT
sed -i 's/$/\r/' "$stage/README.txt"

# A PE file needs no symbol table at all: its imports and exports are tables
# of their own.
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -print0 | xargs -0 x86_64-w64-mingw32-strip --strip-all

# Every DLL a program or library imports is in the folder or is Windows' own.
bad=0
while IFS= read -r f; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^\s*DLL Name: //p'); do
    [ -n "$(find "$stage" -maxdepth 1 -iname "$dll")" ] && continue
    if [ -n "$(find "$qt/bin" "$gcclib" "$sysroot/lib" -maxdepth 1 -iname "$dll" 2>/dev/null)" ]; then
      echo "${f#"$stage"/} needs $dll, which is not in the folder"
      bad=1
    fi
  done
done < <(find "$stage" -name '*.exe' -o -name '*.dll')
# The editor is a GUI program (no console window opens with it); the tool
# and its helper are console programs.
subsystem() { x86_64-w64-mingw32-objdump -p "$stage/$1" | sed -n 's/^Subsystem.*(\(.*\))$/\1/p'; }
[ "$(subsystem qirprog.exe)" = "Windows GUI" ] || { echo "qirprog.exe is not a GUI program"; bad=1; }
for f in qirtool.exe qirtool-draw.exe; do
  [ "$(subsystem $f)" = "Windows CUI" ] || { echo "$f is not a console program"; bad=1; }
done
# qirtool starts fast because it needs Qt Core only: only qirtool-draw draws.
if x86_64-w64-mingw32-objdump -p "$stage/qirtool.exe" | grep -qi 'DLL Name: Qt6Gui'; then
  echo "qirtool.exe imports Qt6Gui.dll"
  bad=1
fi
# Each program carries its manifest, one only: Windows 10 and 11, sharp at
# each monitor's scale, long paths, the system's current common controls.
for f in qirprog.exe qirtool.exe qirtool-draw.exe; do
  x86_64-w64-mingw32-objcopy -O binary --only-section=.rsrc "$stage/$f" "$out/rsrc.bin"
  for want in '<?xml ' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' '>PerMonitorV2</dpiAwareness>' \
    '>true</longPathAware>' 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' '<requestedExecutionLevel level="asInvoker"'; do
    n=$(grep -a -o -F -- "$want" "$out/rsrc.bin" | wc -l)
    [ "$n" = 1 ] || { echo "$f: the manifest has $n times $want"; bad=1; }
  done
  rm -f "$out/rsrc.bin"
done
[ $bad = 0 ] || exit 1

rm -f "$out/$name.zip"
(cd "$out" && find "$name" -print | LC_ALL=C sort | zip -q -9 -X "$name.zip" -@)
# Deflated again by a stronger search (the 7-Zip one): the same zip format,
# some 4 % smaller.
advzip -q -z -3 "$out/$name.zip"

# The installer: the same files, and the list of them it leaves in the
# install folder (install-manifest.txt: files, then folders deepest first)
# for the next upgrade and the uninstaller; with the .qir files' icon.
files=$out/nsis-files.nsh manifest=$out/install-manifest.txt
: > "$files"
(cd "$stage" && find . -type d | LC_ALL=C sort) | while IFS= read -r d; do
  d=${d#./}; d=${d#.}
  win=${d//\//\\}
  echo "SetOutPath \"\$INSTDIR${win:+\\$win}\"" >> "$files"
  (cd "$stage/$d" && find . -maxdepth 1 -type f | LC_ALL=C sort) | while IFS= read -r f; do
    echo "File \"$stage/${d:+$d/}${f#./}\"" >> "$files"
  done
done
{
  (cd "$stage" && find . -type f | LC_ALL=C sort | sed 's#^\./##; s#/#\\#g')
  echo qirprog-document.ico
  (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r | sed 's#^\./##; s#/#\\#g; s#$#\\#')
} | sed 's/$/\r/' > "$manifest"
# The installer reads it byte by byte as the system's code page.
if LC_ALL=C grep -q $'[^ -~\r]' "$manifest"; then
  echo "a file name in the package is not plain ASCII"
  exit 1
fi
scripts/win/make_installer_images.sh "$out"
# The maker's web address, from the build's settings, is the uninstall entry's link.
web=$(sed -n 's/^QIR_MAKER_WEB:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$web" ] && [[ $web != *://* ]] && web=https://$web
makensis -V2 -DVERSION="$version" -DFILES="$files" -DMANIFEST="$manifest" -DLICENSE="$stage/COPYING.txt" \
  -DICON="$root/dist/icons/qirprog.ico" -DDOCICON="$out/qirprog-document.ico" \
  -DWIZARD="$out/qirprog-wizard.bmp" ${web:+-DMAKERWEB="$web"} \
  -DOUTFILE="$out/$name-setup.exe" dist/win/qirprog.nsi

zipsize=$(stat -c %s "$out/$name.zip")
echo "$name.zip: $((zipsize / 1024)) KiB ($(du -sk "$stage" | cut -f1) KiB unpacked)"
echo "$name-setup.exe: $(($(stat -c %s "$out/$name-setup.exe") / 1024)) KiB"
if [ "$zipsize" -gt 12000000 ]; then
  echo "the zip is larger than 12 MB"
  exit 1
fi
