// SPDX-License-Identifier: GPL-2.0-or-later
#include "ProgDocument.h"

#include "Errors.h"
#include "Format.h"
#include "ProgCommands.h"
#include "ProgsClipboard.h"
#include "Strings.h"

#include <algorithm>

// ---------------------------------------------------------------- properties

TDocProperties TDocProperties::Of(const TProgSetHeader &Header)
{
    // The values are positional and must keep the order of the struct's fields.
    return {Header.Version, Header.Day, Header.Month, Header.Year(), Header.Comment()};
}

// Must cover the same fields as Of(): undoing a change of properties stores back what Of() read.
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
    // The document keeps no changed flag of its own; modified simply means that the undo stack is
    // not clean.
    connect(&FUndoStack, &QUndoStack::cleanChanged, this, [this](bool Clean) { emit ModifiedChanged(!Clean); });
}

TProgDocument::~TProgDocument()
{
    // The commands refer to the set: they go first.
    FUndoStack.clear();
}

// Marking as changed drops the clean state altogether, so no undo can return to it; only
// setClean() makes a new one. If the stack is already not clean nothing is done, which keeps the
// saved state reachable by undo.
void TProgDocument::SetModified(bool Value)
{
    if (!Value)
        FUndoStack.setClean();
    else if (FUndoStack.isClean())
        FUndoStack.resetClean();
}

void TProgDocument::StartHistory()
{
    // clear() leaves an empty stack as it was, also one marked changed
    // without an edit (a name editor closed unchanged): clean it too.
    FUndoStack.clear();
    FUndoStack.setClean(); // tells ModifiedChanged itself
}

// Replaces the set by what Fill makes of it, between AboutToReset and
// Reset (also when Fill raises). A rejection is told only afterwards, so
// that no message box runs while the views are being reset.
template <class TFill> bool TProgDocument::ReplaceSet(TFill Fill, const TWarningHandler &Warn)
{
    QString warning;
    bool accepted = false;
    emit AboutToReset();
    try {
        // The handler only stores the message, and a later one replaces an earlier one.
        accepted = Fill([&warning](const QString &Message) { warning = Message; });
        // The old commands hold indexes into the old set, so they go once it is replaced. After a
        // rejection the history stays.
        if (accepted)
            StartHistory();
    } catch (...) {
        // Views that began a reset on AboutToReset must see its end even when the exception goes
        // on to the caller.
        emit Reset();
        throw;
    }
    emit Reset();
    if (!accepted && Warn && !warning.isEmpty())
        Warn(warning);
    return accepted;
}

// The filling cannot be rejected and gives no warning, so the result is ignored and the handler is
// empty.
void TProgDocument::NewDocument(const QDate &Today)
{
    ReplaceSet(
        [&](const TWarningHandler &) {
            FProgList->NewDocument(Today);
            return true;
        },
        {});
    emit FileNameChanged(FileName());
}

// The name is announced only after an accepted load, once the views have been reset. Exceptions
// from reading pass through to the caller.
bool TProgDocument::Load(const QString &AFileName, const TWarningHandler &Warn)
{
    if (!ReplaceSet([&](const TWarningHandler &W) { return FProgList->LoadFromFile(AFileName, W); }, Warn))
        return false;
    emit FileNameChanged(FileName());
    return true;
}

bool TProgDocument::Import(const QString &AFileName, const TWarningHandler &Warn)
{
    if (!ReplaceSet([&](const TWarningHandler &W) { return FProgList->ImportHeader(AFileName, W); }, Warn))
        return false;
    // ReplaceSet has just marked the new set clean, but an imported set is not saved yet, so it
    // must count as changed. Before ReplaceSet this call would be undone by StartHistory.
    FUndoStack.resetClean();
    emit FileNameChanged(FileName());
    return true;
}

// Takes over the contents of Set; ReplaceSet calls the function once, so moving out of it there is
// enough. As after an import, the result counts as changed.
void TProgDocument::Recover(TImportedSet &&Set)
{
    ReplaceSet(
        [&](const TWarningHandler &) {
            FProgList->TakeSet(std::move(Set));
            return true;
        },
        {});
    FUndoStack.resetClean();
    emit FileNameChanged(FileName());
}

// If SaveToFile raises, neither the name signal nor the clean mark follows, and the document stays
// as changed as it was.
TSaveResult TProgDocument::Save(const QString &AFileName)
{
    const TSaveResult result = FProgList->SaveToFile(AFileName);
    emit FileNameChanged(FileName());
    FUndoStack.setClean();
    return result;
}

// Only makes the program; the caller owns it and inserts it. Its hint is numbered one past the
// present count, so with 3 programs it is made for number 4.
std::unique_ptr<TProg> TProgDocument::NewProg() const
{
    return std::make_unique<TProg>(NewProgSteps, NewProgHint(checkedAdd(FProgList->Count(), 1)));
}

