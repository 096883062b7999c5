#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Reading a board: qirtool recover --port against Debian's avrdude reading
# the same simulated board into a HEX file, side by side in one run, on
# boards simulated in real time by simavr with Debian's bootloaders (the
# tests' sim_board) running a QIR firmware built here. The Uno's and the
# old Nano's reads are timed against avrdude's, alternately, and must take
# at most 1.2 times as long (median of the rounds); the Mega's 256 KB read
# is timed alone (avrdude's STK500v2 programmer does not start on a
# pseudo-terminal). Both dumps must hold the same bytes. avrdude is only
# the yardstick here: qirtool never runs it.
# Usage: bench/board_vs_avrdude.sh BUILD [ROUNDS]   (a build with the tests)
set -euo pipefail
build=$(realpath "${1:?usage: $0 BUILD [ROUNDS]}")
rounds=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
tool=$build/src/tool/qirtool
sim=$build/tests/board/sim_board
boot=/usr/share/arduino/hardware/arduino/avr/bootloaders
for f in "$tool" "$sim"; do [ -x "$f" ] || { echo "not built: $f"; exit 2; }; done
for t in avrdude avr-g++ avr-objcopy; do
  command -v "$t" >/dev/null || { echo "$t is missing (scripts/deps.sh test installs it)"; exit 2; }
done
dir=$(mktemp -d)
simpid=
cleanup() { [ -n "$simpid" ] && kill "$simpid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT

# The set of the tests' boards, in the firmware's header.
"$tool" gen "$root/tests/board/fixture/board_set.qir" -o "$dir/qir_prog.h"

# median FILE: the middle of the times listed in it.
median() { sort -n "$1" | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
# timed FILE COMMAND...: the command's wall time in seconds appended to FILE.
timed() {
  local out=$1 start end
  shift
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*"; exit 1; }
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }' >> "$out"
}
# start_board MCU BOOTLOADER: the simulated board, its port in $port.
start_board() {
  local mcu=$1 bootloader=$2
  [ -n "$simpid" ] && { kill "$simpid"; wait "$simpid" 2>/dev/null || true; }
  avr-g++ -mmcu="$mcu" -DF_CPU=16000000UL -Os -flto -std=gnu++11 -I "$dir" "$root/tests/board/qir_player.cpp" \
    -o "$dir/fw.elf"
  avr-objcopy -O ihex -R .eeprom "$dir/fw.elf" "$dir/fw.hex"
  "$sim" "$mcu" "$boot/$bootloader" "$dir/fw.hex" > "$dir/sim.out" 2>/dev/null &
  simpid=$!
  port=
  for _ in $(seq 1 100); do
    port=$(sed -n 's/^PTY //p' "$dir/sim.out")
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  echo "the simulated board did not start"; exit 1
}
same_bytes() {
  avr-objcopy -I ihex -O binary "$1" "$dir/a.bin"
  avr-objcopy -I ihex -O binary "$2" "$dir/b.bin"
  cmp -s "$dir/a.bin" "$dir/b.bin"
}

status=0
# kind MCU BOOTLOADER AVRDUDE-ARGS|-
for row in "uno atmega328p optiboot/optiboot_atmega328.hex -p m328p -c arduino -b 115200" \
           "nano-old atmega328p atmega/ATmegaBOOT_168_atmega328.hex -p m328p -c arduino -b 57600" \
           "mega atmega2560 stk500v2/stk500boot_v2_mega2560.hex -"; do
  read -r kind mcu bootloader yardstick <<<"$row"
  start_board "$mcu" "$bootloader"
  : > "$dir/ours.txt"; : > "$dir/theirs.txt"
  for ((r = 1; r <= rounds; r++)); do
    rm -f "$dir/ours.hex" "$dir/ours.qir" "$dir/theirs.hex"
    ours=(timed "$dir/ours.txt" "$tool" recover --port "$port" --board "$kind" --dump "$dir/ours.hex" -o "$dir/ours.qir")
    # shellcheck disable=SC2086
    theirs=(timed "$dir/theirs.txt" avrdude $yardstick -P "$port" -U "flash:r:$dir/theirs.hex:i" -q -q)
    if [ "$yardstick" = - ]; then
      "${ours[@]}"
    elif ((r % 2)); then
      "${ours[@]}"; "${theirs[@]}"
    else
      "${theirs[@]}"; "${ours[@]}"
    fi
  done
  if [ "$yardstick" = - ]; then
    echo "$kind: qirtool $(median "$dir/ours.txt") s (median of $rounds: $(paste -sd' ' "$dir/ours.txt"))"
    continue
  fi
  same_bytes "$dir/ours.hex" "$dir/theirs.hex" || { echo "$kind: the two dumps differ"; status=1; }
  q=$(median "$dir/ours.txt") a=$(median "$dir/theirs.txt")
  ratio=$(awk -v q="$q" -v a="$a" 'BEGIN { printf "%.2f", q / a }')
  echo "$kind: qirtool $q s, avrdude $a s, ratio $ratio (medians of $rounds; qirtool $(paste -sd' ' "$dir/ours.txt"); avrdude $(paste -sd' ' "$dir/theirs.txt"))"
  awk -v r="$ratio" 'BEGIN { exit !(r > 1.2) }' && { echo "$kind: slower than 1.2 times avrdude"; status=1; }
done
exit $status
