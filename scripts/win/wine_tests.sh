#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows build under Wine, on a virtual X display of its own, in one
# fresh prefix (build/win64/wineprefix):
#   1. the installer: silent install, the .qir file type, the installed
#      qirtool, silent uninstall leaving nothing behind;
#   2. the core and tool Qt Test programs (reports read from files);
#   3. qirtool.exe against the Linux qirtool over the test corpora: the
#      .h, .qir, .emf and .svg files and the dump byte for byte, the exit codes;
#   4. the editor: its window and title, a Ctrl+click on a step and Save As
#      through the file dialog by real X events, the file compared with what
#      the Linux editor writes after the same events; screenshots of the
#      editor, the preview and the About box in build/win64/test/shots;
#   5. qirtool.exe recover against the Linux qirtool on firmwares built here;
#   6. the programs as Windows runs them: qirtool's text on a console, its
#      help by "/?", its drawing helper ended with it, and the registry after
#      the editor's file dialogs as it was before.
# Every wine call has a time limit; the Wine server is ended between phases.
#   scripts/win/wine_tests.sh OUT_DIR VERSION LINUX_BUILD
#   (QIR_WINE_PHASES="installer qt qirtool editor shots recover programs": the phases to run)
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
export WINEDLLOVERRIDES="mscoree,mshtml="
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
trap endwine EXIT

# QIR_WINE_PHASES: the phases to run (default all of them).
want() { [[ " ${QIR_WINE_PHASES:-installer qt qirtool editor shots recover programs} " == *" $1 "* ]]; }