// For existing programs only. An insertion may also name the position after the last one, so
// InsertProgs has its own check.
void TProgDocument::CheckProg(int Index) const
{
    if (Index < 0 || Index >= FProgList->Count())
        throw EListError(Index);
}

// The program is checked first, since its step count is needed for the second check.
void TProgDocument::CheckStep(int Prog, int Index) const
{
    CheckProg(Prog);
    if (Index < 0 || Index >= FProgList->Progs(Prog)->StepCount())
        throw ERangeError();
}

// ---------------------------------------------------------------- limits

QString TProgDocument::InsertProgsRefusal(const std::vector<std::unique_ptr<TProg>> &Progs, TEditKind Kind) const
{
    // Pasted and duplicated programs are wrapped as a clip so that the clipboard's own rule
    // decides and words the refusal.
    if (Kind == TEditKind::Paste || Kind == TEditKind::Duplicate) {
        TClip clip;
        clip.Kind = TClipKind::Progs;
        for (const auto &prog : Progs)
            clip.Progs.push_back({prog->Hint(), prog->StepBytes()});
        return PasteProgsRefusal(clip, FProgList->Count(),
                                 Kind == TEditKind::Duplicate ? TClipAction::Duplicate : TClipAction::Paste);
    }
    // Added in 64 bits so that the sum cannot overflow. Reaching MaxProgs exactly is still
    // allowed.
    if (qint64(FProgList->Count()) + qint64(Progs.size()) > MaxProgs)
        return Format(Str::ProgsMaxReached, {qint64(MaxProgs)});
    return {};
}

QString TProgDocument::RemoveProgsRefusal(int Count, TEditKind Kind) const
{
    // Exactly MinProgs may remain. Count is not compared with the programs present; RemoveProgs
    // does that first.
    if (qint64(FProgList->Count()) - Count >= MinProgs)
        return {};
    return Format(Kind == TEditKind::Cut ? Str::ClipCutProgsMin : Str::ProgsMinReached, {qint64(MinProgs)});
}

QString TProgDocument::InsertStepsRefusal(int Prog, const std::vector<uint8_t> &Steps, TEditKind Kind) const
{
    CheckProg(Prog);
    const int count = FProgList->Progs(Prog)->StepCount();
    if (Kind == TEditKind::Paste || Kind == TEditKind::Duplicate) {
        TClip clip;
        // As for programs, the clipboard's rule decides, here from the steps and the program's
        // present count.
        clip.Steps = Steps;
        return PasteStepsRefusal(clip, count);
    }
    if (qint64(count) + qint64(Steps.size()) > MaxSteps)
        return Format(Str::StepsMaxReached, {qint64(MaxSteps)});
    return {};
}

// The same rule as RemoveProgsRefusal, applied to the steps of one program.
QString TProgDocument::RemoveStepsRefusal(int Prog, int Count, TEditKind Kind) const
{
    CheckProg(Prog);
    if (qint64(FProgList->Progs(Prog)->StepCount()) - Count >= MinSteps)
        return {};
    return Format(Kind == TEditKind::Cut ? Str::ClipCutStepsMin : Str::StepsMinReached, {qint64(MinSteps)});
}

// ---------------------------------------------------------------- edits

QString TProgDocument::InsertProgs(int Index, std::vector<std::unique_ptr<TProg>> Progs, TEditKind Kind)
{
    // An Index equal to the count is valid and appends.
    if (Index < 0 || Index > FProgList->Count())
        throw EListError(Index);
    if (Progs.empty())
        return {};
    if (QString refusal = InsertProgsRefusal(Progs, Kind); !refusal.isEmpty())
        return refusal;
    // push() takes ownership of the command and runs its redo() at once, so the set is changed
    // when this returns. The programs are moved only now because the refusal check above still
    // reads them.
    FUndoStack.push(new TInsertProgsCommand(*this, Index, std::move(Progs), Kind));
    return {};
}

QString TProgDocument::RemoveProgs(int Index, int Count, TEditKind Kind)
{
    // Must come before the range checks, which use Count - 1 as the offset of the last program.
    if (Count <= 0)
        return {};
    CheckProg(Index);
    // Checking both ends covers the whole block: Index 2 with Count 3 checks programs 2 and 4.
    CheckProg(checkedAdd(Index, Count - 1));
    if (QString refusal = RemoveProgsRefusal(Count, Kind); !refusal.isEmpty())
        return refusal;
    FUndoStack.push(new TRemoveProgsCommand(*this, Index, Count, Kind));
    return {};
}

