// SPDX-License-Identifier: GPL-2.0-or-later
// The header-file reader on the headers of the largest sets: the editor's
// 99 x 99 and the file format's 255 x 255.

#include "TestSets.h"

#include <benchmark/benchmark.h>

static void BM_ReadHeaderText(benchmark::State &state)
{
    TProgList list;
    FillSet(list, int(state.range(0)), int(state.range(1)));
    const QByteArray header = list.GenSrcFileBytes();
    QString why;
    for (auto _ : state) {
        std::optional<TImportedSet> set = ReadHeaderText(header, why);
        if (!set)
            state.SkipWithError("header refused");
        benchmark::DoNotOptimize(set);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * header.size());
}
BENCHMARK(BM_ReadHeaderText)->Args({99, 99})->Args({255, 255})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
