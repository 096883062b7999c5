// SPDX-License-Identifier: GPL-2.0-or-later
#include "ProgDocument.h"

#include "Errors.h"
#include "ProgCommands.h"

// ---------------------------------------------------------------- properties

TDocProperties TDocProperties::Of(const TProgSetHeader &Header)
{
    return {Header.Version, Header.Day, Header.Month, Header.Year(), Header.Comment()};
}

void TDocProperties::StoreInto(TProgSetHeader &Header) const
{
    Header.Day = Day;
    Header.Month = Month;
    Header.SetYear(Year);
    Header.Version = Version;
    Header.SetComment(Comment);
}

// ---------------------------------------------------------------- document

TProgDocument::TProgDocument(QObject *parent) : QObject(parent), FProgList(std::make_unique<TProgList>())
{
    connect(&FUndoStack, &QUndoStack::cleanChanged, this, [this](bool Clean) { emit ModifiedChanged(!Clean); });
}

TProgDocument::~TProgDocument()
{
    // The commands refer to the set: they go first.
    FUndoStack.clear();
}

void TProgDocument::StartHistory()
{
    FUndoStack.clear(); // clean again: tells ModifiedChanged itself
    emit Reset();
}

void TProgDocument::NewDocument(const QDate &Today)
{
    FProgList->NewDocument(Today);
    StartHistory();
}

bool TProgDocument::Load(const QString &AFileName, const TWarningHandler &Warn)
{
    if (!FProgList->LoadFromFile(AFileName, Warn))
        return false;
    FFileName = AFileName;
    StartHistory();
    return true;
}

bool TProgDocument::Import(const QString &AFileName, const TWarningHandler &Warn)
{
    if (!FProgList->ImportHeader(AFileName, Warn))
        return false;
    StartHistory();
    FUndoStack.resetClean();
    return true;
}

void TProgDocument::Save(const QString &AFileName)
{
    FProgList->SaveToFile(AFileName);
    FFileName = AFileName;
    FUndoStack.setClean();
}

std::unique_ptr<TProg> TProgDocument::NewProg() const
{
    return std::make_unique<TProg>(NewProgSteps, NewProgHint(checkedAdd(FProgList->Count(), 1)));
}

void TProgDocument::CheckProg(int Index) const
{
    if (Index < 0 || Index >= FProgList->Count())
        throw EListError(Index);
}

void TProgDocument::CheckStep(int Prog, int Index) const
{
    CheckProg(Prog);
    if (Index < 0 || Index >= FProgList->Progs(Prog)->StepCount())
        throw ERangeError();
}

// ---------------------------------------------------------------- edits

void TProgDocument::InsertProgs(int Index, std::vector<std::unique_ptr<TProg>> Progs, const QString &Text)
{
    if (Index < 0 || Index > FProgList->Count())
        throw EListError(Index);
    if (Progs.empty())
        return;
    FUndoStack.push(new TInsertProgsCommand(*this, Index, std::move(Progs), Text));
}

void TProgDocument::RemoveProgs(int Index, int Count, const QString &Text)
{
    if (Count <= 0)
        return;
    CheckProg(Index);
    CheckProg(checkedAdd(Index, Count - 1));
    FUndoStack.push(new TRemoveProgsCommand(*this, Index, Count, Text));
}

void TProgDocument::MoveProg(int From, int To)
{
    CheckProg(From);
    CheckProg(To);
    if (From != To)
        FUndoStack.push(new TMoveProgCommand(*this, From, To));
}

void TProgDocument::RenameProg(int Index, const QByteArray &Hint, int Session)
{
    CheckProg(Index);
    FUndoStack.push(new TRenameProgCommand(*this, Index, Hint, Session));
}

void TProgDocument::InsertSteps(int Prog, int Index, const std::vector<uint8_t> &Steps, const QString &Text)
{
    CheckProg(Prog);
    if (Index < 0 || Index > FProgList->Progs(Prog)->StepCount())
        throw ERangeError();
    if (Steps.empty())
        return;
    FUndoStack.push(new TInsertStepsCommand(*this, Prog, Index, Steps, Text));
}

void TProgDocument::RemoveSteps(int Prog, int Index, int Count, const QString &Text)
{
    if (Count <= 0)
        return;
    CheckStep(Prog, Index);
    CheckStep(Prog, checkedAdd(Index, Count - 1));
    FUndoStack.push(new TRemoveStepsCommand(*this, Prog, Index, Count, Text));
}

void TProgDocument::MoveStep(int Prog, int From, int To)
{
    CheckStep(Prog, From);
    CheckStep(Prog, To);
    if (From != To)
        FUndoStack.push(new TMoveStepCommand(*this, Prog, From, To));
}

void TProgDocument::CycleChannel(int Prog, int Step, int Channel)
{
    CheckStep(Prog, Step);
    if (Channel < 1 || Channel > ChannelCount)
        throw ERangeError();
    FUndoStack.push(new TCycleChannelCommand(*this, Prog, Step, Channel));
}

void TProgDocument::SetProperties(const TDocProperties &Value)
{
    FUndoStack.push(new TSetPropertiesCommand(*this, Value));
}
