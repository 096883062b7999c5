// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The steps grid's commands: a channel's next state by Ctrl+click or
// Space, and insert, delete and move of the selected steps of the shown
// program. Refusals are checked first and change nothing.

#include <QObject>

class QWidget;
class TDialogs;
class TDrawGrid;
class TProgDocument;
class TStepsModel;

class TStepsController : public QObject {
    Q_OBJECT

public:
    TStepsController(TProgDocument &Doc, TDrawGrid &Steps, TStepsModel &Model, TDialogs &Dialogs, QWidget *Owner);

    void dgStepsMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ACol, int ARow);
    // Space: the current channel cell cycles as by a Ctrl+click.
    void actStepCycleExecute();
    void btnInsStepClick();
    void btnDelStepClick();
    void btnStepMoveUpClick();
    void btnStepMoveDownClick();

private:
    TProgDocument &FDoc;
    TDrawGrid &FSteps;
    TStepsModel &FModel;
    TDialogs &FDialogs;
    QWidget *FOwner;
};
