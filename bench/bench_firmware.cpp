// SPDX-License-Identifier: GPL-2.0-or-later
// The firmware search on 16 MB images: random bytes, the shapes that give
// the most candidates (every byte a length, every byte a length and a step
// state), an erased flash, and random bytes as Intel HEX. The search must
// stay linear: bench/recover_vs_sha256.sh compares it with sha256sum.

#include "FirmwareFiles.h"
#include "FirmwareFinder.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Size = 16 * 1024 * 1024;

QByteArray Image(int Shape)
{
    switch (Shape) {
    case 0:
        return firmware_files::Foreign(Size, 1);
    case 1:
        return QByteArray(Size, '\x01');
    case 2:
        return QByteArray(Size, '\x10');
    case 3:
        return QByteArray(Size, '\xFF');
    default:
        return firmware_files::MakeHex(firmware_files::Foreign(Size, 2), 0);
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
    ->ArgName("random/ones/0x10/erased/hex")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_MAIN();
