#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages that QIR!Prog needs, only when some are missing.
#   scripts/deps.sh run    what building and starting the editor needs
#   scripts/deps.sh test   that plus the compilers, simulator and readers the tests use
set -euo pipefail

run_pkgs=(cmake ninja-build g++ qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libgl-dev
          libuemf-dev fonts-liberation fonts-dejavu-core qt6-translations-l10n)
test_pkgs=(gcc-avr binutils-avr avr-libc simavr xvfb xauth x11-apps x11-utils imagemagick emf2svg librsvg2-bin
           poppler-utils libbenchmark-dev clang libclang-rt-dev xxd hyperfine perl
           desktop-file-utils xdg-utils shared-mime-info libfile-mimeinfo-perl man-db
           dpkg-dev fakeroot lintian librsvg2-bin binutils libicu-dev chromium strace appstream xdotool)

pkgs=("${run_pkgs[@]}")
[ "${1:-run}" = test ] && pkgs+=("${test_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
