// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// main() of the benchmarks that need Qt Gui: fonts and windows come from an
// application object on the offscreen platform, so no display is needed.

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

template <class TApp> int RunOffscreenBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