// An index outside the program raises an exception, while a limit is returned as text for the
// user; an empty result means done or nothing to do.
QString TProgDocument::InsertSteps(int Prog, int Index, const std::vector<uint8_t> &Steps, TEditKind Kind)
{
    CheckProg(Prog);
    if (Index < 0 || Index > FProgList->Progs(Prog)->StepCount())
        throw ERangeError();
    if (Steps.empty())
        return {};
    if (QString refusal = InsertStepsRefusal(Prog, Steps, Kind); !refusal.isEmpty())
        return refusal;
    FUndoStack.push(new TInsertStepsCommand(*this, Prog, Index, Steps, Kind));
    return {};
}

QString TProgDocument::RemoveSteps(int Prog, int Index, int Count, TEditKind Kind)
{
    if (Count <= 0)
        return {};
    CheckStep(Prog, Index);
    // The last step of the block, so that TakeSteps never reaches past the end.
    CheckStep(Prog, checkedAdd(Index, Count - 1));
    if (QString refusal = RemoveStepsRefusal(Prog, Count, Kind); !refusal.isEmpty())
        return refusal;
    FUndoStack.push(new TRemoveStepsCommand(*this, Prog, Index, Count, Kind));
    return {};
}

// To is the block's first index after the move, so the block must fit there too: among 5 programs,
// 2 can go to 3 at most. No limit is asked, as the count stays the same.
void TProgDocument::MoveProgs(int First, int Count, int To)
{
    if (Count <= 0)
        return;
    CheckProg(First);
    CheckProg(checkedAdd(First, Count - 1));
    CheckProg(To);
    CheckProg(checkedAdd(To, Count - 1));
    // A move to the same place makes no undo entry and does not mark the document as changed.
    if (First != To)
        FUndoStack.push(new TMoveProgsCommand(*this, First, Count, To));
}

// Works like MoveProgs, within one program.
void TProgDocument::MoveSteps(int Prog, int First, int Count, int To)
{
    if (Count <= 0)
        return;
    CheckStep(Prog, First);
    CheckStep(Prog, checkedAdd(First, Count - 1));
    CheckStep(Prog, To);
    CheckStep(Prog, checkedAdd(To, Count - 1));
    if (First != To)
        FUndoStack.push(new TMoveStepsCommand(*this, Prog, First, Count, To));
}

void TProgDocument::RenameProg(int Index, const QByteArray &Hint, int Session)
{
    CheckProg(Index);
    // The command done last, the one a pushed rename could merge into. The cast gives null when it
    // is another kind of edit.
    const auto *top = FUndoStack.index() > 0 ? dynamic_cast<const TRenameProgCommand *>(
                                                   FUndoStack.command(FUndoStack.index() - 1))
                                             : nullptr;
    // Follows the stack's own rule: it does not merge into a command that stands at the clean
    // state, so a rename after a save becomes a new entry.
    const bool sameEditing = top && top->Merges(Index, Session) && FUndoStack.cleanIndex() != FUndoStack.index();
    // An unchanged hint that could not merge would leave an undo entry without effect, so the
    // document is only marked as changed. Within the same editing it is pushed and disappears into
    // the earlier rename.
    if (Hint == FProgList->Progs(Index)->Hint() && !sameEditing) {
        SetModified(true);
        return;
    }
    FUndoStack.push(new TRenameProgCommand(*this, Index, Hint, Session));
}

void TProgDocument::CycleChannel(int Prog, int Step, int Channel)
{
    CheckStep(Prog, Step);
    // Channels count from 1, unlike programs and steps.
    if (Channel < 1 || Channel > ChannelCount)
        throw ERangeError();
    FUndoStack.push(new TCycleChannelCommand(*this, Prog, Step, Channel));
}

void TProgDocument::SetProperties(const TDocProperties &Value)
{
    // The command reads the old properties in its constructor, before push() writes the new ones.
    FUndoStack.push(new TSetPropertiesCommand(*this, Value));
}

// ---------------------------------------------------------------- primitives

void TProgDocument::PutProgs(int Index, std::vector<std::unique_ptr<TProg>> &Progs)
{
    // Counted first, because Progs is empty by the time the second signal is sent.
    const int count = int(Progs.size());
    emit ProgsAboutToBeInserted(Index, count);
    for (int k = 0; k < count; ++k)
        FProgList->Insert(Index + k, std::move(Progs[size_t(k)]));
    // Only moved-from, null pointers are left; dropping them leaves the command's list truly empty
    // until it takes programs again.
    Progs.clear();
    emit ProgsInserted(Index, count);
}

std::vector<std::unique_ptr<TProg>> TProgDocument::TakeProgs(int Index, int Count)
{
    std::vector<std::unique_ptr<TProg>> progs;
    progs.reserve(size_t(Count));
    emit ProgsAboutToBeRemoved(Index, Count);
    // Always the same index, since the rest move up after each removal: taking 3 at index 2 gets
    // the former 2, 3 and 4.
    for (int k = 0; k < Count; ++k)
        progs.push_back(FProgList->Take(Index));
    emit ProgsRemoved(Index, Count);
    return progs;
}

