#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows build under Wine, on a virtual X display of its own, in one
# fresh prefix (build/win64/wineprefix):
#   1. the installer: silent install, the .qir file type and its icon,
#      the uninstall entry, the installed qirtool, silent uninstall leaving
#      nothing behind; the editor running during an install or uninstall,
#      an upgrade over an older version, a user's file in the install
#      folder; every page of the installer shown, with screenshots;
#   2. the core, tool and editor Qt Test programs (reports read from files);
#   3. qirtool.exe against the Linux qirtool over the test corpora: the
#      .h, .qir, .emf and .svg files and the dump byte for byte, the exit codes;
#   4. the editor: its window and title, a Ctrl+click on a step and Save As
#      through the file dialog by real X events, the file compared with what
#      the Linux editor writes after the same events; screenshots of the
#      editor, the preview and the About box in build/win64/test/shots;
#   5. qirtool.exe recover against the Linux qirtool on firmwares built here;
#   6. the programs as Windows runs them: qirtool's text on a console, its
#      help by "/?", its drawing helper ended with it, its saves to the
#      system's device names, and the registry after the editor's file
#      dialogs as it was before;
#   7. qirtool.exe recover --port reading a Uno simulated by simavr (Debian's
#      optiboot) through COM5, mapped to the board's pseudo-terminal.
# Every wine call has a time limit; the Wine server is ended between phases.
#   scripts/win/wine_tests.sh OUT_DIR VERSION LINUX_BUILD
#   (QIR_WINE_PHASES="installer upgrade pages qt apptests qirtool editor shots recover programs board": the phases to run;
#    QIR_WINE_ONLY="tst_a tst_b": of the Qt Test programs, just these)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ -z "${QIR_WINE_INNER:-}" ]; then
  export QIR_WINE_INNER=1
  exec "$root/tests/common/with_display.sh" "$0" "$@"
