// SPDX-License-Identifier: GPL-2.0-or-later
// Windows-1251 conversion: a program name as every painted name cell and
// every rename converts it, and a whole generated pane as "Сохранить код"
// writes it; beside them the converter of the run time's codec opened per
// call, as names were converted before the table.

#include "Ansi.h"
#include "TestSets.h"
#include "Progs.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <benchmark/benchmark.h>

static const QString Name = QString(28, QChar(0x0416));

static void BM_FromAnsiName(benchmark::State &state)
{
    const QByteArray bytes = ToAnsi(Name);
    for (auto _ : state)
        benchmark::DoNotOptimize(FromAnsi(bytes));
}
BENCHMARK(BM_FromAnsiName);

static void BM_FromAnsiNameCodecPerCall(benchmark::State &state)
{
    const QByteArray bytes = ToAnsi(Name);
    for (auto _ : state) {
        QStringDecoder decoder("windows-1251");
        benchmark::DoNotOptimize(decoder.decode(bytes));
    }
}
BENCHMARK(BM_FromAnsiNameCodecPerCall);

static void BM_ToAnsiName(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ToAnsi(Name, TProgList::HintMax));
}
BENCHMARK(BM_ToAnsiName);

static void BM_ToAnsiNameCodecPerCall(benchmark::State &state)
{
    for (auto _ : state) {
        QStringEncoder encoder("windows-1251");
        benchmark::DoNotOptimize(QByteArray(encoder.encode(Name)));
    }
}
BENCHMARK(BM_ToAnsiNameCodecPerCall);

// The pane of the largest set, composed and converted whole.
static void BM_SourceTextBytes(benchmark::State &state)
{
    TProgList list;
    FillSet(list, int(state.range(0)), int(state.range(1)));
    QStringList lines;
    list.GenSrc(lines);
    const QString pane = HeaderFileText(lines).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (auto _ : state)
        benchmark::DoNotOptimize(SourceTextBytes(pane));
    state.SetBytesProcessed(state.iterations() * pane.size());
}
BENCHMARK(BM_SourceTextBytes)->Args({99, 99})->Args({255, 255})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
