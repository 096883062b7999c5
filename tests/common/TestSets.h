// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Program sets for the tests and benchmarks, built one way everywhere:
// name the programs and their steps, or ask for a large varied set.

#include "Ansi.h"
#include "Progs.h"

#include <QDate>
#include <QStringList>

#include <cstdint>
#include <vector>

// One program: its name as document bytes and its step bytes. A name given
// as text (a literal or a QString) goes through the code page as the editor's
// would; a QByteArray is taken as the raw bytes.
struct TProgDef {
    TProgDef(const char *Name, std::vector<uint8_t> ASteps = {})
        : TProgDef(QString::fromUtf8(Name), std::move(ASteps))
    {
    }
    TProgDef(const QString &Name, std::vector<uint8_t> ASteps = {}) : Hint(ToAnsi(Name)), Steps(std::move(ASteps))
    {
    }
    TProgDef(QByteArray AHint, std::vector<uint8_t> ASteps = {}) : Hint(std::move(AHint)), Steps(std::move(ASteps))
    {
    }
    bool operator==(const TProgDef &) const = default;

    QByteArray Hint;
    std::vector<uint8_t> Steps;
};

inline std::unique_ptr<TProg> MakeProg(const TProgDef &Def)
{
    auto prog = std::make_unique<TProg>(int(Def.Steps.size()), Def.Hint);
    prog->SetStepBytes(Def.Steps);
    return prog;
}

// The set then holds exactly these programs; the header stays as it was.
inline void SetProgs(TProgList &List, const std::vector<TProgDef> &Progs)
{
    List.Clear();
    for (const TProgDef &def : Progs)
        List.Add(MakeProg(def));
}

// Programs named "p" with these steps, where only the steps matter.
inline void SetSteps(TProgList &List, const std::vector<std::vector<uint8_t>> &Steps)
{
    std::vector<TProgDef> progs;
    for (const auto &steps : Steps)
        progs.emplace_back("p", steps);
    SetProgs(List, progs);
}

// What the set holds, comparable with what a test gave SetProgs.
inline std::vector<TProgDef> ProgsOf(const TProgList &List)
{
    std::vector<TProgDef> out;
    for (int k = 0; k < List.Count(); ++k)
        out.emplace_back(List.Progs(k)->Hint(), List.Progs(k)->StepBytes());
    return out;
}

// The names of the programs as the user reads them.
inline QStringList Names(const TProgList &List)
{
    QStringList out;
    for (int k = 0; k < List.Count(); ++k)
        out << FromAnsi(List.Progs(k)->Hint());
    return out;
}

// A new document of Progs programs of Steps steps: every name 28 Cyrillic
// letters, the step bytes varied so that no run of them repeats.
inline void FillSet(TProgList &List, int Progs, int Steps, const QDate &Date = QDate(2026, 12, 15))
{
    List.NewDocument(Date);
    List.Clear();
    for (int k = 0; k < Progs; ++k) {
        std::vector<uint8_t> steps(size_t(Steps), 0);
        for (int i = 0; i < Steps; ++i)
            steps[size_t(i)] = uint8_t(k * 31 + i * 7);
        List.Add(MakeProg({QString(TProgList::HintMax, QChar(0x0416)), steps}));
    }
}

// A .qir file of a new document dated Date that holds these programs.
inline QString WriteSet(const QString &FileName, const std::vector<TProgDef> &Progs,
                        const QDate &Date = QDate(2024, 5, 17))
{
    TProgList list;
    list.NewDocument(Date);
    SetProgs(list, Progs);
    list.SaveToFile(FileName);
    return FileName;
}

// Programs "P1", "P2", ... of the given step counts, every step of program
// k holding the byte k.
inline std::vector<TProgDef> NumberedProgs(const std::vector<int> &StepCounts)
{
    std::vector<TProgDef> progs;
    for (size_t k = 0; k < StepCounts.size(); ++k)
        progs.emplace_back(QByteArray("P") + QByteArray::number(qsizetype(k + 1)),
                           std::vector<uint8_t>(size_t(StepCounts[k]), uint8_t(k + 1)));
    return progs;
}

// Step bytes written as a byte string.
inline std::vector<uint8_t> StepsOf(const QByteArray &Bytes)
{
    return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
}

// Programs of these names, each of StepCount zero steps.
inline std::vector<TProgDef> ProgsNamed(const QStringList &ProgNames, int StepCount)
{
    std::vector<TProgDef> progs;
    for (const QString &name : ProgNames)
        progs.emplace_back(name, std::vector<uint8_t>(size_t(StepCount), 0));
    return progs;
}
