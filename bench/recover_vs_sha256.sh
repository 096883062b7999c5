#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# qirtool recover against sha256sum on the same 16 MB files: reading and
# searching a firmware should take at most ten times as long as hashing it.
# Usage: bench/recover_vs_sha256.sh QIRTOOL
set -euo pipefail
tool=${1:?usage: $0 QIRTOOL}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
head -c 16777216 /dev/urandom >"$dir/random.bin"
head -c 16777216 /dev/zero | tr '\0' '\001' >"$dir/ones.bin"
head -c 16777216 /dev/zero | tr '\0' '\020' >"$dir/states.bin"

# The best of five runs, in seconds.
best() {
  local best=999 t
  for _ in 1 2 3 4 5; do
    t=$( { TIMEFORMAT=%R; time "$@" >/dev/null 2>&1 || true; } 2>&1 )
    best=$(echo "$t $best" | awk '{print ($1 < $2) ? $1 : $2}')
  done
  echo "$best"
}
for f in random ones states; do
  sha=$(best sha256sum "$dir/$f.bin")
  rec=$(best "$tool" recover "$dir/$f.bin")
  echo "$f: sha256sum ${sha} s, qirtool recover ${rec} s, ratio $(awk -v a="$rec" -v b="$sha" 'BEGIN { printf "%.1f", a / b }')"
done
