#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds Qt 6.4.2 for Windows x86-64 (qtbase: Core, Gui, Widgets,
# PrintSupport, Test, the windows and offscreen platform plugins) from
# Debian 12's own source package with Debian's MinGW-w64 and installs it
# into PREFIX. About an hour on two cores; scripts/windows.sh runs it only
# when no prebuilt Qt for Windows is at hand.
#   scripts/win/build-qt.sh WORK_DIR PREFIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$1
prefix=$2
mkdir -p "$work"
cd "$work"

# The source of the host's own Qt version: its moc, rcc and uic are used.
[ -d qt6-base-6.4.2+dfsg ] || apt-get source -q qt6-base=6.4.2+dfsg-10
src=$work/qt6-base-6.4.2+dfsg

# Direct2D off (MinGW lacks its headers) leaves two DirectWrite users unguarded.
# A patch applied by an earlier run is left; one that does not apply stops the build.
for p in "$here"/qt-*.patch; do
  if patch -d "$src" -p1 -R -f -s --dry-run < "$p" >/dev/null 2>&1; then
    continue
  fi
  if ! patch -d "$src" -p1 -N -f -s --dry-run < "$p" >/dev/null 2>&1; then
    echo "the patch $(basename "$p") does not apply to $src:" >&2
    patch -d "$src" -p1 -N -f --dry-run < "$p" >&2 || true
    exit 1
  fi
  patch -d "$src" -p1 -N -f -s < "$p"
done

# No OpenGL (INPUT_opengl=no is the switch that works), no tablet (Debian's
# source drops wintab), no Direct2D, nothing the programs do not use.
cmake -S "$src" -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/../../cmake/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF -DFEATURE_pkg_config=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no \
  -DFEATURE_testlib=ON -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_zstd=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF
nice -n 10 cmake --build build -j"$(nproc)"
rm -rf "$prefix"
cmake --install build
