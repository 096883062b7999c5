// SPDX-License-Identifier: GPL-2.0-or-later
#include "ProgCommands.h"

#include "Errors.h"
#include "Strings.h"

#include <algorithm>

namespace {

// Merge key of the renames; the other commands never merge.
constexpr int RenameCommandId = 1;

} // namespace

// ---------------------------------------------------------------- base

TProgCommand::TProgCommand(TProgDocument &Doc, const QString &Text) : FDoc(Doc) { setText(Text); }

void TProgCommand::PutProgs(int Index, std::vector<std::unique_ptr<TProg>> &Progs)
{
    const int count = int(Progs.size());
    for (int k = 0; k < count; ++k)
        List().Insert(Index + k, std::move(Progs[size_t(k)]));
    Progs.clear();
    emit FDoc.ProgsInserted(Index, count);
}

std::vector<std::unique_ptr<TProg>> TProgCommand::TakeProgs(int Index, int Count)
{
    std::vector<std::unique_ptr<TProg>> progs;
    progs.reserve(size_t(Count));
    for (int k = 0; k < Count; ++k)
        progs.push_back(List().Take(Index));
    emit FDoc.ProgsRemoved(Index, Count);
    return progs;
}

void TProgCommand::ExchangeProgs(int From, int To)
{
    List().Exchange(From, To);
    emit FDoc.ProgsMoved(From, To);
}

void TProgCommand::PutSteps(int AProg, int Index, const std::vector<uint8_t> &Steps)
{
    std::vector<uint8_t> bytes = Prog(AProg).StepBytes();
    bytes.insert(bytes.begin() + Index, Steps.begin(), Steps.end());
    Prog(AProg).SetStepBytes(std::move(bytes));
    emit FDoc.StepsChanged(AProg);
}

std::vector<uint8_t> TProgCommand::TakeSteps(int AProg, int Index, int Count)
{
    std::vector<uint8_t> bytes = Prog(AProg).StepBytes();
    std::vector<uint8_t> taken(bytes.begin() + Index, bytes.begin() + Index + Count);
    bytes.erase(bytes.begin() + Index, bytes.begin() + Index + Count);
    Prog(AProg).SetStepBytes(std::move(bytes));
    emit FDoc.StepsChanged(AProg);
    return taken;
}

void TProgCommand::ExchangeSteps(int AProg, int From, int To)
{
    Prog(AProg).Exchange(From, To);
    emit FDoc.StepsChanged(AProg);
}

void TProgCommand::SetStep(int AProg, int Index, uint8_t Value)
{
    Prog(AProg).SetSteps(Index, Value);
    emit FDoc.StepsChanged(AProg);
}

void TProgCommand::SetHint(int AProg, const QByteArray &Hint)
{
    Prog(AProg).SetHint(Hint);
    emit FDoc.ProgRenamed(AProg);
}

void TProgCommand::SetProperties(const TDocProperties &Value)
{
    Value.StoreInto(List().ProgSetHeader());
    emit FDoc.HeaderChanged();
}

void TProgCommand::Show(int AProg, int Step, int Channel)
{
    const int prog = std::clamp(AProg, 0, List().Count() - 1);
    if (prog < 0)
        return;
    if (Step >= 0)
        Step = std::clamp(Step, 0, std::max(Prog(prog).StepCount() - 1, 0));
    emit FDoc.ShowPosition(prog, Step, Channel);
}

// ---------------------------------------------------------------- programs

TInsertProgsCommand::TInsertProgsCommand(TProgDocument &Doc, int Index, std::vector<std::unique_ptr<TProg>> Progs,
                                         const QString &Text)
    : TProgCommand(Doc, Text.isEmpty() ? (Progs.size() == 1 ? Str::EditInsertProg : Str::EditInsertProgs) : Text),
      FIndex(Index), FCount(int(Progs.size())), FProgs(std::move(Progs))
{
}

void TInsertProgsCommand::redo()
{
    PutProgs(FIndex, FProgs);
    Show(FIndex);
}

void TInsertProgsCommand::undo()
{
    FProgs = TakeProgs(FIndex, FCount);
    Show(FIndex);
}

TRemoveProgsCommand::TRemoveProgsCommand(TProgDocument &Doc, int Index, int Count, const QString &Text)
    : TProgCommand(Doc, Text.isEmpty() ? (Count == 1 ? Str::EditDeleteProg : Str::EditDeleteProgs) : Text),
      FIndex(Index), FCount(Count)
{
}

void TRemoveProgsCommand::redo()
{
    FProgs = TakeProgs(FIndex, FCount);
    Show(FIndex);
}

