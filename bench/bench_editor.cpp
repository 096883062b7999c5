// The interactions people repeat in the editor, each until the screen shows
// the result: a Ctrl+click on a channel of a 99-step program until its cell
// is repainted, selecting another program of a 99 x 99 set until both grids
// are repainted, and undoing and redoing a Ctrl+click and a deleted program.
// Runs the real main window on the offscreen platform.

#include "Application.h"
#include "Ansi.h"
#include "DrawGrid.h"
#include "OffscreenMain.h"
#include "PaintCounter.h"
#include "Progs.h"
#include "TestHelpers.h"
#include "TestSets.h"
#include "UfrmMain.h"

#include <QTemporaryDir>
#include <QtTest>

#include <benchmark/benchmark.h>

namespace {

struct TBenchEditor {
    QTemporaryDir Dir;
    TfrmMain Form;

    TBenchEditor()
    {
        TProgList list;
        FillSet(list, 99, 99);
        const QString name = Dir.filePath(QStringLiteral("big.qir"));
        list.SaveToFile(name);
        Form.FileDoLoad(name);
        Form.show();
        if (!ActivateWindow(&Form)) // for the keys of Undo and Redo
            qFatal("window not active");
        QCoreApplication::processEvents();
    }
    TDrawGrid *Grid(const char *Name) { return Form.findChild<TDrawGrid *>(QLatin1String(Name)); }
};

} // namespace

static void BM_CtrlClickChannel(benchmark::State &state)
{
    TBenchEditor ed;
    TDrawGrid *steps = ed.Grid("dgSteps");
    TPaintCounter painted(steps->viewport());
    const QPoint pos = steps->CellRect(2, 3).center();
    for (auto _ : state) {
        const int before = painted.Count;
        QTest::mouseClick(steps->viewport(), Qt::LeftButton, Qt::ControlModifier, pos);
        WaitForPaint({{&painted, before}});
    }
}
BENCHMARK(BM_CtrlClickChannel)->Unit(benchmark::kMicrosecond);

static void BM_SelectProgram(benchmark::State &state)
{
    TBenchEditor ed;
    TDrawGrid *progs = ed.Grid("dgProgs");
    TDrawGrid *steps = ed.Grid("dgSteps");
    TPaintCounter progsPainted(progs->viewport());
    TPaintCounter stepsPainted(steps->viewport());
    int row = 1;
    for (auto _ : state) {
        row = row == 1 ? 2 : 1;
        const int p = progsPainted.Count, s = stepsPainted.Count;
        QTest::mouseClick(progs->viewport(), Qt::LeftButton, {}, progs->CellRect(1, row).center());
        WaitForPaint({{&progsPainted, p}, {&stepsPainted, s}});
    }
}
BENCHMARK(BM_SelectProgram)->Unit(benchmark::kMicrosecond);

// Undo and redo by their keys, each until the grids have been repainted.
static void UndoRedo(benchmark::State &state, const std::function<void(TBenchEditor &)> &Edit)
{
    TBenchEditor ed;
    TDrawGrid *steps = ed.Grid("dgSteps");
    TPaintCounter stepsPainted(steps->viewport());
    Edit(ed);
    QCoreApplication::processEvents();
    steps->setFocus();
    bool undo = true;
    for (auto _ : state) {
        const int s = stepsPainted.Count;
        QTest::keyClick(steps, Qt::Key_Z, undo ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        WaitForPaint({{&stepsPainted, s}});
        undo = !undo;
    }
}

static void BM_UndoRedoCtrlClick(benchmark::State &state)
{
    UndoRedo(state, [](TBenchEditor &ed) {
        TDrawGrid *steps = ed.Grid("dgSteps");
        QTest::mouseClick(steps->viewport(), Qt::LeftButton, Qt::ControlModifier, steps->CellRect(2, 3).center());
    });
}
BENCHMARK(BM_UndoRedoCtrlClick)->Unit(benchmark::kMicrosecond);

static void BM_UndoRedoDeleteProgram(benchmark::State &state)
{
    UndoRedo(state, [](TBenchEditor &ed) {
        TDrawGrid *progs = ed.Grid("dgProgs");
        QTest::mouseClick(progs->viewport(), Qt::LeftButton, {}, progs->CellRect(1, 2).center());
        QTest::mouseClick(ed.Form.findChild<QWidget *>(QStringLiteral("btnDelProg")), Qt::LeftButton);
    });
}
BENCHMARK(BM_UndoRedoDeleteProgram)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return RunOffscreenBenchmarks<TApplication>(argc, argv);
}
