// SPDX-License-Identifier: GPL-2.0-or-later
#include "StepsController.h"

#include "Application.h"
#include "Dialogs.h"
#include "DrawGrid.h"
#include "GridModels.h"
#include "ProgDocument.h"

#include <QWidget>

// Turns mouse and button commands on the steps grid into edits of the document. Each command takes
// the shown program from the model and does nothing when that index is negative. Grid rows count
// from 1 and document steps from 0, so every row loses one on the way. Insert and delete ask the
// document for a refusal first and show it as a warning instead of editing.
TStepsController::TStepsController(TProgDocument &Doc, TDrawGrid &Steps, TStepsModel &Model, TDialogs &Dialogs,
                                   QWidget *Owner)
    : QObject(Owner), FDoc(Doc), FSteps(Steps), FModel(Model), FDialogs(Dialogs), FOwner(Owner)
{
    connect(&Steps, &TDrawGrid::MouseDown, this,
            [this](Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ACol, int ARow) {
                RunCommand([&] { dgStepsMouseDown(Button, Shift, ACol, ARow); });
            });
}

void TStepsController::dgStepsMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ACol, int ARow)
{
    if (!(Shift & Qt::ControlModifier) || Button != Qt::LeftButton)
        return;
    const int prog = FModel.ProgIndex();
    if (prog < 0 || ACol < 1 || ARow < 1)
        return;
    // The column is passed on unshifted: a click in column 3, row 5 cycles channel 3 of step index
    // 4.
    FDoc.CycleChannel(prog, ARow - 1, ACol);
}

void TStepsController::actStepCycleExecute()
{
    const int prog = FModel.ProgIndex();
    const int col = FSteps.Col(), row = FSteps.Row();
    if (prog >= 0 && col >= 1 && row >= 1)
        FDoc.CycleChannel(prog, row - 1, col);
}

void TStepsController::btnInsStepClick()
{
    const int prog = FModel.ProgIndex();
    if (prog < 0)
        return;
    if (const QString refusal = FDoc.InsertStepsRefusal(prog, {0}, TEditKind::Insert); !refusal.isEmpty())
        return FDialogs.Warning(FOwner, refusal);
    // Before the selected steps; a program without steps (possible in a
    // file) gets its first one.
    FDoc.InsertSteps(prog, std::max(FSteps.SelFirst() - 1, 0), {0});
}

void TStepsController::btnDelStepClick()
{
    const int prog = FModel.ProgIndex();
    const int first = FSteps.SelFirst();
    if (prog < 0)
        return;
    // Without a selection the refusal is still asked for, as if for one step, so its warning can
    // appear although nothing would be removed.
    const int count = first < 1 ? 1 : FSteps.SelLast() - first + 1;
    if (const QString refusal = FDoc.RemoveStepsRefusal(prog, count, TEditKind::Delete); !refusal.isEmpty())
        return FDialogs.Warning(FOwner, refusal);
    if (first >= 1)
        FDoc.RemoveSteps(prog, first - 1, count);
}

void TStepsController::btnStepMoveUpClick()
{
    const int prog = FModel.ProgIndex();
    const int first = FSteps.SelFirst();
    if (prog < 0 || first < 2)
        return;
    // Rows 3 to 4 become start 2, count 2, target 1; row 1 has nothing above it and was turned
    // away.
    FDoc.MoveSteps(prog, first - 1, FSteps.SelLast() - first + 1, first - 2); // the selection follows the steps
}

void TStepsController::btnStepMoveDownClick()
{
    const int prog = FModel.ProgIndex();
    const int first = FSteps.SelFirst(), last = FSteps.SelLast();
    // With a RowCount of 6, a selection ending in row 5 stays put, and one ending in row 4 may
    // move.
    if (prog < 0 || first < 1 || last > FSteps.RowCount() - 2)
        return;
    // The target is the block's new start, not the step it jumps over: rows 2 to 3 go from index 1
    // to 2.
    FDoc.MoveSteps(prog, first - 1, last - first + 1, first);
}
