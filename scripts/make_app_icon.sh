#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Renders the application icon (dist/icons/qirprog.svg) at the sizes the
# desktop's icon theme looks for, into dist/icons/NxN/qirprog.png, and
# the Windows icon dist/icons/qirprog.ico from them.
#   scripts/make_app_icon.sh      (needs rsvg-convert: librsvg2-bin)
set -euo pipefail
cd "$(dirname "$0")/../dist/icons"
for n in 16 22 24 32 48 64 128 256; do
  mkdir -p "${n}x${n}"
  rsvg-convert -w "$n" -h "$n" qirprog.svg -o "${n}x${n}/qirprog.png"
done
# The Windows icon: the same pictures, each kept as PNG inside the .ico
# (read so by every Windows since Vista).
python3 - 16 24 32 48 64 256 <<'PY'
import struct, sys
sizes = [int(n) for n in sys.argv[1:]]
pngs = [open(f"{n}x{n}/qirprog.png", "rb").read() for n in sizes]
out = struct.pack("<HHH", 0, 1, len(pngs))
offset = 6 + 16 * len(pngs)
for n, png in zip(sizes, pngs):
    out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(png), offset)
    offset += len(png)
open("qirprog.ico", "wb").write(out + b"".join(pngs))
PY
