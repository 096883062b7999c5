/*
 * Turns each edit of the program set into a command that can be done and undone any number of
 * times. Constructors record positions and old values but change nothing; QUndoStack::push calls
 * redo(), which makes the edit for the first time. redo() and undo() go through the document's
 * primitives and, except for the properties, end with Show(). Positions are plain indexes, valid
 * only because the stack replays commands strictly in order, so the set must not be changed behind
 * its back. Arguments are not checked here; TProgDocument does that before it pushes.
 */
#include "ProgCommands.h"

#include "Strings.h"

namespace {

// Merge key of the renames; the other commands never merge.
constexpr int RenameCommandId = 1;

// Paste and Duplicate have one text for any count; only a plain insertion tells one program from
// several.
const QString &InsertProgsText(TEditKind Kind, size_t Count)
{
    return Kind == TEditKind::Paste       ? Str::EditPasteProgs
           : Kind == TEditKind::Duplicate ? Str::EditDuplicateProgs
           : Count == 1                   ? Str::EditInsertProg
                                          : Str::EditInsertProgs;
}

// The same choice as InsertProgsText, for steps.
const QString &InsertStepsText(TEditKind Kind, size_t Count)
{
    return Kind == TEditKind::Paste       ? Str::EditPasteSteps
           : Kind == TEditKind::Duplicate ? Str::EditDuplicateSteps
           : Count == 1                   ? Str::EditInsertStep
                                          : Str::EditInsertSteps;
}

} // namespace

TProgCommand::TProgCommand(TProgDocument &Doc, const QString &Text) : FDoc(Doc) { setText(Text); }

// ---------------------------------------------------------------- programs

TInsertProgsCommand::TInsertProgsCommand(TProgDocument &Doc, int Index, std::vector<std::unique_ptr<TProg>> Progs,
                                         TEditKind Kind)
    : TProgCommand(Doc, InsertProgsText(Kind, Progs.size())), FIndex(Index), FCount(int(Progs.size())),
      FProgs(std::move(Progs))
{
}

// PutProgs moves the programs into the set and empties FProgs, which is why the count is kept
// apart in FCount.
void TInsertProgsCommand::redo()
{
    PutProgs(FIndex, FProgs);
    Show({FIndex, FCount});
}

// Takes the very same program objects back, so a later redo puts them in again with their contents
// intact.
void TInsertProgsCommand::undo()
{
    FProgs = TakeProgs(FIndex, FCount);
    Show({FIndex});
}

TRemoveProgsCommand::TRemoveProgsCommand(TProgDocument &Doc, int Index, int Count, TEditKind Kind)
    : TProgCommand(Doc, Kind == TEditKind::Cut ? Str::EditCutProgs
                        : Count == 1           ? Str::EditDeleteProg
                                               : Str::EditDeleteProgs),
      FIndex(Index), FCount(Count)
{
}

// The removed programs belong to this command until undo, or until the command itself is deleted.
void TRemoveProgsCommand::redo()
{
    FProgs = TakeProgs(FIndex, FCount);
    Show({FIndex});
}

void TRemoveProgsCommand::undo()
{
    PutProgs(FIndex, FProgs);
    Show({FIndex, FCount});
}

TMoveProgsCommand::TMoveProgsCommand(TProgDocument &Doc, int First, int Count, int To)
    : TProgCommand(Doc, Count == 1 ? Str::EditMoveProg : Str::EditMoveProgs), FFirst(First), FCount(Count), FTo(To)
{
}

// FTo is where the block's first program stands after the move, so undo is the same shift with the
// ends swapped. With A B C D E, moving 2 from 1 to 3 gives A D E B C; moving 2 from 3 to 1
// restores the order.
void TMoveProgsCommand::redo()
{
    ShiftProgs(FFirst, FCount, FTo);
    Show({FTo, FCount});
}

void TMoveProgsCommand::undo()
{
    ShiftProgs(FTo, FCount, FFirst);
    Show({FFirst, FCount});
}

// The old hint is read here, before push() runs redo(), so Index must already be a valid program.
TRenameProgCommand::TRenameProgCommand(TProgDocument &Doc, int Index, const QByteArray &Hint, int Session)
    : TProgCommand(Doc, Str::EditRenameProg), FIndex(Index), FSession(Session), FOld(Prog(Index).Hint()), FNew(Hint)
{
}

void TRenameProgCommand::redo()
{
    SetHint(FIndex, FNew);
    Show({FIndex});
}

