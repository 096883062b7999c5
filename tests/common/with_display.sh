#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a command on a virtual X display of its own, 1024 x 768 at 24 bits.
# The X server picks a free display number itself and reports it (-displayfd),
# so several runs started at the same time never take the same one.
#   with_display.sh COMMAND ARGS...
set -euo pipefail

numfile=$(mktemp)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -f "$numfile"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numfile" 2>/dev/null &
xvfb=$!
for _ in $(seq 1 300); do # up to 30 s on a loaded machine
  [ -s "$numfile" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "with_display.sh: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$numfile" ] || { echo "with_display.sh: Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$numfile")"
unset WAYLAND_DISPLAY
set +e
"$@"
status=$?
set -e
exit "$status"
