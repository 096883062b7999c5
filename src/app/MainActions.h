// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Every command of the main window as a QAction, in one place: the
// toolbar's (drawn in the form, wired and given their keys here), the
// grids' commands with their keys on their grid, the speed buttons that
// trigger them, Undo and Redo following the history, and the two grids'
// context menus. A feature that adds commands adds its actions here.

#include <QObject>

class QAction;
class QMenu;
class TClipController;
class TDocController;
class TfrmMain;
class TPlaybackController;
class TProgsController;
class TProgDocument;
class TStepsController;
namespace Ui {
class TfrmMain;
}

// A hint "short|long" on an action or a control: the short part is its
// tooltip, the long part goes to the status bar.
void SetHint(QObject *Control, const QString &Hint);

class TMainActions : public QObject {
    Q_OBJECT

public:
    struct TControllers {
        TProgsController &Progs;
        TStepsController &Steps;
        TClipController &Clip;
        TPlaybackController &Playback;
        TDocController &Doc;
    };
    TMainActions(TfrmMain &Form, Ui::TfrmMain &Ui, TProgDocument &Doc, const TControllers &Controllers);

protected:
    // A popup is a window of its own: its hints are passed on to the status bar.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // Tests and the soak find them by their object names.
    QAction *actUndo = nullptr;
    QAction *actRedo = nullptr;
    QAction *actInsProg = nullptr;
    QAction *actDelProg = nullptr;
    QAction *actProgMoveUp = nullptr;
    QAction *actProgMoveDown = nullptr;
    QAction *actInsStep = nullptr;
    QAction *actDelStep = nullptr;
    QAction *actStepMoveUp = nullptr;
    QAction *actStepMoveDown = nullptr;
    QAction *actStepCycle = nullptr;
    QAction *actCopyProgs = nullptr;
    QAction *actCutProgs = nullptr;
    QAction *actPasteProgs = nullptr;
    QAction *actDuplicateProgs = nullptr;
    QAction *actCopySteps = nullptr;
    QAction *actCutSteps = nullptr;
    QAction *actPasteSteps = nullptr;
    QAction *actDuplicateSteps = nullptr;
    // F5: plays the current program from its current step.
    QAction *actPlay = nullptr;
    QMenu *pmProgs = nullptr;
    QMenu *pmSteps = nullptr;

    void CreateToolbarKeys(Ui::TfrmMain &Ui, TDocController &Doc);
    void CreateMenus(Ui::TfrmMain &Ui);
    void FollowHistory(TProgDocument &Doc);

    TfrmMain &FForm;
};
