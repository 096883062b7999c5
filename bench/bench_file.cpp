// SPDX-License-Identifier: GPL-2.0-or-later
// Saving and reading the largest sets: the editor's 99 x 99 with 28-letter
// Cyrillic names, and the file format's 255 x 255. Saving includes what
// makes it safe: the temporary file, the flush to disk and the rename.

#include "Ansi.h"
#include "TestSets.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void BM_SaveToFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("set.qir");
    TProgList list;
    FillSet(list, int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        list.SaveToFile(name);
}
BENCHMARK(BM_SaveToFile)->Args({99, 99})->Args({255, 255})->Unit(benchmark::kMicrosecond);

static void BM_LoadFromFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("set.qir");
    TProgList list;
    FillSet(list, int(state.range(0)), int(state.range(1)));
    list.SaveToFile(name);
    for (auto _ : state) {
        if (!list.LoadFromFile(name, {}))
            state.SkipWithError("file rejected");
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_LoadFromFile)->Args({99, 99})->Args({255, 255})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
