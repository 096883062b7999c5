// SPDX-License-Identifier: GPL-2.0-or-later
// The generator on the largest sets: the editor's 99 x 99 with 28-letter
// Cyrillic names, and the file format's 255 x 255.

#include "Ansi.h"
#include "TestSets.h"

#include <benchmark/benchmark.h>

static void BM_GenSrc(benchmark::State &state)
{
    TProgList list;
    FillSet(list, int(state.range(0)), int(state.range(1)));
    QStringList items;
    for (auto _ : state) {
        list.GenSrc(items);
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_GenSrc)->Args({99, 99})->Args({255, 255})->Unit(benchmark::kMicrosecond);

static void BM_GenSrcAndBytes(benchmark::State &state)
{
    TProgList list;
    FillSet(list, int(state.range(0)), int(state.range(1)));
    QStringList items;
    for (auto _ : state) {
        list.GenSrc(items);
        QByteArray bytes = HeaderFileBytes(items);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_GenSrcAndBytes)->Args({99, 99})->Args({255, 255})->Unit(benchmark::kMicrosecond);

// The same bytes made directly, as qirtool gen does.
static void BM_GenSrcFileBytes(benchmark::State &state)
{
    TProgList list;
    FillSet(list, int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QByteArray bytes = list.GenSrcFileBytes();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_GenSrcFileBytes)->Args({99, 99})->Args({255, 255})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
