// SPDX-License-Identifier: GPL-2.0-or-later
#include "GridModels.h"

#include "Ansi.h"
#include "Application.h"
#include "ProgDocument.h"

// ---------------------------------------------------------------- programs

TProgsModel::TProgsModel(TProgDocument &Doc, QObject *parent) : QAbstractTableModel(parent), FDoc(Doc)
{
    // The document signals before and after each change, and the model passes on the pair as Qt's
    // begin and end calls. The begin call has to run while rowCount() still gives the old count.
    connect(&Doc, &TProgDocument::AboutToReset, this, [this] { beginResetModel(); });
    connect(&Doc, &TProgDocument::Reset, this, [this] { endResetModel(); });
    // Qt takes the last row inclusive, so Index 2 with Count 3 announces rows 2 to 4.
    connect(&Doc, &TProgDocument::ProgsAboutToBeInserted, this,
            [this](int Index, int Count) { beginInsertRows(QModelIndex(), Index, Index + Count - 1); });
    connect(&Doc, &TProgDocument::ProgsInserted, this, [this] { endInsertRows(); });
    connect(&Doc, &TProgDocument::ProgsAboutToBeRemoved, this,
            [this](int Index, int Count) { beginRemoveRows(QModelIndex(), Index, Index + Count - 1); });
    connect(&Doc, &TProgDocument::ProgsRemoved, this, [this] { endRemoveRows(); });
    // To is where the first moved row ends up, while Qt wants the row to insert before, counted
    // before the move. Moving rows 1 and 2 to 3 therefore passes 3 + 2 = 5; a move upwards needs
    // no correction.
    connect(&Doc, &TProgDocument::ProgsAboutToBeMoved, this, [this](int First, int Count, int To) {
        beginMoveRows(QModelIndex(), First, First + Count - 1, QModelIndex(), To > First ? To + Count : To);
    });
    connect(&Doc, &TProgDocument::ProgsMoved, this, [this] { endMoveRows(); });
    connect(&Doc, &TProgDocument::ProgRenamed, this, [this](int Index) {
        emit dataChanged(index(Index, 0), index(Index, 0));
    });
}

int TProgsModel::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : FDoc.ProgList().Count();
}

int TProgsModel::columnCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : 1; }

QVariant TProgsModel::data(const QModelIndex &Index, int Role) const
{
    // The row is checked against the current count because Progs() is read by position below.
    if (!Index.isValid() || Index.row() >= rowCount() || (Role != Qt::DisplayRole && Role != Qt::EditRole))
        return QVariant();
    return FromAnsi(FDoc.ProgList().Progs(Index.row())->Hint());
}

bool TProgsModel::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
    // checkIndex also turns down an index of another model or one past the last row, so the rename
    // gets a row that exists.
    if (!checkIndex(Index, CheckIndexOption::IndexIsValid) || Role != Qt::EditRole)
        return false;
    // Stored even when unchanged: closing the editor marks the document.
    // A rename the document refused is no success.
    return RunCommand(
        [&] { FDoc.RenameProg(Index.row(), ToAnsi(Value.toString(), TProgList::HintMax), FRenameSession); });
}