void TRenameProgCommand::undo()
{
    SetHint(FIndex, FOld);
    Show({FIndex});
}

// An id other than -1 lets the stack offer the next rename to mergeWith. It does so only for equal
// ids, which the cast there relies on.
int TRenameProgCommand::id() const { return RenameCommandId; }

// The stack calls this after Other's redo() has run, so the set already has the new hint. FOld
// stays: "A" to "AB" to "ABC" in one session becomes one command that undoes straight to "A".
bool TRenameProgCommand::mergeWith(const QUndoCommand *Other)
{
    // Every change while one editor is open is one rename.
    const auto *other = static_cast<const TRenameProgCommand *>(Other);
    if (!Merges(other->FIndex, other->FSession))
        return false;
    FNew = other->FNew;
    return true;
}

// ---------------------------------------------------------------- steps

TInsertStepsCommand::TInsertStepsCommand(TProgDocument &Doc, int AProg, int Index, std::vector<uint8_t> Steps,
                                         TEditKind Kind)
    : TProgCommand(Doc, InsertStepsText(Kind, Steps.size())), FProg(AProg), FIndex(Index), FSteps(std::move(Steps))
{
}

// Unlike programs, steps are copied into the set. FSteps keeps its contents, so undo needs only
// its size and can drop what TakeSteps returns.
void TInsertStepsCommand::redo()
{
    PutSteps(FProg, FIndex, FSteps);
    Show({FProg, 1, FIndex, int(FSteps.size())});
}

void TInsertStepsCommand::undo()
{
    TakeSteps(FProg, FIndex, int(FSteps.size()));
    Show({FProg, 1, FIndex});
}

TRemoveStepsCommand::TRemoveStepsCommand(TProgDocument &Doc, int AProg, int Index, int Count, TEditKind Kind)
    : TProgCommand(Doc, Kind == TEditKind::Cut ? Str::EditCutSteps
                        : Count == 1           ? Str::EditDeleteStep
                                               : Str::EditDeleteSteps),
      FProg(AProg), FIndex(Index), FCount(Count)
{
}

void TRemoveStepsCommand::redo()
{
    FSteps = TakeSteps(FProg, FIndex, FCount);
    Show({FProg, 1, FIndex});
}

void TRemoveStepsCommand::undo()
{
    PutSteps(FProg, FIndex, FSteps);
    // The steps are in the set again and the next redo takes them anew. From here on only FCount
    // knows how many there are.
    FSteps = {};
    Show({FProg, 1, FIndex, FCount});
}

TMoveStepsCommand::TMoveStepsCommand(TProgDocument &Doc, int AProg, int First, int Count, int To)
    : TProgCommand(Doc, Count == 1 ? Str::EditMoveStep : Str::EditMoveSteps), FProg(AProg), FFirst(First),
      FCount(Count), FTo(To)
{
}

// FTo is the block's first index after the move, as in TMoveProgsCommand.
void TMoveStepsCommand::redo()
{
    ShiftSteps(FProg, FFirst, FCount, FTo);
    Show({FProg, 1, FTo, FCount});
}

void TMoveStepsCommand::undo()
{
    ShiftSteps(FProg, FTo, FCount, FFirst);
    Show({FProg, 1, FFirst, FCount});
}

TCycleChannelCommand::TCycleChannelCommand(TProgDocument &Doc, int AProg, int Step, int Channel)
    : TProgCommand(Doc, Str::EditCycleChannel), FProg(AProg), FStep(Step), FChannel(Channel),
      FOld(Prog(AProg).Steps(Step))
{
}

// Computed from the saved step, not the current one, so each redo gives the same value.
void TCycleChannelCommand::redo()
{
    SetStep(FProg, FStep, ::CycleChannel(FOld, FChannel));
    Show({FProg, 1, FStep, 1, FChannel});
}

void TCycleChannelCommand::undo()
{
    SetStep(FProg, FStep, FOld);
    Show({FProg, 1, FStep, 1, FChannel});
}

// ---------------------------------------------------------------- header

TSetPropertiesCommand::TSetPropertiesCommand(TProgDocument &Doc, const TDocProperties &Value)
    : TProgCommand(Doc, Str::EditProperties), FOld(TDocProperties::Of(Doc.ProgList().ProgSetHeader())), FNew(Value)
{
}

// Both directions write the complete set of properties, and no position is shown because the edit
// has no row.
void TSetPropertiesCommand::redo() { PutProperties(FNew); }

void TSetPropertiesCommand::undo() { PutProperties(FOld); }
