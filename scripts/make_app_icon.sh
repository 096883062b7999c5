#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Renders the application icon (dist/icons/qirprog.svg) at the sizes the
# desktop's icon theme looks for, into dist/icons/NxN/qirprog.png.
#   scripts/make_app_icon.sh      (needs rsvg-convert: librsvg2-bin)
set -euo pipefail
cd "$(dirname "$0")/../dist/icons"
for n in 16 22 24 32 48 64 128 256; do
  mkdir -p "${n}x${n}"
  rsvg-convert -w "$n" -h "$n" qirprog.svg -o "${n}x${n}/qirprog.png"
done
