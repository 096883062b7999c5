#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# qirtool recover against sha256sum on the same 16 MB files: reading and
# searching a firmware should take at most ten times as long as hashing it.
# The files: random bytes; every byte a length (1); every byte a length and
# a step state (0x10); erased flash; and a 32-bit target's image of random
# bytes holding a 40-program set whose addresses a literal pool holds, as
# an ESP8266 maps its flash (the set comes back).
# Usage: bench/recover_vs_sha256.sh QIRTOOL
set -euo pipefail
tool=${1:?usage: $0 QIRTOOL}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
head -c 16777216 /dev/urandom >"$dir/random.bin"
head -c 16777216 /dev/zero | tr '\0' '\001' >"$dir/ones.bin"
head -c 16777216 /dev/zero | tr '\0' '\020' >"$dir/states.bin"
head -c 16777216 /dev/zero | tr '\0' '\377' >"$dir/erased.bin"
cp "$dir/random.bin" "$dir/set32.bin"
perl -e '
  open(my $f, "+<", $ARGV[0]) or die; binmode $f;
  srand(7);
  my @lengths = map { 1 + int(rand(40)) } 1 .. 40;
  my $sum = 0; $sum += $_ for @lengths;
  my ($at, $base) = (8 << 20, 0x40200000);
  my $steps = $at + 40;
  my $next = ($steps + $sum + 3) & ~3;
  seek($f, $at, 0); print $f pack("C*", @lengths), pack("C*", map { int(rand(256)) } 1 .. $sum), "\0" x ($next - $steps - $sum);
  seek($f, 5 << 20, 0); print $f pack("V3", $base + $at, $base + $steps, $base + $next);
' "$dir/set32.bin"
"$tool" recover "$dir/set32.bin" >/dev/null || { echo "set32.bin: the set did not come back" >&2; exit 1; }

# The best of five runs, in seconds of CPU time (user and system): other
# work on a shared machine stretches the wall time of either.
best() {
  local best=999 t
  for _ in 1 2 3 4 5; do
    t=$( { TIMEFORMAT='%U %S'; time "$@" >/dev/null 2>&1 || true; } 2>&1 )
    best=$(echo "$t $best" | awk '{ t = $1 + $2; print (t < $3) ? t : $3 }')
  done
  echo "$best"
}
for f in random ones states erased set32; do
  sha=$(best sha256sum "$dir/$f.bin")
  rec=$(best "$tool" recover "$dir/$f.bin")
  echo "$f: sha256sum ${sha} s, qirtool recover ${rec} s, ratio $(awk -v a="$rec" -v b="$sha" 'BEGIN { printf "%.1f", a / b }')"
done
