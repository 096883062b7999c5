// What the edit history costs: the heap that 10,000 edits keep on the undo
// stack of a 99 x 99 document (each command holds only what it changed),
// and undoing and redoing all of them.

#include "ProgDocument.h"
#include "TestSets.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

constexpr int Edits = 10000;

size_t HeapInUse() { return mallinfo2().uordblks; }

// Edits of every kind the grids make, cycling through the set.
void Edit(TProgDocument &Doc, int I)
{
    const int p = I % 99;
    const int steps = Doc.ProgList().Progs(p)->StepCount();
    switch (I % 6) {
    case 0:
    case 1:
        Doc.CycleChannel(p, I % steps, 1 + I % 4);
        break;
    case 2:
        Doc.InsertSteps(p, I % steps, {0});
        break;
    case 3:
        Doc.RemoveSteps(p, I % steps, 1);
        break;
    case 4:
        Doc.MoveSteps(p, 3, 1, 4);
        break;
    default:
        Doc.RenameProg(p, QByteArray::number(I), I);
        break;
    }
}

void FillDocument(TProgDocument &Doc)
{
    QTemporaryDir dir;
    TProgList list;
    FillSet(list, 99, 99);
    const QString name = dir.filePath(QStringLiteral("big.qir"));
    list.SaveToFile(name);
    if (!Doc.Load(name, {}))
        qFatal("set not loaded");
}

} // namespace

static void BM_HistoryOf10000Edits(benchmark::State &state)
{
    size_t bytes = 0;
    for (auto _ : state) {
        TProgDocument doc;
        FillDocument(doc);
        const size_t before = HeapInUse();
        for (int i = 0; i < Edits; ++i)
            Edit(doc, i);
        bytes = HeapInUse() - before;
        benchmark::DoNotOptimize(doc.UndoStack().count());
    }
    state.counters["heap_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["bytes_per_edit"] = double(bytes) / Edits;
}
BENCHMARK(BM_HistoryOf10000Edits)->Unit(benchmark::kMillisecond);

static void BM_UndoRedoAll10000(benchmark::State &state)
{
    TProgDocument doc;
    FillDocument(doc);
    for (int i = 0; i < Edits; ++i)
        Edit(doc, i);
    for (auto _ : state) {
        doc.UndoStack().setIndex(0);
        doc.UndoStack().setIndex(Edits);
    }
}
BENCHMARK(BM_UndoRedoAll10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
