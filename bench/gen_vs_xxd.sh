#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# "qirtool gen" on the largest set the file format allows (255 programs of 255
# steps) side by side with "xxd -i" on the same 65,025 step bytes. Runs are
# alternated (order swapped every round); the medians of the whole runs,
# process start included, are compared. Target: gen <= 0.7 x xxd.
# Build qirtool in Release first, e.g.
#   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel --target qirtool
# Usage: bench/gen_vs_xxd.sh [QIRTOOL] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(realpath "${1:-build-rel/src/tool/qirtool}")
rounds=${2:-301}
command -v xxd >/dev/null || { echo "xxd is missing (apt-get install xxd)" >&2; exit 2; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The set: every program named with 28 Cyrillic letters, every step byte
# different from its neighbours; the step bytes alone go to steps.bin.
perl -e '
  my ($qir, $bin) = @ARGV;
  my $comment = "x" x 232;
  my $h = "!QIR" . pack("CCCCvC", 1, 0, 15, 12, 2026, 255) . ("A" x 11)
        . pack("C", 232) . $comment . "\x0D";
  my ($body, $steps) = ("", "");
  for my $k (0 .. 254) {
    my $s = join "", map { chr(($k * 31 + $_ * 7) & 0xFF) } 0 .. 254;
    $body .= pack("CvC", 255, 0, 28) . ("\xC6" x 28) . $s . "\x0D";
    $steps .= $s;
  }
  open my $f, ">:raw", $qir or die; print $f $h, $body; close $f;
  open my $g, ">:raw", $bin or die; print $g $steps; close $g;
' "$dir/max.qir" "$dir/steps.bin"
[ "$(stat -c %s "$dir/max.qir")" -eq $((256 + 255 * (33 + 255))) ]
[ "$(stat -c %s "$dir/steps.bin")" -eq 65025 ]
"$tool" check "$dir/max.qir"

perl -MTime::HiRes=time -e '
  my ($rounds, $tool, $qir, $bin) = @ARGV;
  open STDOUT, ">", "/dev/null" or die;
  my @gen = ([$tool, "gen", $qir]);
  my @xxd = (["xxd", "-i", $bin]);
  sub run { my $t = time; system { $_[0][0] } @{$_[0]}; die "$_[0][0] failed\n" if $?; return time - $t }
  my (@g, @x);
  run($gen[0]); run($xxd[0]); # warm the caches
  for my $i (1 .. $rounds) {
    if ($i % 2) { push @g, run($gen[0]); push @x, run($xxd[0]) }
    else        { push @x, run($xxd[0]); push @g, run($gen[0]) }
  }
  sub median { my @s = sort { $a <=> $b } @_; return $s[$#s / 2] }
  my ($mg, $mx) = (median(@g), median(@x));
  my $ratio = $mg / $mx;
  printf STDERR "rounds: %d\nqirtool gen: median %.2f ms\nxxd -i:      median %.2f ms\nratio: %.2f (target <= 0.70)\n",
    $rounds, $mg * 1000, $mx * 1000, $ratio;
  exit($ratio <= 0.70 ? 0 : 1);
' "$rounds" "$tool" "$dir/max.qir" "$dir/steps.bin"
