#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# QIR!Prog in a browser, made and tested on Debian: builds the editor from
# the same sources with Qt for WebAssembly into build/web/ (qirprog.html,
# qirprog.js, qirprog.wasm, qtloader.js, the icon; the program also
# gzip-compressed for serving), runs the core's tests under Node.js and the
# page's tests in headless Chromium (tests/web/page_tests.js).
#   scripts/web.sh                  build and test
#   scripts/web.sh --serve [PORT]   serve build/web/ at http://localhost:PORT/qirprog.html
#                                   (default 8080) for a user, building it first when missing
# Qt for WebAssembly is QIR_WEB_QT when set (a prefix), else the archive
# ../shared/wasm/qt6.4.2-wasm-emscripten3.1.6.tar.zst beside the clone
# (QIR_WEB_QT_ARCHIVE) unpacked to the cache (QIR_WEB_CACHE, default
# ~/.cache/qirprog/wasm). The Linux qirtool the page is compared with is
# QIR_LINUX_BUILD's (default build/test when it holds qirtool, else built in
# build/web/linux). QIR_WEB_SKIP_TESTS=1 stops after the page;
# QIR_WEB_BUILD_ONLY=1 builds the page and its tests' programs and runs none.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/web
cache=${QIR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qirprog/wasm}
started=$(date +%s)
phase() { echo "== $* ($(($(date +%s) - started)) s)"; }
. scripts/debian12.sh

serve=no
port=8080
if [ "${1:-}" = --serve ]; then
  serve=yes
  port=${2:-8080}
  case "$port" in '' | *[!0-9]*) echo "usage: scripts/web.sh [--serve [PORT]]" >&2; exit 2 ;; esac
elif [ $# -gt 0 ]; then
  echo "usage: scripts/web.sh [--serve [PORT]]" >&2
  exit 2
fi
if [ $serve = yes ] && [ -f "$out/qirprog.wasm" ]; then
  exec node scripts/web/serve.js "$out" "$port"
fi
mkdir -p "$out" "$cache"

phase "packages"
# Made for Debian 12: its emscripten 3.1.6, the Qt host tools of its Qt 6.4
# and the libuemf source the page's picture recorder is built from.
require_debian12 scripts/web.sh
scripts/deps.sh web
# Debian's emscripten finds its own JavaScript modules here, whichever
# Node.js is first on the PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

phase "Qt for WebAssembly"
archive=${QIR_WEB_QT_ARCHIVE:-$root/../shared/wasm/qt6.4.2-wasm-emscripten3.1.6.tar.zst}
if [ -n "${QIR_WEB_QT:-}" ]; then
  qt=$QIR_WEB_QT
else
  [ -f "$archive" ] || { echo "no Qt for WebAssembly: $archive is missing (see ../shared/wasm/README.md)" >&2; exit 1; }
  qt=$cache/qt6-wasm
  unpack_once "$archive" "$cache" qt6-wasm
fi
[ -x "$qt/bin/qt-cmake" ] || { echo "no Qt for WebAssembly in $qt" >&2; exit 1; }
# Qt's CMake asks an emsdk for emscripten's version: a folder that names
# Debian's emscripten stands in for it.
export EMSDK=$cache/emsdk
mkdir -p "$EMSDK/up"
printf "EMSCRIPTEN_ROOT = '%s/up'\n" "$EMSDK" > "$EMSDK/.emscripten"
ln -sf /usr/bin/emcc "$EMSDK/up/emcc"

phase "libuemf for WebAssembly"
uemf=$cache/uemf
if [ ! -f "$uemf/lib/libuemf.a" ]; then
  mkdir -p "$cache/src"
  (cd "$cache/src" && { ls -d libuemf-*/ >/dev/null 2>&1 || apt-get source -q libuemf; })
  src=$(ls -d "$cache"/src/libuemf-*/ | head -n1)
  rm -rf "$uemf" && mkdir -p "$uemf/lib" "$uemf/include" "$uemf/obj"
  # Emscripten's C library has the iconv it uses.
  for f in uemf uemf_print uemf_endian uemf_safe uemf_utf uwmf uwmf_print uwmf_endian upmf upmf_print; do
    emcc -std=c99 -Os -w -c "$src/$f.c" -o "$uemf/obj/$f.o"
  done
  emar rcs "$uemf/lib/libuemf.a" "$uemf"/obj/*.o
  cp "$src"/*.h "$uemf/include/"
fi

phase "build"
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
build=$out/build
# Configured every time, so that a folder made with other settings follows these.
"$qt/bin/qt-cmake" -S . -B "$build" -G Ninja \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_PREFIX_PATH="$uemf" -DCMAKE_FIND_ROOT_PATH="$uemf" -DCMAKE_BUILD_TYPE=Release -DQIR_WERROR=ON \
  -DQIR_BOARD=OFF -DQIR_BUILD_TESTS=ON -DCMAKE_C_FLAGS_RELEASE="-Os -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-Os -DNDEBUG" \
  "${launcher[@]}" >/dev/null
targets=(qirprog)
[ "${QIR_WEB_SKIP_TESTS:-}" = 1 ] || [ $serve = yes ] || targets+=(tst_core_node)
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

phase "the page"
for f in qirprog.html qirprog.js qirprog.wasm qtloader.js qirprog.svg qirprog.png; do
  cp "$build/src/app/$f" "$out/$f"
done
# Served compressed: the browser unpacks them as they arrive.
for f in qirprog.js qirprog.wasm qtloader.js; do
  gzip -9 -n -c "$out/$f" > "$out/$f.gz"
done
size=$(stat -c %s "$out/qirprog.wasm.gz")
echo "qirprog.wasm: $(stat -c %s "$out/qirprog.wasm") bytes, $size gzip-compressed"
if [ "$size" -gt $((8 * 1024 * 1024)) ]; then
  echo "the page's program is larger than 8 MB compressed" >&2
  exit 1
fi

if [ $serve = yes ]; then
  exec node scripts/web/serve.js "$out" "$port"
fi
if [ "${QIR_WEB_SKIP_TESTS:-}" = 1 ] || [ "${QIR_WEB_BUILD_ONLY:-}" = 1 ]; then
  phase "done (tests not run)"
  exit 0
fi

phase "the core's tests under Node.js"
(cd "$build" && ctest --output-on-failure -R '^tst_core_node$')

phase "the Linux qirtool to compare with"
linux=${QIR_LINUX_BUILD:-}
if [ -z "$linux" ]; then
  if [ -x build/test/src/tool/qirtool ]; then linux=build/test; else linux=$out/linux; fi
fi
if [ ! -f "$linux/CMakeCache.txt" ]; then
  cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQIR_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$linux" -j"$(nproc)" --target qirtool qirtool-draw

phase "the page in Chromium"
node_modules=$out/node
mkdir -p "$node_modules"
cp tests/web/package.json tests/web/package-lock.json "$node_modules/"
(cd "$node_modules" && npm ci --no-audit --no-fund --loglevel=error)
NODE_PATH=$node_modules/node_modules:$NODE_PATH node tests/web/page_tests.js "$out" "$linux/src/tool/qirtool" \
  "$out/shots"
phase "done"
