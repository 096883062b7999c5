// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Sets for the board tests as documents: step bytes drawn from the three
// channel states, and the arrays a document makes.

#include "FirmwareFiles.h"
#include "Progs.h"

#include <QDate>

namespace recover_sets {

// A step byte of the three states per channel, from a number 0..80.
inline uint8_t StateByte(unsigned Code)
{
    uint8_t b = 0;
    for (int c = 1; c <= 4; ++c, Code /= 3) {
        if (Code % 3 == 1)
            b |= uint8_t(1u << (8 - c));
        else if (Code % 3 == 2)
            b |= uint8_t((1u << (8 - c)) | (1u << (4 - c)));
    }
    return b;
}

// Programs with the given lengths, steps from a fixed sequence of states.
inline void StateSet(TProgList &list, const std::vector<int> &lengths, unsigned seed)
{
    list.NewDocument(QDate(2026, 12, 16));
    list.Clear();
    unsigned x = seed;
    for (size_t k = 0; k < lengths.size(); ++k) {
        std::vector<uint8_t> steps;
        for (int i = 0; i < lengths[k]; ++i) {
            x = x * 1103515245u + 12345u;
            steps.push_back(StateByte((x >> 16) % 81));
        }
        auto p = std::make_unique<TProg>();
        p->SetStepBytes(steps);
        p->SetHint(QByteArray("P") + QByteArray::number(qsizetype(k)));
        list.Add(std::move(p));
    }
}

using firmware_files::SomeLengths;

// The two arrays of a set, as the header declares them.
using TArrays = firmware_files::TSetArrays;

inline TArrays ArraysOf(const TProgList &list)
{
    TArrays a;
    for (int k = 0; k < list.Count(); ++k) {
        a.Lengths.append(char(list.Progs(k)->StepCount()));
        for (uint8_t b : list.Progs(k)->StepBytes())
            a.Steps.append(char(b));
    }
    return a;
}

} // namespace recover_sets
