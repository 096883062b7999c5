#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Start-up to the first painted window under Wine on a virtual X display:
# the editor (startup_qirprog.exe) beside a stock-widgets window of its
# shape (startup_bare.exe), both cross-built with the same Qt for Windows
# and run from a copy of the portable folder, alternated run by run with
# the Wine server kept running, so both see the same load. Wall time.
#   bench/startup_wine.sh [OUT_DIR [RUNS]]   (OUT_DIR: build/win64, made by scripts/windows.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${QIR_STARTUP_INNER:-}" ]; then
  export QIR_STARTUP_INNER=1
  exec "$root/tests/common/with_display.sh" "$0" "$@"
fi
out=$(realpath "${1:-$root/build/win64}")
runs=${2:-20}
stage=$(ls -d "$out"/qirprog-*-win64/ | head -n1)
folder=$out/bench
rm -rf "$folder"
cp -a "$stage" "$folder"
cp "$out/build/bench/startup_bare.exe" "$out/build/bench/startup_qirprog.exe" "$folder/"
export WINEPREFIX=${WINEPREFIX:-$out/wineprefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX" ] || timeout 300 wine wineboot --init >/dev/null 2>&1
timeout 60 wineserver -k 2>/dev/null || true
timeout 60 wineserver -w 2>/dev/null || true
timeout 600 wineserver -p 60
trap 'timeout 60 wineserver -k 2>/dev/null || true; rm -rf "$folder"' EXIT
unset QT_QPA_PLATFORM
cd "$folder"
python3 - "$runs" startup_bare.exe startup_qirprog.exe <<'PY'
import statistics, subprocess, sys, time
runs, programs = int(sys.argv[1]), sys.argv[2:]
wall = {p: [] for p in programs}
for i in range(runs + 2):
    order = programs if i % 2 == 0 else programs[::-1]
    for p in order:
        start = time.perf_counter()
        subprocess.run(["timeout", "60", "wine", p], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        if i >= 2:  # warm-up runs are not counted
            wall[p].append((time.perf_counter() - start) * 1000)
for p in programs:
    w = wall[p]
    print(f"{p:22} wall median {statistics.median(w):7.1f} ms  mean {statistics.mean(w):7.1f} ms  min {min(w):7.1f} ms")
bare, qir = (statistics.median(wall[p]) for p in programs)
print(f"wall time ratio (median) {qir / bare:.2f} x   (target: at most 1.2 x)")
PY
