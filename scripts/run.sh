#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds QIR!Prog and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQIR_BUILD_TESTS=OFF
cmake --build build/release --target qirprog
exec build/release/src/app/qirprog
