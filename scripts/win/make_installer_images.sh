#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The installer's pictures, from the program's icon pictures
# (dist/icons/NxN/qirprog.png), into OUT_DIR:
#   qirprog-document.ico  the icon of .qir files, drawn as document icons
#                         are: a white page with its top right corner folded
#                         down, the program's icon on it; at the sizes
#                         Explorer shows;
#   qirprog-wizard.bmp    the side picture of the first and last pages.
#   scripts/win/make_installer_images.sh OUT_DIR      (needs ImageMagick)
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=$(realpath -m "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pngs=()
for n in 16 24 32 48 64 256; do
  # The page: three quarters of the width, a fold of a quarter; the
  # outline one pixel up to 32 px, thicker above.
  awk -v n="$n" 'BEGIN {
    w = (n >= 48) ? n / 32 : 1
    l = int(n / 8) + w / 2; r = n - int(n / 8) - w / 2; t = w / 2; b = n - w / 2
    f = int(n / 4)
    printf "%g %g %g %g %g %g %g\n", w, l, r, t, b, r - f, t + f
  }' > "$tmp/geometry"
  read -r sw l r t b fx fy < "$tmp/geometry"
  # The program's icon over the lower part of the page, from the nearest
  # picture at least as large.
  s=$(( n <= 16 ? 10 : n * 5 / 8 ))
  for src in 16 22 24 32 48 64 128 256; do [ "$src" -ge "$s" ] && break; done
  convert -size "${n}x${n}" xc:none -strokewidth "$sw" \
    -fill white -stroke '#7a7a7a' -draw "polygon $l,$t $fx,$t $r,$fy $r,$b $l,$b" \
    -fill '#d9d9d9' -draw "polygon $fx,$t $fx,$fy $r,$fy" \
    \( "dist/icons/${src}x${src}/qirprog.png" -resize "${s}x${s}" \) \
    -gravity south -geometry "+0+$(( n / 8 + (n >= 48 ? n / 32 : 0) ))" -composite \
    -depth 8 -define png:color-type=6 "$tmp/$n.png"
  pngs+=("$tmp/$n.png")
done
convert "${pngs[@]}" "$dir/qirprog-document.ico"
# 164 x 314 pixels, 24-bit: what the pages' frame shows unscaled.
convert -size 164x314 gradient:'#2c5d9e'-'#0f2747' \
  \( dist/icons/128x128/qirprog.png -resize 96x96 \) -gravity north -geometry +0+40 -composite \
  -alpha off -type TrueColor "BMP3:$dir/qirprog-wizard.bmp"
