// SPDX-License-Identifier: GPL-2.0-or-later
// The firmware search on 16 MB images: random bytes, the shapes that give
// the most candidates (every byte a length, every byte a length and a step
// state), an erased flash, random bytes as Intel HEX, and a 32-bit
// target's image with a 40-program set its literal pool points at. The
// search must stay linear: bench/recover_vs_sha256.sh compares it with
// sha256sum.

#include "FirmwareFiles.h"
#include "FirmwareFinder.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Size = 16 * 1024 * 1024;

QByteArray Image(int Shape)
{
    using namespace firmware_files;
    switch (Shape) {
    case 0:
        return Foreign(Size, 1);
    case 1:
        return QByteArray(Size, '\x01');
    case 2:
        return QByteArray(Size, '\x10');
    case 3:
        return QByteArray(Size, '\xFF');
    case 4:
        return MakeHex(Foreign(Size, 2), 0);
    default: {
        TWideLayout w;
        const TSetArrays set = EditedSet(SomeLengths(40, 3), 4);
        w.Objects = {Foreign(20, 5), set.Lengths, set.Steps, Foreign(30, 6)};
        w.CodeBefore = Size / 2;
        w.CodeAfter = Size / 2;
        return MakeWideImage(w).Bytes;
    }
    }
}

} // namespace

static void BM_SearchFirmware(benchmark::State &state)
{
    const QByteArray image = Image(int(state.range(0)));
    for (auto _ : state) {
        TFirmwareSearch found = SearchFirmware(image);
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * image.size());
}
BENCHMARK(BM_SearchFirmware)
    ->ArgName("random/ones/0x10/erased/hex/set32")
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_MAIN();