// To counts in the list without the block. With A B C D E, First 0, Count 2 and To 3, taking out A
// B leaves C D E, and inserting at 3 gives C D E A B. Qt's beginMoveRows would name that target 5,
// so a model must convert it.
void TProgDocument::ShiftProgs(int First, int Count, int To)
{
    emit ProgsAboutToBeMoved(First, Count, To);
    std::vector<std::unique_ptr<TProg>> block;
    for (int k = 0; k < Count; ++k)
        block.push_back(FProgList->Take(First));
    for (int k = 0; k < Count; ++k)
        FProgList->Insert(To + k, std::move(block[size_t(k)]));
    emit ProgsMoved(First, Count, To);
}

// No signal is needed beforehand, as no row appears, goes or moves.
void TProgDocument::SetHint(int Prog, const QByteArray &Hint)
{
    FProgList->Progs(Prog)->SetHint(Hint);
    emit ProgRenamed(Prog);
}

void TProgDocument::PutSteps(int Prog, int Index, const std::vector<uint8_t> &Steps)
{
    TProg &prog = *FProgList->Progs(Prog);
    // The edit is made on a copy and stored in one go, so during the first signal the program
    // still has its old steps.
    std::vector<uint8_t> bytes = prog.StepBytes();
    emit StepsAboutToBeInserted(Prog, Index, int(Steps.size()));
    bytes.insert(bytes.begin() + Index, Steps.begin(), Steps.end());
    prog.SetStepBytes(std::move(bytes));
    emit StepsInserted(Prog, Index, int(Steps.size()));
}

std::vector<uint8_t> TProgDocument::TakeSteps(int Prog, int Index, int Count)
{
    TProg &prog = *FProgList->Progs(Prog);
    std::vector<uint8_t> bytes = prog.StepBytes();
    // Copied out before the erase below, for the caller to keep for undo.
    std::vector<uint8_t> taken(bytes.begin() + Index, bytes.begin() + Index + Count);
    emit StepsAboutToBeRemoved(Prog, Index, Count);
    bytes.erase(bytes.begin() + Index, bytes.begin() + Index + Count);
    prog.SetStepBytes(std::move(bytes));
    emit StepsRemoved(Prog, Index, Count);
    return taken;
}

void TProgDocument::ShiftSteps(int Prog, int First, int Count, int To)
{
    TProg &prog = *FProgList->Progs(Prog);
    std::vector<uint8_t> bytes = prog.StepBytes();
    emit StepsAboutToBeMoved(Prog, First, Count, To);
    // A rotation over just the affected stretch moves the block. Up: a b c d e with First 3, Count
    // 1, To 1 rotates b c d into d b c, giving a d b c e. Down: First 1, Count 2, To 2 rotates the
    // same stretch to the same result, with b c now at 2.
    if (To < First)
        std::rotate(bytes.begin() + To, bytes.begin() + First, bytes.begin() + First + Count);
    else
        std::rotate(bytes.begin() + First, bytes.begin() + First + Count, bytes.begin() + To + Count);
    prog.SetStepBytes(std::move(bytes));
    emit StepsMoved(Prog, First, Count, To);
}

void TProgDocument::SetStep(int Prog, int Index, uint8_t Value)
{
    FProgList->Progs(Prog)->SetSteps(Index, Value);
    emit StepChanged(Prog, Index);
}

// Sends no signal of its own; listeners hear of the edit only through the undo stack's clean
// state.
void TProgDocument::PutProperties(const TDocProperties &Value)
{
    Value.StoreInto(FProgList->ProgSetHeader());
}

void TProgDocument::Show(const TEditPlace &Place)
{
    // Clamped to what exists: a deleted last row shows the new last one.
    TEditPlace place = Place;
    const int progs = FProgList->Count();
    // With no programs the upper bound below would be -1, under the lower one, which std::clamp
    // does not allow.
    if (progs == 0)
        return;
    place.Prog = std::clamp(place.Prog, 0, progs - 1);
    // Depends on the clamped Prog, so the order matters: with 5 programs, Prog 3 and ProgCount 4
    // become Prog 3 and ProgCount 2.
    place.ProgCount = std::clamp(place.ProgCount, 1, progs - place.Prog);
    // A negative Step means the place concerns whole programs, and the step fields are passed on
    // as they are.
    if (place.Step >= 0) {
        const int steps = FProgList->Progs(place.Prog)->StepCount();
        // The inner max keeps the bounds in order for a program without steps, which then shows
        // Step 0 and StepCount 1.
        place.Step = std::clamp(place.Step, 0, std::max(steps - 1, 0));
        place.StepCount = std::clamp(place.StepCount, 1, std::max(steps - place.Step, 1));
    }
    emit ShowPosition(place);
}