# wait_window PATTERN SECONDS: the id of the first window whose name matches.
wait_window() {
  local id=""
  for _ in $(seq 1 $(($2 * 5))); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
wait_file() { for _ in $(seq 1 $(($2 * 5))); do [ -s "$1" ] && return 0; sleep 0.2; done; return 1; }

phase "a fresh Wine prefix"
endwine
rm -rf "$WINEPREFIX"
wine_run 300 wineboot --init >/dev/null 2>&1 || { echo "wineboot failed"; exit 1; }
endwine
# Liberation Mono, the metric twin of "Courier New", stands in for it, so
# text extents match the Linux build's (which uses the same font).
wine_run 60 reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Courier New" /t REG_SZ /d "Liberation Mono" /f >/dev/null
endwine

if want installer; then
# ---------------------------------------------------------------- installer
phase "installer"
listing() { (cd "$WINEPREFIX" && find drive_c -path 'drive_c/windows' -prune -o -path 'drive_c/users/*/Temp' -prune \
  -o -path 'drive_c/users/*/AppData/Local/Temp' -prune -o -print | LC_ALL=C sort); }
listing > "$work/files-before.txt"
setup=$(winpath "$out/$name-setup.exe")
for mode in AllUsers CurrentUser; do
  if [ $mode = AllUsers ]; then
    dir="$WINEPREFIX/drive_c/Program Files/QIR!Prog" hive=HKEY_LOCAL_MACHINE reg=system.reg
  else
    home=$(ls -d "$WINEPREFIX"/drive_c/users/*/ | grep -v '/Public/$' | head -n1)
    dir="${home}AppData/Local/Programs/QIR!Prog" hive=HKEY_CURRENT_USER reg=user.reg
  fi
  (cd "$work" && wine_run 300 "$setup" /S /$mode >/dev/null 2>&1) || fail "installer ($mode) ended with $?"
  endwine
  if [ -f "$dir/qirprog.exe" ] && [ -f "$dir/uninstall.exe" ] && [ -f "$dir/platforms/qwindows.dll" ]; then
    pass "installed ($mode) into ${dir#"$WINEPREFIX"/}"
  else
    fail "installer ($mode): no qirprog.exe in ${dir#"$WINEPREFIX"/}"; continue
  fi
  if [ -n "$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/QIR!Prog.lnk' 2>/dev/null)" ]; then
    pass "Start-menu entry ($mode)"
  else
    fail "no Start-menu entry ($mode)"
  fi
  # The file type as Windows' own reg.exe reads it back.
  wine_run 60 reg export "$hive\\Software\\Classes\\QIRProg.Document" "$(winpath "$work/progid-$mode.reg")" /y >/dev/null 2>&1 || true
  wine_run 60 reg export "$hive\\Software\\Classes\\.qir" "$(winpath "$work/ext-$mode.reg")" /y >/dev/null 2>&1 || true
  endwine
  ext=$(iconv -f UTF-16LE -t UTF-8 "$work/ext-$mode.reg" 2>/dev/null | tr -d '\r' || true)
  progid=$(iconv -f UTF-16LE -t UTF-8 "$work/progid-$mode.reg" 2>/dev/null | tr -d '\r' || true)
  winexe=$(winpath "$dir/qirprog.exe")
  winexe=${winexe/Z:\\*drive_c/C:}
  esc=${winexe//\\/\\\\}
  if grep -qx '@="QIRProg.Document"' <<<"$ext" && grep -qxF "@=\"\\\"$esc\\\" \\\"%1\\\"\"" <<<"$progid" &&
     grep -qxF "@=\"$esc,0\"" <<<"$progid"; then
    pass ".qir opens with $winexe and shows its icon ($mode)"
  else
    fail ".qir is not mapped to the installed editor ($mode)"; echo "$ext"; echo "$progid"
  fi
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
  # The uninstaller finishes in a copy of itself: wait for it.
  for _ in $(seq 1 150); do [ -e "$dir" ] || break; sleep 0.2; done
  endwine
  if [ -e "$dir" ]; then fail "uninstaller ($mode) left ${dir#"$WINEPREFIX"/}"; find "$dir"; fi
  if grep -qi 'qirprog\|\\\\\.qir\]' "$WINEPREFIX/$reg"; then
    fail "uninstaller ($mode) left registry keys:"; grep -i 'qirprog\|\\\\\.qir\]' "$WINEPREFIX/$reg"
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

if want qt; then
# ---------------------------------------------------------------- Qt tests
phase "Qt Test programs"
# The test programs find Qt's DLLs and plugins in the Qt prefix, the
# programs' in the build.
export WINEPATH="$(winpath "$qt/bin");$(winpath "$stage")"
export QT_PLUGIN_PATH=$(winpath "$qt/plugins")
mkdir -p "$work/qt"
shopt -s nullglob
for exe in "$build"/tests/core/tst_*.exe "$build"/tests/tool/tst_*.exe; do
  t=$(basename "$exe" .exe)
  result=$work/qt/$t.txt
  set +e
  (cd "$work/qt" && QT_QPA_PLATFORM=offscreen wine_run 600 "$exe" -o "$(winpath "$result"),txt" >/dev/null 2>&1)
  rc=$?
  set -e
  totals=$(grep -a '^Totals:' "$result" 2>/dev/null || echo "no report")
  if [ $rc = 0 ] && grep -q ' 0 failed' <<<"$totals"; then
    pass "$t: $totals"
  else
    fail "$t (exit $rc): $totals"
    grep -a '^FAIL!' -A2 "$result" 2>/dev/null | head -n 30 || true
  fi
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
unset QT_PLUGIN_PATH
export WINEPATH=$(winpath "$stage")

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
while read -r id cmd args; do
  args=${args//IN\//$root/tests/fuzz/}
  args=${args//OUT\//$work/linux/}
  redirect=/dev/null
  if [[ $args == *'>'* ]]; then redirect=${args#*>}; args=${args%%>*}; fi
  set +e
  # shellcheck disable=SC2086
  "$linux/src/tool/qirtool" $cmd $args > "$redirect" 2> "$work/linux/$id.err"
  echo "$id $?" >> "$work/linux/codes.txt"
  set -e
done < "$jobs"

# One cmd.exe runs every job: one Wine start-up, not one per job.
batch=$work/jobs.cmd
{
  printf '@echo off\r\n'
  while read -r id cmd args; do
    args=${args//IN\//$(winpath "$root/tests/fuzz")\\}
    args=${args//OUT\//$(winpath "$work/win")\\}
    redirect=NUL
    if [[ $args == *'>'* ]]; then redirect=${args#*>}; args=${args%%>*}; fi
    args=$(sed 's#\([^ ]*Z:[^ ]*\)#"\1"#g' <<<"$args" | tr '/' '\\')
    printf '"%s" %s %s >"%s" 2>"%s"\r\n' "$(winpath "$stage/qirtool.exe")" "$cmd" "$args" "${redirect//\//\\}" \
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
# editor_session PROGRAM SAVED_FILE SHOT: starts the editor, waits for its
# window, Ctrl+clicks step 2 of channel 2, saves through Save As (Ctrl+Shift+S)
# by typing the file's full name, waits for the file, ends the editor.
editor_session() {
  local program=$1 saved=$2 typed=$3 shot=$4
  shift 4
  "$@" "$program" >/dev/null 2>&1 &
  local pid=$!
  local win
  if ! win=$(wait_window '^QIR!Prog - Без имени$' 90); then
    fail "$program: no window \"QIR!Prog - Без имени\""; kill "$pid" 2>/dev/null; return 1
  fi
  pass "window \"QIR!Prog - Без имени\" ($program)"
  sleep 2
  [ -n "$shot" ] && import -window root "$shot"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # Step 2, channel 2 of the steps grid: the grid starts 240 px from the
  # left, its cells are about 30 x 19 px, the header row 19 px.
  xdotool mousemove $((X + 315)) $((Y + 96))
  sleep 0.3
  xdotool keydown ctrl click 1 keyup ctrl
  sleep 0.5
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  xdotool key ctrl+shift+s
  sleep 3
  xdotool key End shift+Home
  xdotool type --delay 30 "$typed"
  sleep 0.5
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
  if wait_window "$caption" 60 >/dev/null; then
    sleep 2
    import -window root "$work/shots/$shotname.png"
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
# qirtool.exe recover against the Linux qirtool: firmwares avr-gcc builds
# here from headers of test documents (ELF, stripped ELF, HEX, binary, a
# whole-flash dump) and the fuzz seeds; the same .qir bytes, the same exit
# codes (the recovered header carries today's date on both).
recover_phase() {
  phase "qirtool.exe recover against the Linux qirtool"
  local dir=$work/recover doc f b rc
  rm -rf "$dir"
  mkdir -p "$dir/in" "$dir/linux" "$dir/win"
  cp "$root"/tests/fuzz/corpus_firmware/* "$dir/in/"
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
  {
    printf '@echo off\r\n'
    for f in "$dir"/in/*; do
      b=$(basename "$f")
      set +e
      "$linux/src/tool/qirtool" recover "$f" -o "$dir/linux/$b.qir" 2>/dev/null
      echo "$b $?" >> "$dir/linux/codes.txt"
      set -e
      printf '"%s" recover "%s" -o "%s" 2>NUL\r\n' "$(winpath "$stage/qirtool.exe")" "$(winpath "$f")" \
        "$(winpath "$dir/win/$b.qir")"
      printf '>>"%s" echo %s %%ERRORLEVEL%%\r\n' "$(winpath "$dir/win/codes.txt")" "$b"
    done
  } > "$dir/jobs.cmd"
  (cd "$dir" && wine_run 300 cmd /c "$(winpath "$dir/jobs.cmd")" >/dev/null 2>&1) || fail "the recover batch ended with $?"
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
  grep -q ' 0$' "$dir/linux/codes.txt" || fail "recover: no firmware was recovered"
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

# "/?" is the help, byte for byte what --help writes to a file.
(cd "$pw" && wine_run 60 "$stage/qirtool.exe" '/?' > "$pw/help.win" 2>/dev/null) || true
"$linux/src/tool/qirtool" --help > "$pw/help.linux"
endwine
if cmp -s "$pw/help.linux" "$pw/help.win"; then
  pass "qirtool /? gives the help"
else
  fail "qirtool /? is not the help"; head -n 3 "$pw/help.win"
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
visible_windows() { xdotool search --onlyvisible '' 2>/dev/null | LC_ALL=C sort; }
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

phase "done"
if [ ${#failures[@]} -gt 0 ]; then
  echo "${#failures[@]} failed:"
  printf '  %s\n' "${failures[@]}"
  exit 1
fi
echo "every Wine test passed"
