// SPDX-License-Identifier: GPL-2.0-or-later
// The header-file reader on the headers of the largest sets: the editor's
// 99 x 99 and the file format's 255 x 255; and on crafted headers at the
// reader's size limit (16 MB), each of which must be answered, read or
// refused, within half a second.

#include "TestSets.h"

#include "Format.h"
#include "Strings.h"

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

namespace {

constexpr qsizetype Limit = qsizetype(16) * 1024 * 1024;

QByteArray CreatedBy() { return Format(Str::GenCreatedBy, {Str::AppTitle}).toUtf8() + "\r\n"; }

// Piece repeated after Head until the file is as large as the reader takes.
QByteArray Fill(QByteArray Head, const QByteArray &Piece, const QByteArray &Tail = QByteArray())
{
    const qsizetype room = Limit - Head.size() - Tail.size();
    Head.reserve(Limit);
    for (qsizetype n = room / Piece.size(); n > 0; --n)
        Head += Piece;
    return Head + Tail;
}

// A valid header: one short program, the arrays after Gap.
QByteArray Arrays()
{
    return "const unsigned char progLength[1] PROGMEM =\r\n{\r\n  2\r\n};\r\n\r\n"
           "const unsigned char progSteps[2] PROGMEM =\r\n{\r\n  0x80,0x0F  // Один\r\n};\r\n";
}

QByteArray Crafted(int Shape)
{
    const QByteArray version = QStringLiteral("// Версия: 3; 05.11.2019\r\n").toUtf8();
    switch (Shape) {
    case 0: // created-by lines only
        return Fill({}, CreatedBy());
    case 1: // eight created-by lines, then empty lines
        return Fill(CreatedBy().repeated(8), "\r\n");
    case 2: // many created-by lines, each with its version line, and empty lines
        return Fill({}, CreatedBy() + version + "\r\n" + QByteArray("\r\n").repeated(2000));
    case 3: // version lines without the empty line after them
        return Fill(CreatedBy().repeated(8), version);
    case 4: // very long lines: a comment and an open array of one line each
        return Fill(CreatedBy().repeated(8) + "// " + QByteArray(Limit / 2, 'x') + "\r\n" + version + "\r\n{",
                    "1,");
    case 5: // millions of empty lines between the version line and a valid set
        return Fill(CreatedBy() + version + "\r\n", "\n", Arrays());
    case 6: // one huge steps array
        return Fill(CreatedBy().repeated(8) + version + "\r\nconst unsigned char progLength[1] PROGMEM =\r\n{\r\n"
                        "  2\r\n};\r\n\r\nconst unsigned char progSteps[2] PROGMEM =\r\n{\r\n  ",
                    "0x80,", "\r\n};\r\n");
    default: // eight created-by lines, each before the same huge open array
        return Fill((CreatedBy() + version + "\r\n").repeated(8) + "{\r\n", "  0x01,0x02,0x03\r\n");
    }
}

const char *const ShapeNames[] = {"created-by lines",
                                  "8 created-by, empty lines",
                                  "created-by and version lines",
                                  "version lines",
                                  "very long lines",
                                  "empty lines, valid",
                                  "huge steps array",
                                  "8 tries, one open array"};

} // namespace

static void BM_CraftedHeader(benchmark::State &state)
{
    const QByteArray header = Crafted(int(state.range(0)));
    state.SetLabel(ShapeNames[state.range(0)]);
    QString why;
    for (auto _ : state) {
        std::optional<TImportedSet> set = ReadHeaderText(header, why);
        benchmark::DoNotOptimize(set);
        if (state.range(0) == 5 && !set)
            state.SkipWithError("the valid header was refused");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * header.size());
}
BENCHMARK(BM_CraftedHeader)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
