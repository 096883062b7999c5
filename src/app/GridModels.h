// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The two grids' item models over the document: the programs of the set,
// and the steps of one program. They hold no data: each follows the
// document's signals with the row changes item views expect (insert,
// remove, move, reset), so the grids never see a count that is stale.
// Model row r is grid row r + 1; the fixed row and column are the grid's.

#include <QAbstractTableModel>

class TProg;
class TProgDocument;

// One column: the program's name, edited in place.
class TProgsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TProgsModel(TProgDocument &Doc, QObject *parent = nullptr);

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    // The name, in the edit role for the name editor.
    QVariant data(const QModelIndex &Index, int Role) const override;
    // The name editor's text: the first 28 characters, in the code page,
    // as one rename per opening of the editor (StartRename).
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role) override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;

    // The name editor opens: what it hands over until it closes is one rename.
    void StartRename() { ++FRenameSession; }
    const TProgDocument &Document() const { return FDoc; }

private:
    TProgDocument &FDoc;
    int FRenameSession = 0;
};

// The four channels of the steps of one program (none while no program is shown).
class TStepsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TStepsModel(TProgDocument &Doc, QObject *parent = nullptr);

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    // The step byte, for any role; the delegate draws the channels.
    QVariant data(const QModelIndex &Index, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;

    // Shows program Index of the set (-1: none). The rows change by
    // insertion or removal at the end, so the current step keeps its row.
    void SetProg(int Index);
    // The shown program's index in the set, -1 while none is shown.
    int ProgIndex() const;
    const TProg *Prog() const { return FProg; }

    // The step being played (Prog -1: none), marked in the grid; only the
    // rows it leaves and enters are repainted.
    void SetMark(int Prog, int Step);
    // Its model row while the shown program is the one played, otherwise -1.
    int MarkRow() const;

private:
    bool Shows(int Prog) const;
    void RowChanged(int Row);

    TProgDocument &FDoc;
    // The program itself, not its index: it stays the same while others
    // are inserted, removed or moved around it. The grid of the programs
    // makes it follow its current row; a program taken out of the set is
    // held by its command until then, and the history is cleared only
    // within a reset, which shows none.
    const TProg *FProg = nullptr;
    // Compared, never read: the played program may be gone from the set.
    const TProg *FMarkProg = nullptr;
    int FMarkStep = -1;
};