Qt::ItemFlags TProgsModel::flags(const QModelIndex &Index) const
{
    return Index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

// ---------------------------------------------------------------- steps

TStepsModel::TStepsModel(TProgDocument &Doc, QObject *parent) : QAbstractTableModel(parent), FDoc(Doc)
{
    // The shown program is dropped inside the reset, so the model has no rows when it ends, and
    // SetProg() has to choose a program again.
    connect(&Doc, &TProgDocument::AboutToReset, this, [this] {
        beginResetModel();
        FProg = nullptr;
    });
    connect(&Doc, &TProgDocument::Reset, this, [this] { endResetModel(); });
    // Changes to programs not shown are skipped. The begin and end handlers ask the same question,
    // so neither call goes out without the other.
    connect(&Doc, &TProgDocument::StepsAboutToBeInserted, this, [this](int Prog, int Index, int Count) {
        if (Shows(Prog))
            beginInsertRows(QModelIndex(), Index, Index + Count - 1);
    });
    connect(&Doc, &TProgDocument::StepsInserted, this, [this](int Prog) {
        if (Shows(Prog))
            endInsertRows();
    });
    connect(&Doc, &TProgDocument::StepsAboutToBeRemoved, this, [this](int Prog, int Index, int Count) {
        if (Shows(Prog))
            beginRemoveRows(QModelIndex(), Index, Index + Count - 1);
    });
    connect(&Doc, &TProgDocument::StepsRemoved, this, [this](int Prog) {
        if (Shows(Prog))
            endRemoveRows();
    });
    connect(&Doc, &TProgDocument::StepsAboutToBeMoved, this, [this](int Prog, int First, int Count, int To) {
        if (Shows(Prog))
            beginMoveRows(QModelIndex(), First, First + Count - 1, QModelIndex(), To > First ? To + Count : To);
    });
    connect(&Doc, &TProgDocument::StepsMoved, this, [this](int Prog) {
        if (Shows(Prog))
            endMoveRows();
    });
    // One step fills a whole row, so all its channel cells are announced as changed.
    connect(&Doc, &TProgDocument::StepChanged, this, [this](int Prog, int Step) {
        if (Shows(Prog))
            emit dataChanged(index(Step, 0), index(Step, columnCount() - 1));
    });
}

// The position is looked up at the time of the signal and compared by pointer, so Prog must be a
// valid index then.
bool TStepsModel::Shows(int Prog) const { return FProg && FDoc.ProgList().Progs(Prog) == FProg; }

int TStepsModel::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() || !FProg ? 0 : FProg->StepCount();
}

int TStepsModel::columnCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : ChannelCount; }

// With no program shown rowCount() is 0, so the check on the row also keeps FProg from being read
// while null.
QVariant TStepsModel::data(const QModelIndex &Index, int) const
{
    if (!Index.isValid() || Index.row() >= rowCount())
        return QVariant();
    return int(FProg->Steps(Index.row()));
}

Qt::ItemFlags TStepsModel::flags(const QModelIndex &Index) const
{
    return Index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// A linear search by pointer; a shown program that has been taken out of the set gives -1 too.
int TStepsModel::ProgIndex() const
{
    const TProgList &list = FDoc.ProgList();
    for (int k = 0; k < list.Count(); ++k)
        if (list.Progs(k) == FProg)
            return k;
    return -1;
}

// Only the difference in length is announced: going from 5 steps to 3 removes rows 3 and 4, going
// from 3 to 5 inserts them. FProg changes between begin and end because rowCount() reads it.
void TStepsModel::SetProg(int Index)
{
    const TProg *prog = Index >= 0 && Index < FDoc.ProgList().Count() ? FDoc.ProgList().Progs(Index) : nullptr;
    // This reads the program shown until now, which must still exist at this point.
    const int before = rowCount();
    const int after = prog ? prog->StepCount() : 0;
    if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        FProg = prog;
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        FProg = prog;
        endInsertRows();
    } else {
        FProg = prog;
    }
    // The rows that stayed now show another program's steps, so all are announced as changed.
    if (after > 0)
        emit dataChanged(index(0, 0), index(after - 1, columnCount() - 1));
}

void TStepsModel::SetMark(int Prog, int Step)
{
    const TProgList &list = FDoc.ProgList();
    const TProg *prog = Prog >= 0 && Prog < list.Count() ? list.Progs(Prog) : nullptr;
    // Taken before the fields change, as MarkRow() computes the row from them.
    const int before = MarkRow();
    FMarkProg = prog;
    FMarkStep = prog ? Step : -1;
    const int after = MarkRow();
    // Equal rows need no repaint, as when the mark moves between two programs that are not shown
    // and both rows are -1.
    if (after == before)
        return;
    RowChanged(before);
    RowChanged(after);
}

// The mark is checked against the current length: step 7 gives -1 once the program has only 5
// steps.
int TStepsModel::MarkRow() const
{
    return FProg && FMarkProg == FProg && FMarkStep >= 0 && FMarkStep < rowCount() ? FMarkStep : -1;
}

// Takes the -1 that MarkRow() returns for no mark and then announces nothing.
void TStepsModel::RowChanged(int Row)
{
    if (Row >= 0 && Row < rowCount())
        emit dataChanged(index(Row, 0), index(Row, columnCount() - 1));
}
