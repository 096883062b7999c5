// SPDX-License-Identifier: GPL-2.0-or-later
// Scrolling the preview of the editor's largest set (99 x 99, a picture of
// 9696 x 1818) in its window of 635 x 566, each step until the picture is
// painted again: a wheel notch (three lines) and a page, across and down,
// and a repaint of the whole visible part. Runs the real preview window on
// the offscreen platform; the player draws only what each paint exposes.

#include "Application.h"
#include "Dialogs.h"
#include "OffscreenMain.h"
#include "PaintCounter.h"
#include "TestSets.h"
#include "UfrmPreview.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <benchmark/benchmark.h>

namespace {

struct TBenchPreview {
    TProgList List;
    TfrmPreview Form{TQtDialogs::Instance(), nullptr};
    QScrollArea *Scroll = nullptr;
    QWidget *PaintBox = nullptr;

    TBenchPreview()
    {
        FillSet(List, 99, 99);
        Form.Prepare(List);
        Form.show();
        if (!QTest::qWaitForWindowExposed(&Form))
            qFatal("preview not exposed");
        Scroll = Form.findChild<QScrollArea *>(QStringLiteral("ScrollBox1"));
        PaintBox = Form.findChild<QWidget *>(QStringLiteral("PaintBox1"));
    }
};

// range(0): 0 across, 1 down; range(1): 0 a wheel notch, 1 a page.
void BM_PreviewScroll(benchmark::State &state)
{
    TBenchPreview p;
    QScrollBar *bar = state.range(0) ? p.Scroll->verticalScrollBar() : p.Scroll->horizontalScrollBar();
    const int step = state.range(1) ? bar->pageStep() : 3 * bar->singleStep();
    TPaintCounter paints(p.PaintBox);
    for (auto _ : state) {
        const int before = paints.Count;
        bar->setValue(bar->value() + step > bar->maximum() ? 0 : bar->value() + step);
        WaitForPaint({{&paints, before}});
    }
    state.counters["pixels"] = double(step);
}
BENCHMARK(BM_PreviewScroll)
    ->ArgNames({"down", "page"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// The whole visible part at once (the window uncovered), scrolled to the middle.
void BM_PreviewRepaintMiddle(benchmark::State &state)
{
    TBenchPreview p;
    p.Scroll->horizontalScrollBar()->setValue(p.Scroll->horizontalScrollBar()->maximum() / 2);
    p.Scroll->verticalScrollBar()->setValue(p.Scroll->verticalScrollBar()->maximum() / 2);
    TPaintCounter paints(p.PaintBox);
    for (auto _ : state) {
        const int before = paints.Count;
        p.PaintBox->update(); // only its visible part is painted
        WaitForPaint({{&paints, before}});
    }
}
BENCHMARK(BM_PreviewRepaintMiddle)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunOffscreenBenchmarks<TApplication>(argc, argv);
}
