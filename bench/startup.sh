#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Start-up to the first painted window: the editor beside a stock-widgets
# window of its shape, on the offscreen platform and on a virtual X display; wall time
# with hyperfine, then the CPU time (user + system) of the two alternated
# run by run, so both see the same load.
#   bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-40}
qir=$build/bench/startup_qirprog
bare=$build/bench/startup_bare

if [ -z "${QIR_STARTUP_INNER:-}" ]; then
  echo "== offscreen"
  QT_QPA_PLATFORM=offscreen hyperfine -N -w 5 -r "$runs" "$bare" "$qir"
  echo "== Xvfb"
  QIR_STARTUP_INNER=1 exec "$(dirname "$0")/../tests/common/with_display.sh" env -u QT_QPA_PLATFORM "$0" "$@"
fi

hyperfine -N -w 5 -r "$runs" "$bare" "$qir"
echo "== Xvfb, CPU time (user + system), alternated"
python3 - "$runs" "$bare" "$qir" <<'PY'
import os, statistics, subprocess, sys, time
runs, programs = int(sys.argv[1]), sys.argv[2:]
cpu = {p: [] for p in programs}
wall = {p: [] for p in programs}
for i in range(runs + 3):
    order = programs if i % 2 == 0 else programs[::-1]
    for p in order:
        start = time.perf_counter()
        proc = subprocess.Popen([p], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        if status != 0:
            sys.exit(f"{p} failed: {status}")
        if i >= 3:  # warm-up runs are not counted
            cpu[p].append((usage.ru_utime + usage.ru_stime) * 1000)
            wall[p].append((time.perf_counter() - start) * 1000)
for p in programs:
    c, w = cpu[p], wall[p]
    print(f"{os.path.basename(p):18} CPU median {statistics.median(c):6.1f} ms  mean {statistics.mean(c):6.1f} ms"
          f"   wall median {statistics.median(w):6.1f} ms")
bare, qir = (statistics.median(cpu[p]) for p in programs)
print(f"CPU time ratio (median) {qir / bare:.2f} x")
bare, qir = (statistics.median(wall[p]) for p in programs)
print(f"wall time ratio (median) {qir / bare:.2f} x")
PY
