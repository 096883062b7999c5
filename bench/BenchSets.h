#pragma once
// The sets the benchmarks work on: the editor's largest (99 x 99) and the
// file format's (255 x 255), every name 28 Cyrillic letters and the step
// bytes varied so no run of them repeats.

#include "Ansi.h"
#include "Progs.h"

inline void FillBenchSet(TProgList &list, int progs, int steps)
{
    list.NewDocument(QDate(2026, 12, 15));
    list.Clear();
    for (int k = 0; k < progs; ++k) {
        auto p = std::make_unique<TProg>(steps, ToAnsi(QString(28, QChar(0x0416))));
        for (int i = 0; i < steps; ++i)
            p->SetSteps(i, uint8_t(k * 31 + i * 7));
        list.Add(std::move(p));
    }
}
