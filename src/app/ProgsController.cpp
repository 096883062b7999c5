// SPDX-License-Identifier: GPL-2.0-or-later
#include "ProgsController.h"

#include "Application.h"
#include "Dialogs.h"
#include "DrawGrid.h"
#include "GridModels.h"
#include "ProgDocument.h"

#include <QWidget>
#include <QScopedValueRollback>

// Turns the commands and selections of the programs grid into document edits, and shows the result
// of the edits in both grids. A command checks for refusal or a fitting selection, closes the name
// editor and only then calls the document. The document answers through Reset and ShowPosition,
// which set the selections and keep the steps model on the selected program. Grid rows count from
// 1 and document indexes from 0, so the methods convert between the two.
TProgsController::TProgsController(TProgDocument &Doc, TDrawGrid &Progs, TDrawGrid &Steps, TStepsModel &StepsModel,
                                   TDialogs &Dialogs, QWidget *Owner)
    : QObject(Owner), FDoc(Doc), FProgs(Progs), FSteps(Steps), FStepsModel(StepsModel), FDialogs(Dialogs),
      FOwner(Owner)
{
    connect(&Progs, &TDrawGrid::SelectCell, this,
            [this](int ACol, int ARow) { RunCommand([&] { dgProgsSelectCell(ACol, ARow); }); });
    connect(&Progs, &TDrawGrid::MouseDown, this,
            [this](Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ACol, int ARow) {
                RunCommand([&] { dgProgsMouseDown(Button, Shift, ACol, ARow); });
            });
    connect(&Doc, &TProgDocument::Reset, this, [this] { RunCommand([&] { DocumentReset(); }); });
    connect(&Doc, &TProgDocument::ShowPosition, this,
            [this](const TEditPlace &Place) { RunCommand([&] { ShowPosition(Place); }); });
}

int TProgsController::SelectedIndex() const
{
    // With 5 programs, rows 1 to 5 give 0 to 4; row 0 or a row past the last program gives -1.
    const int row = FProgs.Row();
    return row >= 1 && row <= FDoc.ProgList().Count() ? row - 1 : -1;
}

void TProgsController::CloseEditor() { FProgs.CloseEditor(); }

void TProgsController::Warn(const QString &Refusal) const { FDialogs.Warning(FOwner, Refusal); }

void TProgsController::btnInsProgClick()
{
    std::vector<std::unique_ptr<TProg>> progs;
    progs.push_back(FDoc.NewProg());
    if (const QString refusal = FDoc.InsertProgsRefusal(progs, TEditKind::Insert); !refusal.isEmpty())
        return Warn(refusal);
    CloseEditor();
    // Before the selected programs.
    FDoc.InsertProgs(std::max(FProgs.SelFirst() - 1, 0), std::move(progs));
}

void TProgsController::btnDelProgClick()
{
    const int first = FProgs.SelFirst();
    if (first < 1)
        return;
    // Rows 2 to 4 give a count of 3, removed from index 1 on.
    const int count = FProgs.SelLast() - first + 1;
    if (const QString refusal = FDoc.RemoveProgsRefusal(count, TEditKind::Delete); !refusal.isEmpty())
        return Warn(refusal);
    CloseEditor();
    FDoc.RemoveProgs(first - 1, count);
}

void TProgsController::btnProgMoveUpClick()
{
    const int first = FProgs.SelFirst();
    // Below 2 there is either no program selected or the first one is among them, with no place
    // above it.
    if (first < 2)
        return;
    CloseEditor();
    FDoc.MoveProgs(first - 1, FProgs.SelLast() - first + 1, first - 2); // the selection follows the programs
}

void TProgsController::btnProgMoveDownClick()
{
    const int first = FProgs.SelFirst(), last = FProgs.SelLast();
    // The row count includes the header: with 5 programs it is 6, so a selection that ends in row
    // 5 is already at the bottom.
    if (first < 1 || last > FProgs.RowCount() - 2)
        return;
    CloseEditor();
    // The last argument is the new index of the first moved program: rows 2 and 3 are indexes 1
    // and 2, and they move to start at 2.
    FDoc.MoveProgs(first - 1, last - first + 1, first);
}

void TProgsController::actUndoExecute()
{
    CloseEditor();
    // ShowPosition reads this flag to decide whether to scroll. It is restored on every way out,
    // an exception included.
    const QScopedValueRollback<bool> fromHistory(FFromHistory, true);
    FDoc.UndoStack().undo();
}

void TProgsController::actRedoExecute()
{
    CloseEditor();
    const QScopedValueRollback<bool> fromHistory(FFromHistory, true);
    FDoc.UndoStack().redo();
}

void TProgsController::dgProgsSelectCell(int, int ARow)
{
    // Row 0 passes -1, no program.
    FStepsModel.SetProg(ARow - 1);
    FSteps.CollapseSelection(); // steps selected in another program
}

void TProgsController::dgProgsMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int ACol, int ARow)
{
    // A press outside the name cells closes the editor and keeps its text.
    if (ACol < 1 || ARow < 1)
        CloseEditor();
}

void TProgsController::StepsFollowSelection() { dgProgsSelectCell(FProgs.Col(), FProgs.Row()); }

void TProgsController::DocumentReset()
{
    // Row 1 may have been current before the reset too, now with another program behind it, so the
    // steps are refreshed explicitly and not left to a selection signal.
    FProgs.SetCurrentCell(1, 1);
    StepsFollowSelection();
}

void TProgsController::ShowPosition(const TEditPlace &Place)
{
    // Worked out before the selection below changes SelectedIndex. The model is compared as well,
    // since it can still show another program than the row suggests.
    const bool otherProg = Place.Prog != SelectedIndex() || FStepsModel.ProgIndex() != Place.Prog;
    // A place with Prog 2 and ProgCount 3 selects rows 3 to 5.
    FProgs.SetSelection(Place.Prog + Place.ProgCount, Place.Prog + 1);
    if (otherProg)
        StepsFollowSelection();
    if (Place.Step >= 0 && Place.Step < FStepsModel.rowCount()) {
        // Without a channel in the place the current column stays, but never the header column 0.
        FSteps.SetCurrentCell(Place.Channel > 0 ? Place.Channel : std::max(FSteps.Col(), 1), Place.Step + 1);
        FSteps.SetSelection(Place.Step + Place.StepCount, Place.Step + 1);
    } else {
        FSteps.CollapseSelection();
    }
    if (FFromHistory) {
        FProgs.ScrollToCell(1, Place.Prog + 1);
        if (Place.Step >= 0)
            FSteps.ScrollToCell(FSteps.Col(), FSteps.Row());
    }
}
