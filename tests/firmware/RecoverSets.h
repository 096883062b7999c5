// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Sets for the firmware recovery tests: step bytes drawn from the three
// channel states (what a shape search finds), and the limits of the editor.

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

inline std::vector<int> SomeLengths(int count, unsigned seed)
{
    std::vector<int> out;
    for (int k = 0; k < count; ++k) {
        seed = seed * 1103515245u + 12345u;
        out.push_back(1 + int((seed >> 16) % 40));
    }
    return out;
}

// The two arrays of a set, as the header declares them.
struct TArrays {
    QByteArray Lengths;
    QByteArray Steps;
    bool operator==(const TArrays &) const = default;
};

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
