#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# QIR!Prog for Windows x86-64, made and tested on Debian: cross-builds the
# programs and tests with MinGW-w64 against Qt for Windows, makes the
# portable zip and the installer in build/win64/, then tests both under
# Wine on a virtual X display (scripts/win/wine_tests.sh).
#   scripts/windows.sh
# Qt for Windows is QIR_WIN_QT when set (a prefix), else the prebuilt
# archive in ../shared/win64/ (QIR_WIN_QT_ARCHIVE) unpacked to the cache
# (QIR_WIN_CACHE, default ~/.cache/qirprog/win64), else built there from
# Debian's source (about an hour). The Linux build the outputs are compared
# with is QIR_LINUX_BUILD (default build/test when it holds qirtool).
# QIR_WIN_SKIP_TESTS=1 stops after the deliverables.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/win64
cache=${QIR_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qirprog/win64}
started=$(date +%s)
phase() { echo "== $* ($(($(date +%s) - started)) s)"; }
. scripts/debian12.sh
mkdir -p "$out" "$cache"

phase "packages"
# Made for Debian 12: its Qt 6.4 (moc, rcc and uic for the cross build, and
# the source of the Qt for Windows), MinGW-w64 12, Wine 8 and NSIS 3.
require_debian12 scripts/windows.sh
# The cross compilers, Wine, NSIS and the X tools, and what the Linux build
# of the same programs (the outputs' reference) needs.
scripts/deps.sh windows

phase "Qt for Windows"
archive=${QIR_WIN_QT_ARCHIVE:-$root/../shared/win64/qt6.4.2-win64-mingw.tar.zst}
if [ -n "${QIR_WIN_QT:-}" ]; then
  qt=$QIR_WIN_QT
elif [ -f "$archive" ]; then
  qt=$cache/qt6-win64
  unpack_once "$archive" "$cache" qt6-win64
else
  qt=$cache/qt6-win64-built
  if [ ! -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    echo "No Qt for Windows found: building Qt 6.4.2 from Debian's source into $qt (about an hour on two cores)"
    scripts/win/build-qt.sh "$cache/qt-build" "$qt"
  fi
fi
[ -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ] || { echo "no Qt for Windows in $qt"; exit 1; }

phase "libuemf for Windows"
uemf=$cache/uemf-win64
if [ ! -f "$uemf/lib/libuemf.a" ] || [ cmake/win/iconv.c -nt "$uemf/lib/libuemf.a" ]; then
  mkdir -p "$cache/src"
  (cd "$cache/src" && { ls -d libuemf-*/ >/dev/null 2>&1 || apt-get source -q libuemf; })
  src=$(ls -d "$cache"/src/libuemf-*/ | head -n1)
  rm -rf "$uemf" && mkdir -p "$uemf/lib" "$uemf/include" "$uemf/obj" "$uemf/share"
  for f in uemf uemf_print uemf_endian uemf_safe uemf_utf uwmf uwmf_print uwmf_endian upmf upmf_print; do
    x86_64-w64-mingw32-gcc-posix -std=c99 -O2 -w -I"$root/cmake/win" -c "$src/$f.c" -o "$uemf/obj/$f.o"
  done
  x86_64-w64-mingw32-gcc-posix -std=c99 -O2 -Wall -Wextra -Werror -c cmake/win/iconv.c -o "$uemf/obj/qir_iconv.o"
  x86_64-w64-mingw32-gcc-ar-posix rcs "$uemf/lib/libuemf.a" "$uemf"/obj/*.o
  cp "$src"/*.h "$uemf/include/"
  cp "$src/debian/copyright" "$uemf/share/copyright"
fi

phase "cross-build"
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$out/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt;$uemf" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_BUILD_TYPE=Release -DQIR_WERROR=ON -DQIR_BUILD_TESTS=ON -DQIR_BUILD_BENCH=ON "${launcher[@]}" \
  -DCMAKE_C_FLAGS_RELEASE="-Os -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-Os -DNDEBUG" >/dev/null
cmake --build "$out/build" -j"$(nproc)"

phase "the Linux build to compare with"
linux=${QIR_LINUX_BUILD:-}
if [ -z "$linux" ]; then
  if [ -x build/test/src/tool/qirtool ]; then linux=build/test; else linux=$out/linux; fi
fi
if [ ! -f "$linux/CMakeCache.txt" ]; then
  cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQIR_BUILD_TESTS=ON -DQIR_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
fi
# The firmware test builds the owners' firmwares that the recover phase
# gives both qirtools.
cmake --build "$linux" -j"$(nproc)" --target qirtool qirtool-draw qirprog tst_firmware_recover

phase "deliverables"
version=$(sed -n 's/^project(QIRProg VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
scripts/win/package.sh "$out/build" "$qt" "$uemf" "$version" "$out"

if [ "${QIR_WIN_SKIP_TESTS:-}" = 1 ]; then
  phase "done (tests skipped)"
  exit 0
fi
phase "tests under Wine"
scripts/win/wine_tests.sh "$out" "$version" "$linux"
phase "done"
