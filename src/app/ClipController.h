// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Copy, cut, paste and duplicate of the selected rows of either grid
// through the system's clipboard, which holds them twice: exactly, in the
// private type (also for another editor process), and as text. Pastes go
// before the current row, duplicates after the selection; each is one
// edit, and the document selects the rows it added.

#include <QObject>

class QWidget;
class TDialogs;
class TDrawGrid;
class TProgDocument;
class TStepsModel;

class TClipController : public QObject {
    Q_OBJECT

public:
    TClipController(TProgDocument &Doc, TDrawGrid &Progs, TDrawGrid &Steps, TStepsModel &StepsModel,
                    TDialogs &Dialogs, QWidget *Owner);

    void actCopyProgsExecute();
    void actCutProgsExecute();
    void actPasteProgsExecute();
    void actDuplicateProgsExecute();
    void actCopyStepsExecute();
    void actCutStepsExecute();
    void actPasteStepsExecute();
    void actDuplicateStepsExecute();

private:
    void Warn(const QString &Text) const;

    TProgDocument &FDoc;
    TDrawGrid &FProgs;
    TDrawGrid &FSteps;
    TStepsModel &FStepsModel;
    TDialogs &FDialogs;
    QWidget *FOwner;
};
