#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Starts the real editor on a virtual X display, waits for its window,
# checks its title, size and frame icons and keeps a screenshot; then starts it again
# with a file on the command line (after one of Qt's own options) and waits
# for the window that shows that file.
#   smoke_qirprog.sh QIRPROG SCREENSHOT QIRTOOL
set -euo pipefail
qirprog=$1
shot=$2
qirtool=$3

if [ -z "${QIR_SMOKE_INNER:-}" ]; then
  export QIR_SMOKE_INNER=1
  exec "$(dirname "$0")/../common/with_display.sh" "$0" "$@"
fi

unset QT_QPA_PLATFORM
"$qirprog" &
pid=$!
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

window=""
for _ in $(seq 1 300); do # 30 s: a loaded machine starts slowly
  window=$(xwininfo -root -tree | grep '"QIR!Prog - Без имени"' || true)
  [ -n "$window" ] && break
  kill -0 "$pid" || { echo "qirprog ended before showing its window"; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "no window titled \"QIR!Prog - Без имени\""; xwininfo -root -tree; exit 1; }
echo "$window"
echo "$window" | grep -q ' 854x452+' || { echo "window is not 854x452"; exit 1; }

# The frame gets the icon at its own sizes only: every size is sent to the
# server with each window, so the large ones cost start-up.
icons=$(xprop -id "$(echo "$window" | awk '{print $1}')" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
echo "frame icons: $icons"
[ "$icons" = "Icon (16 x 16) Icon (22 x 22) Icon (24 x 24) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) " ] ||
  { echo "the frame's icons are not 16 to 64 pixels"; exit 1; }

sleep 0.5 # let it paint
import -window root "$shot"
# A painted window is more than one flat colour.
colours=$(convert "$shot" -format '%k' info:)
echo "screenshot $shot: $colours colours"
[ "$colours" -gt 16 ] || { echo "screenshot looks empty"; exit 1; }

kill "$pid"
wait "$pid" 2>/dev/null || true
"$qirtool" new "$work/opened at start.qir"
"$qirprog" -platform xcb "$work/opened at start.qir" &
pid=$!
for _ in $(seq 1 300); do # 30 s: a loaded machine starts slowly
  xwininfo -root -tree | grep -q '"QIR!Prog - opened at start.qir"' && { echo "opened at start"; exit 0; }
  kill -0 "$pid" || { echo "qirprog ended before showing the file"; exit 1; }
  sleep 0.1
done
echo "no window titled \"QIR!Prog - opened at start.qir\""
xwininfo -root -tree
exit 1
