// SPDX-License-Identifier: GPL-2.0-or-later
// The step diagram of the editor's largest set, 99 programs of 99 steps:
// recording it, recording and saving it as the preview's "save as" does,
// and one repaint of the preview window (635 x 566) from the recording;
// the same saved as SVG, as a one-page PDF and as the printed pages.
// The "bytes" counter is the size of the .emf file.

#include "DiagramPages.h"
#include "OffscreenMain.h"
#include "PictureExport.h"
#include "TestSets.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void BM_Draw(benchmark::State &state)
{
    TProgList list;
    FillSet(list, int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        list.Draw(true);
        benchmark::DoNotOptimize(list.Picture().Bytes().constData());
    }
    state.counters["bytes"] = double(list.Picture().Bytes().size());
}
BENCHMARK(BM_Draw)->Args({99, 99})->Unit(benchmark::kMillisecond);

static void BM_DrawAndSave(benchmark::State &state)
{
    TProgList list;
    FillSet(list, int(state.range(0)), int(state.range(1)));
    QTemporaryDir dir;
    const QString path = dir.filePath("diagram.emf");
    for (auto _ : state) {
        list.Draw(true);
        list.Picture().SaveToFile(path);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_DrawAndSave)->Args({99, 99})->Unit(benchmark::kMillisecond);

// The same as SVG, and as the paged PDF that printing makes: each the
// recording and its file, to be set beside BM_DrawAndSave (the SVG's target
// is at most three times the .emf's time and 2 MB).
static void BM_DrawAndSaveAs(benchmark::State &state, const char *Name)
{
    TProgList list;
    FillSet(list, int(state.range(0)), int(state.range(1)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(Name));
    for (auto _ : state) {
        list.Draw(true);
        SavePictureAs(list.Picture(), path);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK_CAPTURE(BM_DrawAndSaveAs, svg, "diagram.svg")->Args({99, 99})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawAndSaveAs, pdf, "diagram.pdf")->Args({99, 99})->Unit(benchmark::kMillisecond);

static void BM_DrawAndSavePages(benchmark::State &state)
{
    TProgList list;
    FillSet(list, int(state.range(0)), int(state.range(1)));
    QTemporaryDir dir;
    const QString path = dir.filePath("pages.pdf");
    for (auto _ : state) {
        list.Draw(true);
        SaveDiagramPages(list.Picture(), DiagramShapeOf(list), DiagramPagesTitle(path), path);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_DrawAndSavePages)->Args({99, 99})->Unit(benchmark::kMillisecond);

static void BM_PlayPreviewWindow(benchmark::State &state)
{
    TProgList list;
    FillSet(list, int(state.range(0)), int(state.range(1)));
    list.Draw(true);
    QImage window(635, 566, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&window);
        p.setClipRect(window.rect());
        list.Picture().Play(p);
    }
}
BENCHMARK(BM_PlayPreviewWindow)->Args({99, 99})->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunOffscreenBenchmarks<QGuiApplication>(argc, argv);
}