fi
out=$(realpath "$1")
version=$2
linux=$(realpath "$3")
name=qirprog-$version-win64
stage=$out/$name
build=$out/build
qt=$(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=\([^;]*\);.*/\1/p' "$build/CMakeCache.txt")
work=$out/test
rm -rf "$work"
mkdir -p "$work/shots"
export WINEPREFIX=$out/wineprefix WINEARCH=win64 WINEDEBUG=-all
# No downloads of Wine's .NET and HTML engines.
# No menu entries or file types of the prefix's programs on the X desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset QT_QPA_PLATFORM WINEPATH
started=$(date +%s)
phase() { echo "== $* ($(($(date +%s) - started)) s)"; }
failures=()
fail() { echo "FAIL: $*"; failures+=("$*"); }
pass() { echo "ok: $*"; }
# A Unix path as Wine's programs see it.
winpath() { local p; p=$(realpath -m "$1"); echo "Z:${p//\//\\}"; }
# wine_run SECONDS PROGRAM ARGS...: every wine call is bounded.
# Wine hands a program its command line through the locale: UTF-8, so that
# Cyrillic names reach the Unicode command line intact.
wine_run() { local t=$1; shift; LC_ALL=C.UTF-8 timeout -k 10 "$t" wine "$@"; }
endwine() { timeout 60 wineserver -k >/dev/null 2>&1 || true; timeout 60 wineserver -w >/dev/null 2>&1 || true; }
# wine_done: waits for every program in the prefix to end (the uninstaller
# goes on in a copy of itself after the one started has ended).
wine_done() { timeout 120 wineserver -w >/dev/null 2>&1 || true; }
trap endwine EXIT

# QIR_WINE_PHASES: the phases to run (default all of them).
want() { [[ " ${QIR_WINE_PHASES:-installer upgrade pages qt apptests qirtool editor shots recover programs board} " == *" $1 "* ]]; }

# xsearch ARGS...: the ids that xdotool's search prints. This xdotool ends
# on the X error BadWindow when a window goes away while it looks at it (an
# installer's or Wine's own windows come and go): it is asked again then.
# Status 1: nothing matched; 2: the search kept failing.
xsearch() {
  local err=$work/xsearch.err
  for _ in $(seq 1 20); do
    if xdotool search "$@" 2>"$err"; then return 0; fi
    grep -q 'X Error' "$err" || return 1
    sleep 0.1
  done
  cat "$err" >&2
  return 2
}
# wait_window PATTERN SECONDS: the id of the first shown window whose name
# matches.
wait_window() {
  local end=$((SECONDS + $2)) ids
  while [ $SECONDS -lt $end ]; do
    ids=$(xsearch --onlyvisible --name "$1" 2>/dev/null) && { head -n1 <<<"$ids"; return 0; }
    sleep 0.2
  done
  return 1
}
# wait_gone PATTERN SECONDS: no shown window's name matches any more.
wait_gone() {
  local rc
  for _ in $(seq 1 $(($2 * 5))); do
    rc=0; xsearch --onlyvisible --name "$1" >/dev/null 2>&1 || rc=$?
    [ $rc = 1 ] && return 0
    sleep 0.2
  done
  return 1
}
# wait_new_window SHOWN SECONDS: the id of a shown window not in the list
# SHOWN, at least 200 x 200 pixels (not a tooltip).
wait_new_window() {
  local id
  for _ in $(seq 1 $(($2 * 5))); do
    for id in $(LC_ALL=C comm -13 <(echo "$1") <(xsearch --onlyvisible --name '' 2>/dev/null | sort)); do
      # (A window gone meanwhile has no size, not the last one's.)
      WIDTH=0 HEIGHT=0
      eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
      [ "${WIDTH:-0}" -ge 200 ] && [ "${HEIGHT:-0}" -ge 200 ] && { echo "$id"; return 0; }
    done
    sleep 0.2
  done
  return 1
}
wait_file() { for _ in $(seq 1 $(($2 * 5))); do [ -s "$1" ] && return 0; sleep 0.2; done; return 1; }
# shot_painted FILE SECONDS: a screenshot once the screen shows more than a
# few flat colours (a window drawn, not only mapped).
shot_painted() {
  for _ in $(seq 1 $(($2 * 2))); do
    import -window root "$1"
    [ "$(convert "$1" -format '%k' info:)" -gt 16 ] && return 0
    sleep 0.5
  done
  return 1
}
# The files of the prefix's drive, but for Windows' own and the temporary
# ones, and the folder of per-user programs (Windows' own, made by the
# first install for one user, which none removes).
listing() { (cd "$WINEPREFIX" && find drive_c -path 'drive_c/windows' -prune -o -path 'drive_c/users/*/Temp' -prune \
  -o -path 'drive_c/users/*/AppData/Local/Temp' -prune -o -path 'drive_c/users/*/AppData/Local/Programs' -o -print |
  LC_ALL=C sort); }
# The registry's keys, without Wine's time stamps.
reg_keys() { grep -h '^\[' "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" | sed 's/\] [0-9]*$/]/' | LC_ALL=C sort; }
# reg_read KEY FILE: the key as Windows' own reg.exe exports it, as UTF-8.
reg_read() {
  wine_run 60 reg export "$1" "$(winpath "$2")" /y >/dev/null 2>&1 || true
  iconv -f UTF-16LE -t UTF-8 "$2" 2>/dev/null | tr -d '\r' || true
}

phase "a fresh Wine prefix"
endwine
rm -rf "$WINEPREFIX"
wine_run 300 wineboot --init >/dev/null 2>&1 || { echo "wineboot failed"; exit 1; }
endwine
# The user's folders (Desktop, Documents, ...) are links to the Unix home:
# folders of the prefix instead, so that a shortcut made stays in it.
for f in "$WINEPREFIX"/drive_c/users/*/*; do
  if [ -L "$f" ]; then rm "$f" && mkdir "$f"; fi
done
# Liberation Mono, the metric twin of "Courier New", stands in for it, so
# text extents match the Linux build's (which uses the same font).
wine_run 60 reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Courier New" /t REG_SZ /d "Liberation Mono" /f >/dev/null
endwine

if want installer; then
# ---------------------------------------------------------------- installer
phase "installer"
listing > "$work/files-before.txt"
setup=$(winpath "$out/$name-setup.exe")
home=$(ls -d "$WINEPREFIX"/drive_c/users/*/ | grep -v '/Public/$' | head -n1)
# The registry's keys before, after each install and after each uninstall.
mkdir -p "$work/registry"
reg_keys > "$work/registry/keys-before.txt"
for mode in AllUsers CurrentUser; do
  if [ $mode = AllUsers ]; then
    dir="$WINEPREFIX/drive_c/Program Files/QIR!Prog" hive=HKEY_LOCAL_MACHINE desktop="$WINEPREFIX/drive_c/users/Public/Desktop"
    options=()
  else
    dir="${home}AppData/Local/Programs/QIR!Prog" hive=HKEY_CURRENT_USER desktop="${home}Desktop"
    options=(/DesktopShortcut)
  fi
  (cd "$work" && wine_run 300 "$setup" /S /$mode "${options[@]}" >/dev/null 2>&1) || fail "installer ($mode) ended with $?"
  endwine
  if [ -f "$dir/qirprog.exe" ] && [ -f "$dir/uninstall.exe" ] && [ -f "$dir/platforms/qwindows.dll" ]; then
    pass "installed ($mode) into ${dir#"$WINEPREFIX"/}"
  else
    fail "installer ($mode): no qirprog.exe in ${dir#"$WINEPREFIX"/}"; continue
  fi
  if cmp -s "$dir/install-manifest.txt" "$out/install-manifest.txt"; then
    pass "the install's manifest ($mode)"
  else
    fail "no install manifest, or another one ($mode)"
  fi
  if [ -n "$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/QIR!Prog/QIR!Prog.lnk' 2>/dev/null)" ]; then
    pass "Start-menu entry in its folder ($mode)"
  else
    fail "no Start-menu entry ($mode)"
  fi
  asked=no made=no
  [ ${#options[@]} = 1 ] && asked=yes
  [ -f "$desktop/QIR!Prog.lnk" ] && made=yes
  if [ $asked = $made ]; then
    pass "desktop shortcut only when asked for ($mode${options[*]:+ ${options[*]}})"
  else
    fail "desktop shortcut ($mode${options[*]:+ ${options[*]}})"
  fi
  # The file type as Windows' own reg.exe reads it back.
  progid=$(reg_read "$hive\\Software\\Classes\\QIRProg.Document" "$work/registry/progid-$mode.reg")
  ext=$(reg_read "$hive\\Software\\Classes\\.qir" "$work/registry/ext-$mode.reg")
  entry=$(reg_read "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QIRProg" "$work/registry/uninstall-$mode.reg")
  endwine
  windir=$(winpath "$dir")
  windir=${windir/Z:\\*drive_c/C:}
  esc=${windir//\\/\\\\}
  if grep -qx '@="QIRProg.Document"' <<<"$ext" && grep -qx '"QIRProg.Document"=""' <<<"$ext" &&
     grep -qxF "@=\"\\\"$esc\\\\qirprog.exe\\\" \\\"%1\\\"\"" <<<"$progid" &&
     grep -qxF "@=\"$esc\\\\qirprog-document.ico,0\"" <<<"$progid"; then
    pass ".qir opens with $windir\\qirprog.exe, is in its OpenWithProgids and shows the document icon ($mode)"
  else
    fail ".qir is not mapped to the installed editor ($mode)"; echo "$ext"; echo "$progid"
  fi
  if [ "$(identify -format '%w ' "$dir/qirprog-document.ico" 2>/dev/null)" = "16 24 32 48 64 256 " ]; then
    pass "the document icon, 16 to 256 pixels ($mode)"
  else
    fail "no document icon of 16 to 256 pixels ($mode)"
  fi
  # The uninstall entry: the installed size in KiB (that of the folder, as
  # du counts it, within a tenth) and the maker's web address.
  size=$(sed -n 's/^"EstimatedSize"=dword://p' <<<"$entry")
  kib=$(du -sk --apparent-size "$dir" | cut -f1)
  web=$(sed -n 's/^QIR_MAKER_WEB:[A-Z]*=//p' "$build/CMakeCache.txt")
  if [ -n "$size" ] && [ $((16#$size * 10)) -gt $((kib * 9)) ] && [ $((16#$size * 10)) -lt $((kib * 11)) ] &&
     grep -qx "\"URLInfoAbout\"=\"https://$web\"" <<<"$entry"; then
    pass "uninstall entry: EstimatedSize $((16#$size)) KiB, URLInfoAbout https://$web ($mode)"
  else
    fail "uninstall entry without size or web address ($mode; $kib KiB installed)"; echo "$entry"
  fi
  reg_keys > "$work/registry/keys-installed-$mode.txt"
  LC_ALL=C comm -13 "$work/registry/keys-before.txt" "$work/registry/keys-installed-$mode.txt" \
    > "$work/registry/added-by-install-$mode.txt"
  # The installed qirtool works, and finds its drawing helper beside it.
  rm -f "$work/installed.qir" "$work/installed.h" "$work/installed.emf"
  (cd "$work" && wine_run 60 "$dir/qirtool.exe" new "$(winpath "$work/installed.qir")" >/dev/null 2>&1 &&
    wine_run 60 "$dir/qirtool.exe" gen "$(winpath "$work/installed.qir")" -o "$(winpath "$work/installed.h")" >/dev/null 2>&1 &&
    wine_run 60 "$dir/qirtool.exe" draw "$(winpath "$work/installed.qir")" -o "$(winpath "$work/installed.emf")" >/dev/null 2>&1) || true
  if [ -s "$work/installed.qir" ] && grep -q PROGMEM "$work/installed.h" 2>/dev/null &&
     [ "$(head -c 4 "$work/installed.emf" 2>/dev/null | od -An -tx1 | tr -d ' ')" = 01000000 ]; then
    pass "installed qirtool.exe: new, gen and draw"
  else
    fail "installed qirtool.exe did not write its files ($mode)"
  fi
  (cd "$work" && wine_run 300 "$dir/uninstall.exe" /S /$mode >/dev/null 2>&1) || fail "uninstaller ($mode) ended with $?"
  wine_done
  if [ -e "$dir" ]; then fail "uninstaller ($mode) left ${dir#"$WINEPREFIX"/}"; find "$dir"; fi
  reg_keys > "$work/registry/keys-uninstalled-$mode.txt"
  left=$(LC_ALL=C comm -13 "$work/registry/keys-before.txt" "$work/registry/keys-uninstalled-$mode.txt" | grep -i 'qir' || true)
  if [ -n "$left" ]; then
    fail "uninstaller ($mode) left registry keys:"; echo "$left"
  else
    pass "no registry key left ($mode)"
  fi
done
listing > "$work/files-after.txt"
left=$(LC_ALL=C comm -13 "$work/files-before.txt" "$work/files-after.txt")
if [ -n "$left" ]; then
  fail "left behind: $left"
else
  pass "no file or folder left behind"
fi

fi

if want upgrade; then
# ---------------------------------------------------------------- installer: upgrade, running editor, user files
phase "installer: a running editor, an upgrade, a user's file"
listing > "$work/files-before-upgrade.txt"
setup=$(winpath "$out/$name-setup.exe")
home=$(ls -d "$WINEPREFIX"/drive_c/users/*/ | grep -v '/Public/$' | head -n1)
dir="${home}AppData/Local/Programs/QIR!Prog"
windir=$(winpath "$dir")
windir=${windir/Z:\\*drive_c/C:}
(cd "$work" && wine_run 300 "$setup" /S /CurrentUser >/dev/null 2>&1) || fail "installer ended with $?"
endwine
# While the editor runs, neither the installer nor the uninstaller (run in
# place, so that its exit code is its own) changes a file.
(cd "$work" && wine_run 300 "$dir/qirprog.exe" >/dev/null 2>&1) &
editor=$!
if wait_window '^QIR!Prog - Без имени$' 90 >/dev/null; then
  before=$(stat -c '%i %Z' "$dir/qirprog.exe" "$dir/install-manifest.txt")
  set +e
  (cd "$work" && wine_run 120 "$setup" /S /CurrentUser >/dev/null 2>&1)
  rc_setup=$?
  (cd "$work" && wine_run 120 "$dir/uninstall.exe" /S /CurrentUser "_?=$windir" >/dev/null 2>&1)
  rc_uninstall=$?
  set -e
  if [ $rc_setup != 0 ] && [ $rc_uninstall != 0 ] && [ "$(stat -c '%i %Z' "$dir/qirprog.exe" "$dir/install-manifest.txt")" = "$before" ]; then
    pass "installer (exit $rc_setup) and uninstaller (exit $rc_uninstall) change nothing while the editor runs"
  else
    fail "installer (exit $rc_setup) or uninstaller (exit $rc_uninstall) went on while the editor ran"
  fi
else
  fail "the installed editor showed no window"
fi
endwine
wait "$editor" 2>/dev/null || true
# An older version's manifest listed files this version does not ship (and
# a line that leads out of the folder); the user keeps a file of their own there.
mkdir -p "$dir/oldplugins"
echo old > "$dir/old-runtime.dll"
echo old > "$dir/oldplugins/qold.dll"
echo outside > "$dir/../outside.txt"
{
  grep -v '\\.$' "$out/install-manifest.txt"
  printf 'old-runtime.dll\r\noldplugins\\qold.dll\r\n..\\outside.txt\r\n'
  grep '\\.$' "$out/install-manifest.txt"
  printf 'oldplugins\\\r\n..\\\r\n'
} > "$dir/install-manifest.txt"
user="$dir/мой набор.qir"
echo mine > "$user"
(cd "$work" && wine_run 300 "$setup" /S /CurrentUser >/dev/null 2>&1) || fail "upgrade ended with $?"
endwine
if [ ! -e "$dir/old-runtime.dll" ] && [ ! -e "$dir/oldplugins" ] && [ -f "$dir/qirprog.exe" ] &&
   cmp -s "$dir/install-manifest.txt" "$out/install-manifest.txt" && [ -f "$dir/../outside.txt" ] && [ -f "$user" ]; then
  pass "the upgrade removed the older version's files only, and wrote its own manifest"
else
  fail "the upgrade over an older version"; ls -la "$dir" "$dir/.."
fi
# The user's temporary folder, as Wine has it.
find "$home" -name qirprog-uninstall.log -delete
(cd "$work" && wine_run 300 "$dir/uninstall.exe" /S /CurrentUser >/dev/null 2>&1) || fail "uninstaller ended with $?"
wine_done
log=$(find "$home" -name qirprog-uninstall.log -exec iconv -f UTF-16 -t UTF-8 {} \; 2>/dev/null | tr -d '\r' || true)
if [ "$(ls -A "$dir" 2>/dev/null)" = "$(basename "$user")" ] && [ -d "${home}AppData/Local/Programs" ] &&
   grep -qF "Папка $windir не удалена: в ней остались файлы, которые установщик не создавал." <<<"$log"; then
  pass "the uninstaller kept the user's file and its folder, and said so: $log"
else
  fail "the uninstaller and the user's file"; ls -la "$dir" || true; echo "$log"
fi
rm -f "$user" "$dir/../outside.txt"
rm -rf "$dir"
listing > "$work/files-after-upgrade.txt"
left=$(LC_ALL=C comm -13 "$work/files-before-upgrade.txt" "$work/files-after-upgrade.txt")
[ -z "$left" ] && pass "nothing else left behind" || fail "left behind: $left"

fi

if want pages; then
# ---------------------------------------------------------------- installer: its pages
phase "installer: every page"
# The pages share one title: each is waited for as a screen that differs
# from the last page's and stays so (STEADY pictures alike, 0.3 s apart),
# is photographed, and left with a key to the installer's window (Return:
# its default button).
steady_screen() {
  local a="" b same=1
  for _ in $(seq 1 200); do
    b=$(import -window root rgb:- | md5sum)
    if [ "$a" = "$b" ] && [ "$b" != "$last_screen" ]; then
      same=$((same + 1))
      [ $same -ge "${STEADY:-2}" ] && { last_screen=$b; return 0; }
    else
      same=1
    fi
    a=$b
    sleep 0.3
  done
  return 1
}
last_screen=""
# page SHOT TITLE [KEY]
page() {
  local w
  if ! w=$(wait_window "^$2\$" 120) || ! steady_screen; then
    fail "no new page in the window \"$2\""; import -window root "$work/shots/failed-$1.png"; return 1
  fi
  import -window root "$work/shots/$1.png"
  pass "page shots/$1.png"
  # The newest window of that title (a message box over its page) is the
  # last in the stacking order.
  w=$(xsearch --onlyvisible --name "^$2\$" | tail -n1)
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  xdotool key "${3:-Return}"
}
listing > "$work/files-before-pages.txt"
setup=$(winpath "$out/$name-setup.exe")
title="Установка QIR!Prog $version"
(cd "$work" && wine_run 600 "$setup" >/dev/null 2>&1) &
installer=$!
page setup-1-welcome "$title" &&
  page setup-2-licence "$title" &&
  page setup-3-users "$title" &&
  page setup-4-folder "$title" &&
  page setup-5-components "$title" &&
  page setup-6-startmenu "$title" &&
  # The files copied (the uninstaller is the last), the last page: a
  # screen that stays the same for 2 s.
  timeout 120 sh -c 'until [ -n "$(find "$1" -path "*/QIR!Prog/uninstall.exe")" ]; do sleep 0.2; done' sh "$WINEPREFIX/drive_c" &&
  STEADY=7 page setup-7-finish "$title" || endwine
# The finish page's "Запустить QIR!Prog", ticked, started the editor.
if wait_window '^QIR!Prog - Без имени$' 90 >/dev/null; then
  pass "the finish page started the editor"
else
  fail "the finish page did not start the editor"
fi
wait "$installer" 2>/dev/null || true
dir=$(find "$WINEPREFIX/drive_c" -path '*/QIR!Prog/uninstall.exe' -printf '%h\n' 2>/dev/null | head -n1)
if [ -n "$dir" ]; then
  # The uninstaller, the editor still running: it asks for it to be closed;
  # Escape (Cancel) ends it with nothing removed.
  (cd "$work" && wine_run 300 "$dir/uninstall.exe" >/dev/null 2>&1) &
  uninstaller=$!
  page uninstall-1-confirm "Удаление QIR!Prog $version" &&
    page uninstall-2-editor-running "Удаление QIR!Prog $version" Escape || endwine
  wait "$uninstaller" 2>/dev/null || true
  [ -f "$dir/qirprog.exe" ] && pass "nothing removed while the editor ran" || fail "the uninstaller removed files while the editor ran"
  endwine
  (cd "$work" && wine_run 300 "$dir/uninstall.exe" /S >/dev/null 2>&1) || fail "uninstaller ended with $?"
  wine_done
else
  fail "the installer's pages installed nothing"
fi
endwine
listing > "$work/files-after-pages.txt"
left=$(LC_ALL=C comm -13 "$work/files-before-pages.txt" "$work/files-after-pages.txt")
[ -z "$left" ] && pass "nothing left behind" || fail "left behind: $left"

fi

# The test programs find Qt's DLLs and plugins in the Qt prefix, the
# programs' in the build; their reports go to $work/qt.
qt_env() {
  export WINEPATH="$(winpath "$qt/bin");$(winpath "$stage")"
  export QT_PLUGIN_PATH=$(winpath "$qt/plugins")
  mkdir -p "$work/qt"
  shopt -s nullglob
}
qt_env_off() {
  unset QT_PLUGIN_PATH
  export WINEPATH=$(winpath "$stage")
}

# run_qtest EXE NAME VAR=VALUE...: one Qt Test program under Wine, its
# report read from a file in $work/qt. QIR_WINE_ONLY="tst_a tst_b" runs
# just those programs.
run_qtest() {
  local exe=$1 t=$2 rc totals
  shift 2
  [ -z "${QIR_WINE_ONLY:-}" ] || [[ " $QIR_WINE_ONLY " == *" $(basename "$exe" .exe) "* ]] || return 0
  local result=$work/qt/$t.txt
  set +e
  (cd "$work/qt" && env "$@" LC_ALL=C.UTF-8 timeout -k 10 600 wine "$exe" -o "$(winpath "$result"),txt" >/dev/null 2>&1)
  rc=$?
  set -e
  totals=$(grep -a '^Totals:' "$result" 2>/dev/null || echo "no report")
  if [ $rc = 0 ] && grep -q ' 0 failed' <<<"$totals"; then
    pass "$t: $totals"
  else
    fail "$t (exit $rc): $totals"
    grep -a '^FAIL!' -A2 "$result" 2>/dev/null | head -n 30 || true
  fi
}

if want qt; then
# ---------------------------------------------------------------- Qt tests
phase "Qt Test programs"
qt_env
for exe in "$build"/tests/core/tst_*.exe "$build"/tests/tool/tst_*.exe; do
  run_qtest "$exe" "$(basename "$exe" .exe)" QT_QPA_PLATFORM=offscreen
done
for exe in "$build"/tests/fuzz/*_replay.exe; do
  t=$(basename "$exe" .exe)
  corpus=$root/tests/fuzz/corpus${t#fuzz}
  corpus=${corpus%_replay}
  set +e
  (cd "$work/qt" && wine_run 300 "$exe" "$(winpath "$corpus")" >"$work/qt/$t.txt" 2>&1)
  rc=$?
  set -e
  [ $rc = 0 ] && pass "$t" || fail "$t (exit $rc)"
done
endwine
qt_env_off

fi

if want apptests; then
# ---------------------------------------------------------------- the editor's Qt Test programs
phase "the editor's Qt Test programs, on the windows platform"
qt_env
# The windows on the X display through Wine, as a user sees them; the
# screen test also on the offscreen desktops it is made for (ctest's runs).
desk="QT_QPA_PLATFORM=offscreen:configfile=$(winpath "$root/tests/app/screen_1600x1000.json")"
# Qt's Russian texts, from the portable folder (the Qt prefix has none);
# the rest from the Qt prefix.
prefix=$(winpath "$qt") translations=$(winpath "$stage/translations")
printf '[Paths]\r\nPrefix = %s\r\nTranslations = %s\r\n' "${prefix//\\//}" "${translations//\\//}" \
  > "$build/tests/app/qt.conf"
for exe in "$build"/tests/app/tst_*.exe; do
  t=$(basename "$exe" .exe)
  run_qtest "$exe" "$t" QT_QPA_PLATFORM=windows
  endwine
  if [ "$t" = tst_frmmain_screen ]; then
    run_qtest "$exe" "${t}_desk" "$desk"
    run_qtest "$exe" "${t}_scaled" "$desk" QT_SCALE_FACTOR=2
    endwine
  fi
done
qt_env_off

fi

if want qirtool; then
# ---------------------------------------------------------------- qirtool
phase "qirtool.exe against the Linux qirtool"
# Both run the same list of jobs: NAME COMMAND ARGS, where IN/ and OUT/
# begin the paths of the inputs and of the files written. A dump goes to a
# file by the shell's redirection.
jobs=$work/jobs.txt
: > "$jobs"
for f in "$root"/tests/fuzz/corpus/*.qir; do
  b=$(basename "$f" .qir)
  echo "$b.check check IN/corpus/$b.qir" >> "$jobs"
  echo "$b.gen gen IN/corpus/$b.qir -o OUT/$b.h" >> "$jobs"
  echo "$b.dump dump IN/corpus/$b.qir >OUT/$b.dump" >> "$jobs"
  echo "$b.emf draw IN/corpus/$b.qir -o OUT/$b.emf" >> "$jobs"
  echo "$b.svg draw IN/corpus/$b.qir -o OUT/$b.svg" >> "$jobs"
done
for f in "$root"/tests/fuzz/corpus_import/*.h; do
  b=$(basename "$f" .h)
  echo "$b.import import IN/corpus_import/$b.h -o OUT/$b.imported.qir" >> "$jobs"
done
echo "new.new new OUT/new.qir" >> "$jobs"
echo "pages.pdf draw --pages IN/corpus/two_programs.qir -o OUT/pages.pdf" >> "$jobs"

mkdir -p "$work/linux" "$work/win"
# job_args IN_DIR OUT_DIR SEPARATOR ARGS: a job's arguments, word by word
# (so that the folders may hold spaces), with IN/ and OUT/ made paths in
# the array argv, and the file after ">" in redirect (empty when none).
job_args() {
  local in=$1 outdir=$2 sep=$3 w to
  local -a words
  argv=() redirect=""
  read -r -a words <<<"$4"
  for w in "${words[@]}"; do
    to=argv
    if [[ $w == '>'* ]]; then w=${w#>}; to=redirect; fi
    case $w in
      IN/*) w=$in$sep${w#IN/} ;;
      OUT/*) w=$outdir$sep${w#OUT/} ;;
    esac
    [ "$sep" = '\' ] && w=${w//\//\\}
    if [ $to = redirect ]; then redirect=$w; else argv+=("$w"); fi
  done
}
while read -r id cmd args; do
  job_args "$root/tests/fuzz" "$work/linux" / "$args"
  set +e
  "$linux/src/tool/qirtool" "$cmd" "${argv[@]}" > "${redirect:-/dev/null}" 2> "$work/linux/$id.err"
  echo "$id $?" >> "$work/linux/codes.txt"
  set -e
done < "$jobs"

# One cmd.exe runs every job: one Wine start-up, not one per job.
batch=$work/jobs.cmd
{
  printf '@echo off\r\n'
  while read -r id cmd args; do
    job_args "$(winpath "$root/tests/fuzz")" "$(winpath "$work/win")" '\' "$args"
    line=""
    for w in "${argv[@]}"; do
      [[ $w == *'\'* ]] && w="\"$w\""
      line+=" $w"
    done
    printf '"%s" %s%s >"%s" 2>"%s"\r\n' "$(winpath "$stage/qirtool.exe")" "$cmd" "$line" "${redirect:-NUL}" \
      "$(winpath "$work/win/$id.err")"
    printf '>>"%s" echo %s %%ERRORLEVEL%%\r\n' "$(winpath "$work/win/codes.txt")" "$id"
  done < "$jobs"
} > "$batch"
(cd "$work" && wine_run 900 cmd /c "$(winpath "$batch")" >/dev/null 2>&1) || fail "the jobs' batch ended with $?"
endwine
sed -i 's/\r$//' "$work/win/codes.txt" 2>/dev/null || true
if cmp -s "$work/linux/codes.txt" "$work/win/codes.txt"; then
  pass "exit codes of $(wc -l < "$jobs") jobs"
else
  fail "exit codes differ"; diff "$work/linux/codes.txt" "$work/win/codes.txt" || true
fi
svg_without_face() { sed -E "s/font-family:'Courier New'[^;]*;/font-family:'Courier New';/g; s/;letter-spacing:[0-9.]+px//g" "$1"; }
same=0 svgface=0
for f in "$work"/linux/*; do
  b=$(basename "$f")
  case $b in *.err | codes.txt) continue ;; esac
  if cmp -s "$f" "$work/win/$b"; then
    same=$((same + 1))
  elif [[ $b == *.pdf ]]; then
    # Fonts are embedded as each system has them: a PDF is checked for being one.
    if head -c 5 "$work/win/$b" | grep -q '%PDF-'; then pass "$b is a PDF"; else fail "$b is not a PDF"; fi
  elif [[ $b == *.svg ]] && [ -f "$work/win/$b" ] && cmp -s <(svg_without_face "$f") <(svg_without_face "$work/win/$b"); then
    # The SVG names the face the system drew with and the spacing that
    # makes up for its unrounded advance: Liberation Mono on Linux, "Courier
    # New" itself on Windows (hinted, whole-pixel advances).
    svgface=$((svgface + 1))
    same=$((same + 1))
  else
    fail "$b differs from the Linux build's"
    cmp "$f" "$work/win/$b" 2>&1 | head -n 2 || true
  fi
done
pass "$same files compared with the Linux build's ($svgface SVG files differ only in the face named for \"Courier New\")"
# Refusals: the same messages, written to a file (a console is another matter).
# The files are named as each system names them: Z:\work\... is /work/...
msgs=0 msgs_differ=0
for f in "$work"/linux/*.err; do
  b=$(basename "$f")
  [ -s "$f" ] || continue
  if cmp -s "$f" <(sed 's#Z:\\#/#g; s#\\#/#g' "$work/win/$b" 2>/dev/null); then
    msgs=$((msgs + 1))
  else
    msgs_differ=$((msgs_differ + 1))
    fail "message of ${b%.err} differs: $(head -c 300 "$work/win/$b" | tr -d '\r' | head -n 2)"
  fi
done
pass "$msgs refusal messages are the Linux build's (path separators aside)"

fi

if want editor; then
# ---------------------------------------------------------------- editor
phase "the editor"
# editor_session PROGRAM SAVED_FILE TYPED SHOT COMMAND...: starts the editor,
# waits for its window to be drawn, Ctrl+clicks step 2 of channel 2, saves
# through Save As (Ctrl+Shift+S) by typing the file's full name into the
# dialog once it is shown, waits for the file and the title naming it, ends
# the editor. X events reach a program in the order sent: nothing waits
# for a fixed time.
editor_session() {
  local program=$1 saved=$2 typed=$3 shot=$4
  shift 4
  "$@" "$program" >/dev/null 2>&1 &
  local pid=$!
  local win dialog
  if ! win=$(wait_window '^QIR!Prog - Без имени$' 90); then
    fail "$program: no window \"QIR!Prog - Без имени\""; kill "$pid" 2>/dev/null; return 1
  fi
  pass "window \"QIR!Prog - Без имени\" ($program)"
  shot_painted "$shot" 30 || fail "$program: the window was not drawn"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # Step 2, channel 2 of the steps grid: the grid starts 240 px from the
  # left, its cells are about 30 x 19 px, the header row 19 px.
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool mousemove --sync $((X + 315)) $((Y + 96)) keydown ctrl click 1 keyup ctrl
  local shown
  shown=$(xsearch --onlyvisible --name '' 2>/dev/null | sort)
  xdotool key ctrl+shift+s
  # The file dialog: the first new window of a dialog's size (Qt's own
  # dialog or the system's, whose names differ).
  if ! dialog=$(wait_new_window "$shown" 30); then
    fail "$program: no file dialog"; import -window root "$work/shots/failed-save.png"
    kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; return 1
  fi
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key End shift+Home
  xdotool type --delay 30 "$typed"
  xdotool key Return
  if wait_file "$saved" 30 && wait_window "^QIR!Prog - $(basename "$saved")\$" 30 >/dev/null; then
    pass "saved through the dialog ($program)"
  else
    fail "$program: nothing saved to $saved"; import -window root "$work/shots/failed-save.png"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
export LC_ALL=C.UTF-8
# The folders the qirtool phase makes, for a run of this phase alone.
mkdir -p "$work/linux" "$work/win"
editor_session "$linux/src/app/qirprog" "$work/linux/editor.qir" "$work/linux/editor.qir" "$work/shots/editor-linux.png" env
(cd "$work" && editor_session "$stage/qirprog.exe" "$work/win/editor.qir" "$(winpath "$work/win/editor.qir")" \
  "$work/shots/editor.png" wine_run 120) || true
endwine
if [ -s "$work/win/editor.qir" ] && cmp -s "$work/linux/editor.qir" "$work/win/editor.qir"; then
  pass "the editor's file is the Linux editor's, byte for byte"
elif [ -s "$work/win/editor.qir" ]; then
  fail "the editor's file differs from the Linux editor's"
fi
if cmp -s "$work/linux/editor.qir" "$work/linux/new.qir"; then
  fail "the Ctrl+click changed nothing"
fi

fi

if want shots; then
phase "screenshots of the preview and the About box"
shoot() {
  local shotname=$1 caption=$2
  shift 2
  (cd "$work" && wine_run 120 "$stage/shot_windows.exe" "$@" >/dev/null 2>&1) &
  local pid=$!
  if wait_window "$caption" 60 >/dev/null && shot_painted "$work/shots/$shotname.png" 30; then
    pass "screenshot $shotname.png"
  else
    fail "$shotname: no window \"$caption\""
  fi
  endwine
  wait "$pid" 2>/dev/null || true
}
cp "$build/tests/app/shot_windows.exe" "$stage/shot_windows.exe"
x86_64-w64-mingw32-strip --strip-unneeded "$stage/shot_windows.exe"
shoot preview 'preview\.qir$' preview "$(winpath "$work/shots/preview.qir")"
shoot print '^Просмотр печати: print\.qir$' print "$(winpath "$work/shots/print.qir")"
shoot about '^О программе QIR!Prog$' about
rm -f "$stage/shot_windows.exe"

fi

# ---------------------------------------------------------------- recover
# qirtool.exe recover against the Linux qirtool: the firmwares the Linux
# firmware test builds as owners build them (Arduino sketches on Debian's
# core for the Uno and the Mega, plain C players; two sets, an older
# firmware under a newer one, a set left out, far arrays; each as ELF,
# stripped ELF, HEX, raw, HEX with the bootloader and a flash dump), the
# header's test program for two corpus documents, and the fuzz seeds (a
# 32-bit image and hostile ELF files among them): the same exit codes,
# .qir bytes (the recovered header carries today's date on both) and
# messages.
recover_phase() {
  phase "qirtool.exe recover against the Linux qirtool"
  local dir=$work/recover doc f b rc
  rm -rf "$dir"
  mkdir -p "$dir/in" "$dir/linux" "$dir/win"
  cp "$root"/tests/fuzz/corpus_firmware/* "$dir/in/"
  QIR_FIRMWARE_OUT=$dir/in "$linux/tests/firmware/tst_firmware_recover" > "$dir/firmwares.log" 2>&1 ||
    fail "the firmware test that builds the firmwares failed: $(grep -m1 FAIL "$dir/firmwares.log")"
  for doc in many_programs two_programs; do
    mkdir -p "$dir/$doc"
    "$linux/src/tool/qirtool" gen "$root/tests/fuzz/corpus/$doc.qir" -o "$dir/$doc/qir_prog.h"
    avr-gcc -mmcu=atmega328p -Os -std=c99 -I "$dir/$doc" "$root/tests/firmware/qir_dump.c" -o "$dir/in/$doc.elf"
    avr-strip -o "$dir/in/$doc.stripped.elf" "$dir/in/$doc.elf"
    avr-objcopy -O ihex "$dir/in/$doc.elf" "$dir/in/$doc.hex"
    avr-objcopy -O binary "$dir/in/$doc.elf" "$dir/in/$doc.bin"
    avr-objcopy -O ihex --gap-fill 0xff --pad-to 0x8000 "$dir/in/$doc.elf" "$dir/in/$doc.flash.hex"
  done
  : > "$dir/linux/codes.txt"
  # Both run in the inputs' folder with plain names, so that the messages,
  # which name the file as given, are the same.
  {
    printf '@echo off\r\ncd /d "%s"\r\n' "$(winpath "$dir/in")"
    for f in "$dir"/in/*; do
      b=$(basename "$f")
      set +e
      (cd "$dir/in" && "$linux/src/tool/qirtool" recover "$b" -o "../linux/$b.qir" 2>"../linux/$b.err")
      echo "$b $?" >> "$dir/linux/codes.txt"
      set -e
      printf '"%s" recover "%s" -o "..\\win\\%s.qir" 2>"..\\win\\%s.err"\r\n' "$(winpath "$stage/qirtool.exe")" "$b" "$b" "$b"
      printf '>>"%s" echo %s %%ERRORLEVEL%%\r\n' "$(winpath "$dir/win/codes.txt")" "$b"
    done
    # echo leaves ERRORLEVEL as the last qirtool set it (1 for a refusal):
    # the batch's own status says only whether it ran to its end.
    printf 'exit /b 0\r\n'
  } > "$dir/jobs.cmd"
  (cd "$dir" && wine_run 600 cmd /c "$(winpath "$dir/jobs.cmd")" >/dev/null 2>&1) || fail "the recover batch ended with $?"
  endwine
  sed -i 's/\r$//' "$dir/win/codes.txt" 2>/dev/null || true
  if cmp -s "$dir/linux/codes.txt" "$dir/win/codes.txt"; then
    pass "recover: exit codes of $(wc -l < "$dir/linux/codes.txt") firmwares"
  else
    fail "recover: exit codes differ"; diff "$dir/linux/codes.txt" "$dir/win/codes.txt" || true
  fi
  rc=0
  for f in "$dir"/linux/*.qir; do
    cmp -s "$f" "$dir/win/$(basename "$f")" || { fail "recover: $(basename "$f") differs"; rc=1; }
  done
  [ $rc = 0 ] && pass "recover: $(ls "$dir"/linux/*.qir | wc -l) recovered sets, byte for byte"
  rc=0
  for f in "$dir"/linux/*.err; do
    cmp -s "$f" "$dir/win/$(basename "$f")" || { fail "recover: the message for ${f##*/} differs"; rc=1; }
  done
  [ $rc = 0 ] && pass "recover: $(grep -lc . "$dir"/linux/*.err | wc -l) messages (candidates and why) the same"
  grep -q ' 0$' "$dir/linux/codes.txt" || fail "recover: no firmware was recovered"
  grep -q ' 1$' "$dir/linux/codes.txt" || fail "recover: no firmware was refused with candidates"
}
if want recover; then
  recover_phase
fi

if want programs; then
# ---------------------------------------------------------------- the programs as Windows runs them
phase "the programs as Windows runs them"
mkdir -p "$work/programs"
pw=$work/programs
sample=$root/tests/fuzz/corpus/two_programs.qir

# A console: qirtool.exe on a terminal of its own (script's), which Wine
# makes a console; what reaches the terminal is UTF-8 whatever the program
# wrote, so the Cyrillic lines show as they are only if they went out as
# characters (CP1251 or UTF-8 bytes would come out garbled).
on_console() {
  local name=$1 cmdline
  shift
  cmdline=$(printf '%q ' wine "$@")
  (cd "$pw" && LC_ALL=C.UTF-8 timeout -k 10 120 script -qfec "$cmdline" /dev/null > "$pw/$name.tty" 2>&1) || true
  # The terminal's control sequences and carriage returns out.
  sed -E 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\x1b\][^\x07]*\x07//g; s/\r//g' "$pw/$name.tty" > "$pw/$name.txt"
}
on_console dump "$stage/qirtool.exe" dump "$(winpath "$sample")"
on_console gen "$stage/qirtool.exe" gen "$(winpath "$sample")"
endwine
"$linux/src/tool/qirtool" dump "$sample" > "$pw/dump.linux"
# (The header's lines end in CR LF; on the terminal every line does.)
"$linux/src/tool/qirtool" gen "$sample" | iconv -f CP1251 -t UTF-8 | tr -d '\r' > "$pw/gen.linux"
for kind in dump gen; do
  missing=0
  while IFS= read -r line; do
    grep -qP '[\x{0400}-\x{04FF}]' <<<"$line" || continue
    grep -qF -- "$line" "$pw/$kind.txt" || { missing=$((missing + 1)); echo "  not on the console: $line"; }
  done < "$pw/$kind.linux"
  if [ "$missing" = 0 ] && grep -qP '[\x{0400}-\x{04FF}]' "$pw/$kind.txt"; then
    pass "qirtool $kind shows its Cyrillic lines on a console"
  else
    fail "qirtool $kind on a console: $missing Cyrillic lines missing"; head -c 600 "$pw/$kind.txt"
  fi
done

# "/?" is the help, byte for byte what --help writes to a file. Once in a
# while Wine starts a program that writes nothing and ends at once: a
# second try tells that from the program's own fault.
"$linux/src/tool/qirtool" --help > "$pw/help.linux"
for attempt in 1 2; do
  set +e
  (cd "$pw" && wine_run 60 "$stage/qirtool.exe" '/?' > "$pw/help.win" 2> "$pw/help.err")
  rc=$?
  set -e
  endwine
  [ -s "$pw/help.win" ] && break
  echo "  qirtool /? wrote nothing (try $attempt, exit $rc): $(head -c 300 "$pw/help.err")"
done
if cmp -s "$pw/help.linux" "$pw/help.win"; then
  pass "qirtool /? gives the help"
else
  fail "qirtool /? is not the help (exit $rc)"; head -n 3 "$pw/help.win"
fi

# The drawing helper ends with qirtool: caught as it starts, held, and
# qirtool ended as Task Manager ends a program; let go, the helper must
# not live on to write the picture.
tied=$pw/tied.emf
rm -f "$tied"
(cd "$pw" && wine_run 120 "$stage/qirtool.exe" draw "$(winpath "$root/tests/fuzz/corpus/many_programs.qir")" \
  -o "$(winpath "$tied")" >/dev/null 2>&1) &
drawer=$!
# This run's helper: the one writing this picture (other Wine prefixes may
# be drawing too).
this_helper() {
  local p
  for p in $(pgrep -f 'qirtool-draw\.exe' || true); do
    tr '\0' ' ' < "/proc/$p/cmdline" 2>/dev/null | grep -qF "$(winpath "$tied")" && { echo "$p"; return 0; }
  done
  return 1
}
helper=""
for _ in $(seq 1 1200); do
  helper=$(this_helper) && break
  sleep 0.05
done
if [ -z "$helper" ]; then
  fail "the drawing helper was never seen running"
else
  kill -STOP "$helper" 2>/dev/null || true
  # Held, it is put in the job all the same: qirtool does so the moment it
  # has started it.
  sleep 1
  (cd "$pw" && wine_run 60 taskkill /F /IM qirtool.exe >/dev/null 2>&1) || true
  kill -CONT "$helper" 2>/dev/null || true
  gone=no
  for _ in $(seq 1 100); do
    this_helper >/dev/null || { gone=yes; break; }
    sleep 0.2
  done
  if [ $gone = yes ] && [ ! -e "$tied" ]; then
    pass "the drawing helper ended with the killed qirtool, its picture unwritten"
  else
    fail "the drawing helper outlived qirtool (running: $gone = no, picture written: $([ -e "$tied" ] && echo yes || echo no))"
  fi
fi
wait "$drawer" 2>/dev/null || true
endwine

# Windows' device names are the devices, never files: "-o NUL" is written
# through to it, as cmd writes; a device name that does not open is
# refused with the system's reason. No file of such a name is ever made
# (one Explorer could not delete).
devices=$pw/devices
rm -rf "$devices" && mkdir -p "$devices/out"
for name in NUL nul.h CON aux.qir; do
  set +e
  (cd "$devices/out" && wine_run 60 "$stage/qirtool.exe" gen "$(winpath "$sample")" -o "$name" \
    >"$devices/$name.stdout" 2>"$devices/$name.err")
  rc=$?
  set -e
  if [ "$name" = NUL ] && [ $rc != 0 ]; then
    fail "qirtool gen -o NUL ended with $rc: $(head -c 300 "$devices/$name.err")"
  elif [ $rc != 0 ] && { [ $rc != 2 ] || ! grep -q '^qirtool: ' "$devices/$name.err"; }; then
    fail "qirtool gen -o $name ended with $rc and no message of its own: $(head -c 300 "$devices/$name.err")"
  else
    echo "  -o $name: exit $rc $(head -c 200 "$devices/$name.err" | tr -d '\r')"
  fi
done
endwine
if [ -z "$(ls -A "$devices/out")" ]; then
  pass "Windows' device names written through or refused, never made files"
else
  fail "files made for device names: $(ls -A "$devices/out" | tr '\n' ' ')"
fi

# The registry: the editor's file dialogs (Open cancelled, Save As and
# Open accepted) leave it as it was. Qt's file dialog would keep its state
# under HKCU\Software\QtProject.
reg_keys() { grep -a '^\[' "$WINEPREFIX/user.reg" | sed 's/\] [0-9]*$/]/' | LC_ALL=C sort -u; }
reg_keys > "$pw/registry-before.txt"
dialogs_qir=$pw/dialogs.qir
rm -f "$dialogs_qir"
(cd "$pw" && wine_run 300 "$stage/qirprog.exe" >/dev/null 2>&1) &
editor=$!
# open_dialog KEYS: presses KEYS in the editor and waits for a window that
# was not there before: the file dialog.
# (A dialog without a window manager has no name: any visible window counts.)
visible_windows() { xsearch --onlyvisible '' 2>/dev/null | LC_ALL=C sort; }
open_dialog() {
  windows_before=$(visible_windows)
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  xdotool key "$1"
  for _ in $(seq 1 150); do
    LC_ALL=C comm -13 <(echo "$windows_before") <(visible_windows) | grep -q . && { sleep 1; return 0; }
    sleep 0.2
  done
  return 1
}
# dialog_closed: waits until the windows are those before the dialog.
dialog_closed() {
  for _ in $(seq 1 150); do
    [ "$(visible_windows)" = "$windows_before" ] && { sleep 0.5; return 0; }
    sleep 0.2
  done
  return 1
}
if win=$(wait_window '^QIR!Prog - Без имени$' 90); then
  sleep 1
  open_dialog ctrl+o || fail "no Open dialog"
  xdotool key Escape
  dialog_closed || fail "the Open dialog did not close on Esc"
  open_dialog ctrl+shift+s || fail "no Save As dialog"
  xdotool key End shift+Home
  xdotool type --delay 30 "$(winpath "$dialogs_qir")"
  xdotool key Return
  wait_file "$dialogs_qir" 30 || fail "Save As through the dialog wrote nothing"
  wait_window '^QIR!Prog - dialogs\.qir$' 30 >/dev/null || true
  open_dialog ctrl+o || fail "no second Open dialog"
  xdotool key End shift+Home
  xdotool type --delay 30 "$(winpath "$dialogs_qir")"
  xdotool key Return
  dialog_closed || fail "the second Open dialog did not close"
  import -window root "$work/shots/editor-faces.png"
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  xdotool key ctrl+q
  for _ in $(seq 1 100); do kill -0 "$editor" 2>/dev/null || break; sleep 0.2; done
else
  fail "programs: no editor window"
fi
kill "$editor" 2>/dev/null || true
wait "$editor" 2>/dev/null || true
endwine
reg_keys > "$pw/registry-after.txt"
added=$(LC_ALL=C comm -13 "$pw/registry-before.txt" "$pw/registry-after.txt")
if grep -qi 'QtProject\|QIR!Prog' <<<"$added"; then
  fail "the editor's dialogs wrote to the registry:"; echo "$added"
elif [ -s "$dialogs_qir" ]; then
  pass "the registry after the editor's file dialogs holds no key of the editor's or Qt's"
fi
[ -n "$added" ] && echo "  keys Wine added meanwhile: $(tr '\n' ' ' <<<"$added")"

fi

# ---------------------------------------------------------------- board
# qirtool.exe reading a board: a Uno simulated by simavr (the tests'
# sim_board, Debian's optiboot, a QIR firmware built here from the tests'
# set), its UART a pseudo-terminal that Wine knows as COM5. The dump and
# the set must be those the Linux qirtool reads from the same board (the
# comments differ only by the port's name); a port that is not there is
# refused. What Wine cannot show: the reset by DTR and RTS (a
# pseudo-terminal has no modem lines), a port unplugged or held by
# another program, the port list's device names.
board_phase() {
  phase "qirtool.exe reading a simulated board through COM5"
  local dir=$work/board simpid port rc
  rm -rf "$dir"
  mkdir -p "$dir"
  # shellcheck disable=SC2046
  gcc -O2 -o "$dir/sim_board" "$root/tests/board/sim_board.c" $(pkg-config --cflags --libs simavr simavrparts) \
    -lpthread -lutil
  "$linux/src/tool/qirtool" gen "$root/tests/board/fixture/board_set.qir" -o "$dir/qir_prog.h"
  avr-g++ -mmcu=atmega328p -DF_CPU=16000000UL -Os -flto -std=gnu++11 -I "$dir" "$root/tests/board/qir_player.cpp" \
    -o "$dir/fw.elf"
  avr-objcopy -O ihex -R .eeprom "$dir/fw.elf" "$dir/fw.hex"
  "$dir/sim_board" atmega328p /usr/share/arduino/hardware/arduino/avr/bootloaders/optiboot/optiboot_atmega328.hex \
    "$dir/fw.hex" > "$dir/sim.out" 2>&1 &
  simpid=$!
  port=
  for _ in $(seq 1 100); do
    port=$(sed -n 's/^PTY //p' "$dir/sim.out")
    [ -n "$port" ] && break
    sleep 0.05
  done
  if [ -z "$port" ]; then
    fail "board: the simulated board did not start"; kill "$simpid" 2>/dev/null || true
    return
  fi
  "$linux/src/tool/qirtool" recover --port "$port" --board uno -o "$dir/linux.qir" --dump "$dir/linux.hex" \
    || fail "board: the Linux qirtool could not read the simulated board"
  endwine
  ln -sfn "$port" "$WINEPREFIX/dosdevices/com5"
  rm -f "$WINEPREFIX/dosdevices/com9"
  set +e
  (cd "$dir" && wine_run 120 "$stage/qirtool.exe" recover --port COM5 --board uno -o "$(winpath "$dir/win.qir")" \
    --dump "$(winpath "$dir/win.hex")" > "$dir/win.out" 2> "$dir/win.err")
  rc=$?
  (cd "$dir" && wine_run 60 "$stage/qirtool.exe" recover --port COM9 --board uno -o "$(winpath "$dir/none.qir")" \
    > /dev/null 2> "$dir/none.err")
  local none=$?
  set -e
  endwine
  kill "$simpid" 2>/dev/null || true
  wait "$simpid" 2>/dev/null || true
  if [ $rc = 0 ] && cmp -s "$dir/linux.hex" "$dir/win.hex"; then
    pass "board: qirtool.exe read the Uno through COM5, the dump byte for byte the Linux one"
  else
    fail "board: qirtool.exe through COM5 (exit $rc): $(head -c 400 "$dir/win.err")"
  fi
  # The sets alike but for the comment, which names the port.
  if [ -f "$dir/win.qir" ] && diff <("$linux/src/tool/qirtool" dump "$dir/linux.qir" | grep -v '^Comment') \
       <("$linux/src/tool/qirtool" dump "$dir/win.qir" | grep -v '^Comment') >/dev/null; then
    pass "board: the set read through COM5 is the set the Linux qirtool reads"
  else
    fail "board: the sets read on Windows and on Linux differ"
  fi
  if [ $none = 2 ] && grep -q 'COM9' "$dir/none.err" && [ ! -e "$dir/none.qir" ]; then
    pass "board: a port that is not there is refused, nothing written"
  else
    fail "board: COM9 (exit $none): $(head -c 300 "$dir/none.err")"
  fi
  rm -f "$WINEPREFIX/dosdevices/com5"
}
if want board; then
  board_phase
fi

phase "done"
if [ ${#failures[@]} -gt 0 ]; then
  echo "${#failures[@]} failed:"
  printf '  %s\n' "${failures[@]}"
  exit 1
fi
echo "every Wine test passed"
