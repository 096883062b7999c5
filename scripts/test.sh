#!/usr/bin/env bash
# Builds QIR!Prog and runs every test: once with warnings as errors, then
# the Debian package made and checked, a minute of fuzzing the .qir reader
# and half a minute of the header-file reader, then every test again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIR_WERROR=ON -DQIR_BUILD_BENCH=ON
cmake --build build/test -j"$jobs"
(cd build/test && ctest --output-on-failure -j"$jobs")

echo "== the Debian package: contents, dependencies, lintian, install and purge"
scripts/check_deb.sh build/test

echo "== fuzz the .qir reader for a minute (clang, libFuzzer, ASan, UBSan)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIR_WERROR=ON -DQIR_BUILD_FUZZ=ON
cmake --build build/fuzz -j"$jobs" --target fuzz_reader fuzz_import
rm -rf build/fuzz/corpus build/fuzz/corpus_import build/fuzz/artifacts
mkdir -p build/fuzz/corpus build/fuzz/corpus_import build/fuzz/artifacts
# New inputs go to build/fuzz/corpus; tests/fuzz/corpus holds the seeds.
# Any crash, leak or sanitizer report stops the run with a non-zero exit
# and leaves the input in build/fuzz/artifacts.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build/fuzz/tests/fuzz/fuzz_reader -max_total_time=60 -max_len=16384 -timeout=10 \
  -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1 build/fuzz/corpus tests/fuzz/corpus

echo "== fuzz the header-file reader for half a minute (the same sanitizers)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build/fuzz/tests/fuzz/fuzz_import -max_total_time=30 -max_len=65536 -timeout=10 \
  -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1 build/fuzz/corpus_import tests/fuzz/corpus_import

echo "== build and test under sanitizers"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQIR_WERROR=ON -DQIR_SANITIZE=ON
cmake --build build/asan -j"$jobs"
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")
