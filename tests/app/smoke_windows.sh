#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The preview of a 99 x 99 set scrolled to its middle, its print preview, the About box and
# the playback window on a virtual X display: each window found by its caption at its drawn size,
# and kept as a screenshot.
#   smoke_windows.sh SHOT_WINDOWS OUTDIR
set -euo pipefail
shot_windows=$1
outdir=$2

if [ -z "${QIR_SMOKE_INNER:-}" ]; then
  export QIR_SMOKE_INNER=1
  exec "$(dirname "$0")/../common/with_display.sh" "$0" "$@"
fi

unset QT_QPA_PLATFORM
mkdir -p "$outdir"
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# shoot NAME CAPTION SIZE ARGS...: starts the window, waits for it, checks
# its client size and keeps the screenshot as OUTDIR/NAME.png.
shoot() {
  local name=$1 caption=$2 size=$3
  shift 3
  "$shot_windows" "$@" 2>"$work/$name.err" &
  pid=$!
  local window=""
  for _ in $(seq 1 300); do # up to 30 s on a loaded machine
    window=$(xwininfo -root -tree | grep -F "\"$caption\"" || true)
    [ -n "$window" ] && break
    kill -0 "$pid" || { echo "$name: ended before showing its window"; cat "$work/$name.err"; exit 1; }
    sleep 0.1
  done
  [ -n "$window" ] || { echo "$name: no window \"$caption\""; xwininfo -root -tree; exit 1; }
  echo "$window"
  echo "$window" | grep -q " $size+" || { echo "$name: window is not $size"; exit 1; }
  # Shot again until the window has painted (a loaded machine, a sanitizer
  # build), up to 20 s.
  local colours=0
  for _ in $(seq 1 40); do
    sleep 0.5
    import -window root "$outdir/$name.png"
    colours=$(convert "$outdir/$name.png" -format '%k' info:)
    [ "$colours" -gt 4 ] && break
  done
  echo "$name: $outdir/$name.png, $colours colours"
  [ "$colours" -gt 4 ] || { echo "$name: screenshot looks empty"; exit 1; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

shoot preview "$work/set99.qir" 635x566 preview "$work/set99.qir"
shoot print "Просмотр печати: set99.qir" 820x680 print "$work/set99.qir"
shoot about "О программе QIR!Prog" 372x206 about
shoot player "Воспроизведение - Бегущий огонь" 480x300 player
