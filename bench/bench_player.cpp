// SPDX-License-Identifier: GPL-2.0-or-later
// Playback's cost on a 99 x 99 set: one beat at the fastest tempo (50 ms)
// until the screen shows it, and the processor time the editor spends while
// playing at the default tempo with the real timer (the "cpu_percent"
// counter: processor time over wall time, in percent of one core).
// Runs the real windows on the offscreen platform.

#include "Application.h"
#include "DrawGrid.h"
#include "PlaybackController.h"
#include "UfrmMain.h"
#include "OffscreenMain.h"
#include "PaintCounter.h"
#include "ProgDocument.h"
#include "ProgPlayer.h"
#include "TestSets.h"
#include "UfrmPlayer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct TBenchPlayer {
    QTemporaryDir Dir;
    TProgDocument Doc;
    TProgPlayer Player{Doc};
    TfrmPlayer Form{Player, nullptr};

    TBenchPlayer()
    {
        TProgList list;
        FillSet(list, 99, 99);
        const QString name = Dir.filePath(QStringLiteral("big.qir"));
        list.SaveToFile(name);
        if (!Doc.Load(name, [](const QString &m) { qFatal("%s", qPrintable(m)); }))
            qFatal("not loaded");
        Form.show();
        if (!QTest::qWaitForWindowExposed(&Form))
            qFatal("window not exposed");
        QCoreApplication::processEvents();
    }
};

} // namespace

// One beat by hand at 50 ms a step, until the step's label (and with it
// every channel that changed, in the same paint) has been painted.
static void BM_TickUntilPainted(benchmark::State &state)
{
    TBenchPlayer b;
    b.Player.SetAllProgs(true);
    b.Player.SetInterval(TProgPlayer::MinInterval);
    b.Player.SetAutoTick(false);
    b.Player.Start(50, 0);
    TPaintCounter painted(b.Form.findChild<QLabel *>(QStringLiteral("lblStep")));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const int before = painted.Count;
        b.Player.Tick();
        WaitForPaint({{&painted, before}});
    }
}
BENCHMARK(BM_TickUntilPainted)->Unit(benchmark::kMicrosecond);

// The same beat in the editor: the player window and the steps grid, whose
// mark leaves one row and enters the next (scrolling when it leaves the view).
static void BM_TickInEditorUntilPainted(benchmark::State &state)
{
    QTemporaryDir dir;
    TProgList list;
    FillSet(list, 99, 99);
    const QString name = dir.filePath(QStringLiteral("big.qir"));
    list.SaveToFile(name);
    TfrmMain form;
    form.FileDoLoad(name);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qFatal("window not exposed");
    auto *playback = form.findChild<TPlaybackController *>();
    playback->Player().SetAutoTick(false);
    playback->Play();
    playback->Player().SetInterval(TProgPlayer::MinInterval);
    auto *steps = form.findChild<TDrawGrid *>(QStringLiteral("dgSteps"));
    TPaintCounter gridPainted(steps->viewport());
    TPaintCounter labelPainted(playback->Window()->findChild<QLabel *>(QStringLiteral("lblStep")));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const int g = gridPainted.Count, l = labelPainted.Count;
        playback->Player().Tick();
        WaitForPaint({{&gridPainted, g}, {&labelPainted, l}});
    }
}
BENCHMARK(BM_TickInEditorUntilPainted)->Unit(benchmark::kMicrosecond);

// The real timer at the given tempo for a few seconds of wall time.
static void BM_PlayingCpu(benchmark::State &state)
{
    TBenchPlayer b;
    b.Player.SetAllProgs(true);
    b.Player.SetInterval(int(state.range(0)));
    const qint64 wallMs = state.range(1);
    double cpu = 0, wall = 0;
    int beats = 0;
    for (auto _ : state) {
        const int startStep = b.Player.Step();
        const int startProg = b.Player.Prog();
        QElapsedTimer clock;
        const double cpu0 = ProcessCpuSeconds();
        clock.start();
        b.Player.Start(startProg, startStep);
        QEventLoop loop; // the editor's own idle wait
        QTimer::singleShot(wallMs, &loop, &QEventLoop::quit);
        loop.exec();
        b.Player.Pause();
        cpu += ProcessCpuSeconds() - cpu0;
        wall += double(clock.elapsed()) / 1000.0;
        beats += (b.Player.Prog() - startProg) * 99 + b.Player.Step() - startStep;
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.counters["beats"] = beats;
}
BENCHMARK(BM_PlayingCpu)->Args({500, 10000})->Args({50, 5000})->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunOffscreenBenchmarks<TApplication>(argc, argv);
}