void TRemoveProgsCommand::undo()
{
    PutProgs(FIndex, FProgs);
    Show(FIndex);
}

TMoveProgCommand::TMoveProgCommand(TProgDocument &Doc, int From, int To)
    : TProgCommand(Doc, Str::EditMoveProg), FFrom(From), FTo(To)
{
}

void TMoveProgCommand::redo()
{
    ExchangeProgs(FFrom, FTo);
    Show(FTo);
}

void TMoveProgCommand::undo()
{
    ExchangeProgs(FTo, FFrom);
    Show(FFrom);
}

TRenameProgCommand::TRenameProgCommand(TProgDocument &Doc, int Index, const QByteArray &Hint, int Session)
    : TProgCommand(Doc, Str::EditRenameProg), FIndex(Index), FSession(Session), FOld(Prog(Index).Hint()), FNew(Hint)
{
}

void TRenameProgCommand::redo()
{
    SetHint(FIndex, FNew);
    Show(FIndex);
}

void TRenameProgCommand::undo()
{
    SetHint(FIndex, FOld);
    Show(FIndex);
}

int TRenameProgCommand::id() const { return RenameCommandId; }

bool TRenameProgCommand::mergeWith(const QUndoCommand *Other)
{
    // Every change while one editor is open is one rename.
    const auto *other = static_cast<const TRenameProgCommand *>(Other);
    if (other->FSession != FSession || other->FIndex != FIndex)
        return false;
    FNew = other->FNew;
    return true;
}

// ---------------------------------------------------------------- steps

TInsertStepsCommand::TInsertStepsCommand(TProgDocument &Doc, int AProg, int Index, std::vector<uint8_t> Steps,
                                         const QString &Text)
    : TProgCommand(Doc, Text.isEmpty() ? (Steps.size() == 1 ? Str::EditInsertStep : Str::EditInsertSteps) : Text),
      FProg(AProg), FIndex(Index), FSteps(std::move(Steps))
{
}

void TInsertStepsCommand::redo()
{
    PutSteps(FProg, FIndex, FSteps);
    Show(FProg, FIndex);
}

void TInsertStepsCommand::undo()
{
    TakeSteps(FProg, FIndex, int(FSteps.size()));
    Show(FProg, FIndex);
}

TRemoveStepsCommand::TRemoveStepsCommand(TProgDocument &Doc, int AProg, int Index, int Count, const QString &Text)
    : TProgCommand(Doc, Text.isEmpty() ? (Count == 1 ? Str::EditDeleteStep : Str::EditDeleteSteps) : Text),
      FProg(AProg), FIndex(Index), FCount(Count)
{
}

void TRemoveStepsCommand::redo()
{
    FSteps = TakeSteps(FProg, FIndex, FCount);
    Show(FProg, FIndex);
}

void TRemoveStepsCommand::undo()
{
    PutSteps(FProg, FIndex, FSteps);
    FSteps = {};
    Show(FProg, FIndex);
}

TMoveStepCommand::TMoveStepCommand(TProgDocument &Doc, int AProg, int From, int To)
    : TProgCommand(Doc, Str::EditMoveStep), FProg(AProg), FFrom(From), FTo(To)
{
}

void TMoveStepCommand::redo()
{
    ExchangeSteps(FProg, FFrom, FTo);
    Show(FProg, FTo);
}

void TMoveStepCommand::undo()
{
    ExchangeSteps(FProg, FTo, FFrom);
    Show(FProg, FFrom);
}

TCycleChannelCommand::TCycleChannelCommand(TProgDocument &Doc, int AProg, int Step, int Channel)
    : TProgCommand(Doc, Str::EditCycleChannel), FProg(AProg), FStep(Step), FChannel(Channel),
      FOld(Prog(AProg).Steps(Step))
{
}

void TCycleChannelCommand::redo()
{
    SetStep(FProg, FStep, ::CycleChannel(FOld, FChannel));
    Show(FProg, FStep, FChannel);
}

void TCycleChannelCommand::undo()
{
    SetStep(FProg, FStep, FOld);
    Show(FProg, FStep, FChannel);
}

// ---------------------------------------------------------------- header

TSetPropertiesCommand::TSetPropertiesCommand(TProgDocument &Doc, const TDocProperties &Value)
    : TProgCommand(Doc, Str::EditProperties), FOld(TDocProperties::Of(Doc.ProgList().ProgSetHeader())), FNew(Value)
{
}

void TSetPropertiesCommand::redo() { SetProperties(FNew); }

void TSetPropertiesCommand::undo() { SetProperties(FOld); }
