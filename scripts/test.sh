#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds QIR!Prog and runs every test: once with warnings as errors, then
# the Debian package made and checked, fuzzing of the readers of outside
# input (.qir files, the clipboard's text and bytes, header files), then
# every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)
started=$(date +%s)
phase() { echo "== $* ($(($(date +%s) - started)) s)"; }

phase "build and test"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIR_WERROR=ON -DQIR_BUILD_BENCH=ON
cmake --build build/test -j"$jobs"
(cd build/test && ctest --output-on-failure -j"$jobs")

phase "the Debian package: contents, dependencies, lintian, install and purge"
scripts/check_deb.sh build/test

phase "fuzz the readers of outside input (clang, libFuzzer, ASan, UBSan)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIR_WERROR=ON -DQIR_BUILD_FUZZ=ON
cmake --build build/fuzz -j"$jobs" --target fuzz_reader fuzz_clip_text fuzz_clip_bytes fuzz_import fuzz_firmware
rm -rf build/fuzz/corpus build/fuzz/artifacts
# fuzz NAME SECONDS SEEDS [OPTIONS...]: new inputs go to build/fuzz/corpus/NAME,
# the seeds are in tests/fuzz. Any crash, leak or sanitizer report stops the
# run with a non-zero exit and leaves the input in build/fuzz/artifacts.
fuzz() {
  local name=$1 seconds=$2 seeds=$3
  shift 3
  mkdir -p "build/fuzz/corpus/$name" build/fuzz/artifacts
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build/fuzz/tests/fuzz/$name" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
    -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1 "$@" \
    "build/fuzz/corpus/$name" "tests/fuzz/$seeds"
}
fuzz fuzz_reader 60 corpus
fuzz fuzz_clip_text 30 corpus_clip_text -dict=tests/fuzz/clip_text.dict
fuzz fuzz_clip_bytes 30 corpus_clip_bytes
fuzz fuzz_import 30 corpus_import -max_len=65536
fuzz fuzz_firmware 30 corpus_firmware -max_len=1100000

phase "build and test under sanitizers"
# The soak (soak_editor_short) is built here too: it is the likeliest to find
# a use-after-free in the grids.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQIR_WERROR=ON -DQIR_SANITIZE=ON -DQIR_BUILD_BENCH=ON
cmake --build build/asan -j"$jobs"
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")
phase "done"
