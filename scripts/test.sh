#!/usr/bin/env bash
# Builds QIR!Prog and runs every test: once with warnings as errors, once
# under AddressSanitizer and UndefinedBehaviorSanitizer, with a minute of
# fuzzing the .qir reader in between.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIR_WERROR=ON -DQIR_BUILD_BENCH=ON
cmake --build build/test -j"$jobs"
(cd build/test && ctest --output-on-failure -j"$jobs")

echo "== fuzz the .qir reader for a minute (clang, libFuzzer, ASan, UBSan)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIR_WERROR=ON -DQIR_BUILD_FUZZ=ON
cmake --build build/fuzz -j"$jobs" --target fuzz_reader
rm -rf build/fuzz/corpus build/fuzz/artifacts
mkdir -p build/fuzz/corpus build/fuzz/artifacts
# New inputs go to build/fuzz/corpus; tests/fuzz/corpus holds the seeds.
# Any crash, leak or sanitizer report stops the run with a non-zero exit
# and leaves the input in build/fuzz/artifacts.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build/fuzz/tests/fuzz/fuzz_reader -max_total_time=60 -max_len=16384 -timeout=10 \
  -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1 build/fuzz/corpus tests/fuzz/corpus

echo "== build and test under sanitizers"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQIR_WERROR=ON -DQIR_SANITIZE=ON
cmake --build build/asan -j"$jobs"
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")
