#!/usr/bin/env bash
# Start-up to the first painted window: the editor beside a bare Qt main
# window, on the offscreen platform and on a virtual X display.
#   bench/startup.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
qir=$build/bench/startup_qirprog
bare=$build/bench/startup_bare
echo "== offscreen"
QT_QPA_PLATFORM=offscreen hyperfine -N -w 5 -r 50 "$bare" "$qir"
echo "== Xvfb"
xvfb-run -a -s "-screen 0 1024x768x24" env -u QT_QPA_PLATFORM hyperfine -N -w 5 -r 50 "$bare" "$qir"
