// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The programs grid's commands: insert, delete and move the selected
// programs, the name editor's closing, the steps grid following the
// selected program, and the grids showing where an edit, its undo or its
// redo happened. Refusals are checked first, so a refused command changes
// nothing, not even the name being edited.

#include <QObject>

class QWidget;
class TDialogs;
class TDrawGrid;
class TProgDocument;
class TStepsModel;
struct TEditPlace;

class TProgsController : public QObject {
    Q_OBJECT

public:
    TProgsController(TProgDocument &Doc, TDrawGrid &Progs, TDrawGrid &Steps, TStepsModel &StepsModel,
                     TDialogs &Dialogs, QWidget *Owner);

    // The selected program's index, -1 while no program row is current.
    int SelectedIndex() const;
    // The name goes to the program the editor was opened on before the set
    // or the rows change under it.
    void CloseEditor();

    void btnInsProgClick();
    void btnDelProgClick();
    void btnProgMoveUpClick();
    void btnProgMoveDownClick();
    // Undo and Redo; the edit's place is selected and scrolled into view.
    void actUndoExecute();
    void actRedoExecute();

    void dgProgsSelectCell(int ACol, int ARow);
    void dgProgsMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ACol, int ARow);

private:
    void StepsFollowSelection();
    void DocumentReset();
    void ShowPosition(const TEditPlace &Place);
    void Warn(const QString &Refusal) const;

    TProgDocument &FDoc;
    TDrawGrid &FProgs;
    TDrawGrid &FSteps;
    TStepsModel &FStepsModel;
    TDialogs &FDialogs;
    QWidget *FOwner;
    bool FFromHistory = false; // an undo or redo is running
};
