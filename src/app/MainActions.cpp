// SPDX-License-Identifier: GPL-2.0-or-later
#include "MainActions.h"

#include "Application.h"
#include "BoardCommand.h"
#include "ClipController.h"
#include "DrawGrid.h"
#include "Host.h"
#include "PlaybackController.h"
#include "ProgDocument.h"
#include "ProgsController.h"
#include "StepsController.h"
#include "Strings.h"
#include "UfrmMain.h"
#include "ui_UfrmMain.h"

#include <QMenu>
#include <QStatusTipEvent>

namespace {

// Each command runs as a command: what it raises goes to the default error box.
template <class TObject> void Run(QAction *Action, TObject *Object, void (TObject::*Handler)())
{
    // Object is also the connection's context, so the connection goes when either the action or
    // the object is destroyed. The lambda copies both pointers, because it runs long after Run has
    // returned, and it drops the checked flag that triggered carries.
    QObject::connect(Action, &QAction::triggered, Object, [Object, Handler] { RunCommand([&] { (Object->*Handler)(); }); });
}

// The desktop's keys for a command, and Extra where the desktop has not got it.
QList<QKeySequence> KeysWith(QKeySequence::StandardKey Key, const QKeySequence &Extra)
{
    // The desktop's own bindings stay in front, since Qt shows the first key of the list in menus.
    // For Redo, a list that holds Ctrl+Y already comes back unchanged, while one with only
    // Ctrl+Shift+Z becomes Ctrl+Shift+Z, Ctrl+Y.
    QList<QKeySequence> keys = QKeySequence::keyBindings(Key);
    if (!keys.contains(Extra))
        keys << Extra;
    return keys;
}

// Only while that grid has the focus, so the other grid and the name
// editor keep their keys.
void GridKeys(QAction *Action, TDrawGrid *Grid, const QList<QKeySequence> &Keys)
{
    // This replaces the whole key list of the action, so a second call for the same action would
    // drop the keys of the first.
    Action->setShortcuts(Keys);
    Action->setShortcutContext(Qt::WidgetShortcut);
    // A shortcut works only through a widget that holds its action, so without this line the keys
    // would do nothing. The grid does not take ownership; the action stays a child of the form.
    Grid->addAction(Action);
}

} // namespace

// The hint is cut at the first bar: "Insert|Insert a program" gives the tooltip "Insert". A hint
// without a bar serves whole as the tooltip.
void SetHint(QObject *Control, const QString &Hint)
{
    // The whole hint travels as the status tip; DisplayHint takes its long part.
    const QString shortHint = Hint.section(QLatin1Char('|'), 0, 0);
    // QAction and QWidget are unrelated branches under QObject, so each needs a cast of its own.
    // An object of another kind, or null, fails both casts and nothing is set.
    if (auto *action = qobject_cast<QAction *>(Control)) {
        action->setToolTip(shortHint);
        action->setStatusTip(Hint);
    } else if (auto *widget = qobject_cast<QWidget *>(Control)) {
        widget->setToolTip(shortHint);
        widget->setStatusTip(Hint);
    }
}

// The order matters: the action members start as null, so each action is created before it is
// wired, given keys or put in a menu. C may be a temporary, as the connections keep the addresses
// of the controllers it refers to and not C itself.
TMainActions::TMainActions(TfrmMain &Form, Ui::TfrmMain &Ui, TProgDocument &Doc, const TControllers &C)
    : QObject(&Form), FForm(Form)
{
    // The form owns each action made here, so this class deletes none. Name becomes the object
    // name by which an action is looked up, so renaming one breaks those lookups.
    const auto action = [&Form](const char *Name, const QString &Text, const QString &Hint) {
        auto *a = new QAction(Text, &Form);
        a->setObjectName(QLatin1String(Name));
        SetHint(a, Hint);
        return a;
    };
    actInsProg = action("actInsProg", Str::ActInsProg, Str::ActInsProgHint);
    actDelProg = action("actDelProg", Str::ActDelProg, Str::ActDelProgHint);
    actProgMoveUp = action("actProgMoveUp", Str::ActProgMoveUp, Str::ActProgMoveUpHint);
    actProgMoveDown = action("actProgMoveDown", Str::ActProgMoveDown, Str::ActProgMoveDownHint);
    actInsStep = action("actInsStep", Str::ActInsStep, Str::ActInsStepHint);
    actDelStep = action("actDelStep", Str::ActDelStep, Str::ActDelStepHint);
    actStepMoveUp = action("actStepMoveUp", Str::ActStepMoveUp, Str::ActStepMoveUpHint);
    actStepMoveDown = action("actStepMoveDown", Str::ActStepMoveDown, Str::ActStepMoveDownHint);
    actStepCycle = action("actStepCycle", Str::ActStepCycle, Str::ActStepCycleHint);
    // Programs and steps have separate clipboard actions under the same texts, because the hint,
    // the handler and the grid that takes the keys differ between them.
    actCopyProgs = action("actCopyProgs", Str::ActCopy, Str::ActCopyProgsHint);
    actCutProgs = action("actCutProgs", Str::ActCut, Str::ActCutProgsHint);
    actPasteProgs = action("actPasteProgs", Str::ActPaste, Str::ActPasteProgsHint);
    actDuplicateProgs = action("actDuplicateProgs", Str::ActDuplicate, Str::ActDuplicateProgsHint);
    actCopySteps = action("actCopySteps", Str::ActCopy, Str::ActCopyStepsHint);
    actCutSteps = action("actCutSteps", Str::ActCut, Str::ActCutStepsHint);
    actPasteSteps = action("actPasteSteps", Str::ActPaste, Str::ActPasteStepsHint);
    actDuplicateSteps = action("actDuplicateSteps", Str::ActDuplicate, Str::ActDuplicateStepsHint);
    // Undo and Redo start with the bare prefix as their text; FollowHistory adds the name of the
    // edit later.
    actUndo = action("actUndo", Str::UndoPrefix, Str::ActUndoHint);
    actRedo = action("actRedo", Str::RedoPrefix, Str::ActRedoHint);

    // Undo and Redo go to the programs controller rather than straight to the undo stack, because
    // it closes the name editor first and then shows where the change happened.
    Run(actInsProg, &C.Progs, &TProgsController::btnInsProgClick);
    Run(actDelProg, &C.Progs, &TProgsController::btnDelProgClick);
    Run(actProgMoveUp, &C.Progs, &TProgsController::btnProgMoveUpClick);
    Run(actProgMoveDown, &C.Progs, &TProgsController::btnProgMoveDownClick);
    Run(actUndo, &C.Progs, &TProgsController::actUndoExecute);
    Run(actRedo, &C.Progs, &TProgsController::actRedoExecute);
    Run(actInsStep, &C.Steps, &TStepsController::btnInsStepClick);
    Run(actDelStep, &C.Steps, &TStepsController::btnDelStepClick);
    Run(actStepMoveUp, &C.Steps, &TStepsController::btnStepMoveUpClick);
    Run(actStepMoveDown, &C.Steps, &TStepsController::btnStepMoveDownClick);
    Run(actStepCycle, &C.Steps, &TStepsController::actStepCycleExecute);
    actPlay = action("actPlay", Str::ActPlay, Str::ActPlayHint);
    actPlay->setShortcut(Qt::Key_F5);
    // F5 works wherever the focus is in the main window, unlike the grid commands. For that the
    // action must be added to the form itself; being in the steps menu would not be enough.
    actPlay->setShortcutContext(Qt::WindowShortcut);
    Form.addAction(actPlay);
    Run(actPlay, &C.Playback, &TPlaybackController::Play);
    Run(actCopyProgs, &C.Clip, &TClipController::actCopyProgsExecute);
    Run(actCutProgs, &C.Clip, &TClipController::actCutProgsExecute);
    Run(actPasteProgs, &C.Clip, &TClipController::actPasteProgsExecute);
    Run(actDuplicateProgs, &C.Clip, &TClipController::actDuplicateProgsExecute);
    Run(actCopySteps, &C.Clip, &TClipController::actCopyStepsExecute);
    Run(actCutSteps, &C.Clip, &TClipController::actCutStepsExecute);
    Run(actPasteSteps, &C.Clip, &TClipController::actPasteStepsExecute);
    Run(actDuplicateSteps, &C.Clip, &TClipController::actDuplicateStepsExecute);

    // The speed buttons take no focus: a name editor stays open under them.
    for (auto [button, act] : {std::pair{Ui.btnInsProg, actInsProg}, {Ui.btnDelProg, actDelProg},
                               {Ui.btnProgMoveUp, actProgMoveUp}, {Ui.btnProgMoveDown, actProgMoveDown},
                               {Ui.btnInsStep, actInsStep}, {Ui.btnDelStep, actDelStep},
                               {Ui.btnStepMoveUp, actStepMoveUp}, {Ui.btnStepMoveDown, actStepMoveDown}})
        connect(button, &QAbstractButton::clicked, act, &QAction::trigger);

    // Insert, Delete and Ctrl with the arrows are each given to two actions, one per grid. The
    // widget context set in GridKeys keeps them apart; with a window-wide context Qt would find
    // the keys ambiguous and trigger neither action.
    GridKeys(actInsProg, Ui.dgProgs, {Qt::Key_Insert});
    GridKeys(actDelProg, Ui.dgProgs, {Qt::Key_Delete});
    GridKeys(actProgMoveUp, Ui.dgProgs, {Qt::CTRL | Qt::Key_Up});
    GridKeys(actProgMoveDown, Ui.dgProgs, {Qt::CTRL | Qt::Key_Down});
    GridKeys(actInsStep, Ui.dgSteps, {Qt::Key_Insert});
    GridKeys(actDelStep, Ui.dgSteps, {Qt::Key_Delete});
    GridKeys(actStepMoveUp, Ui.dgSteps, {Qt::CTRL | Qt::Key_Up});
    GridKeys(actStepMoveDown, Ui.dgSteps, {Qt::CTRL | Qt::Key_Down});
    GridKeys(actStepCycle, Ui.dgSteps, {Qt::Key_Space});
    // The desktop's keys for the clipboard, and Ctrl+D to duplicate.
    for (auto [grid, copy, cut, paste, duplicate] :
         {std::tuple{Ui.dgProgs, actCopyProgs, actCutProgs, actPasteProgs, actDuplicateProgs},
          std::tuple{Ui.dgSteps, actCopySteps, actCutSteps, actPasteSteps, actDuplicateSteps}}) {
        // A desktop may bind several keys to one command, such as Ctrl+C and Ctrl+Insert for Copy,
        // and all of them are taken. Those with a modifier do not clash with the plain Insert and
        // Delete above, as Qt matches the whole combination.
        GridKeys(copy, grid, QKeySequence::keyBindings(QKeySequence::Copy));
        GridKeys(cut, grid, QKeySequence::keyBindings(QKeySequence::Cut));
        GridKeys(paste, grid, QKeySequence::keyBindings(QKeySequence::Paste));
        GridKeys(duplicate, grid, {Qt::CTRL | Qt::Key_D});
    }

    // Undo and Redo anywhere in the window but the source pane and the name
    // editor, which have their own; Ctrl+Y also redoes, as users of other
    // systems expect.
    actUndo->setShortcuts(QKeySequence::Undo);
    actRedo->setShortcuts(KeysWith(QKeySequence::Redo, Qt::CTRL | Qt::Key_Y));
    // The actions belong to the form so that their keys work without a menu being open. Their
    // shortcut context is left at Qt's default, the window.
    Form.addActions({actUndo, actRedo});
    FollowHistory(Doc);

    CreateToolbarKeys(Ui, C.Doc);
    // The menus come last because they take the action pointers as they are now; an action created
    // after this call would not be in them.
    CreateMenus(Ui);
}

// The toolbar's btn members are actions drawn in the form, not button widgets, which is why Run
// and setShortcuts accept them. Their handlers are methods of the form, while the grid commands go
// to the controllers.
void TMainActions::CreateToolbarKeys(Ui::TfrmMain &Ui, TDocController &Doc)
{
    Run(Ui.btnFileNew, &FForm, &TfrmMain::btnFileNewClick);
    Run(Ui.btnFileOpen, &FForm, &TfrmMain::btnFileOpenClick);
    Run(Ui.btnFileSave, &FForm, &TfrmMain::btnFileSaveClick);
    Run(Ui.btnFileSaveAs, &FForm, &TfrmMain::btnFileSaveAsClick);
    Run(Ui.btnPreview, &FForm, &TfrmMain::btnPreviewClick);
    Run(Ui.btnFileOptions, &FForm, &TfrmMain::btnFileOptionsClick);
    Run(Ui.btnGenerate, &FForm, &TfrmMain::btnGenerateClick);
    Run(Ui.btnSaveHeader, &FForm, &TfrmMain::btnSaveHeaderClick);
    Run(Ui.btnAbout, &FForm, &TfrmMain::btnAboutClick);
    Run(Ui.btnExit, &FForm, &TfrmMain::btnExitClick);
    // The desktop's keys for the document commands.
    Ui.btnFileNew->setShortcuts(QKeySequence::New);
    Ui.btnFileOpen->setShortcuts(QKeySequence::Open);
    Ui.btnFileSave->setShortcuts(QKeySequence::Save);
    // Not every desktop names a key for Save As and Exit; these are the usual.
    Ui.btnFileSaveAs->setShortcuts(KeysWith(QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // Where the desktop binds nothing to Quit, the list is just Ctrl+Q.
    Ui.btnExit->setShortcuts(KeysWith(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q));
    // A browser page is closed by the browser: no button that cannot work.
    Ui.btnExit->setVisible(HostHas(THostCommand::Exit));
    // Reading a board, beside Open, where the build has serial ports.
    AddBoardCommand(FForm, *Ui.tbMain, Ui.btnFileOpen, Doc);
}

void TMainActions::FollowHistory(TProgDocument &Doc)
{
    // "Отменить …" and "Повторить …" name the edit they would undo or redo.
    QUndoStack *stack = &Doc.UndoStack();
    // The signals come in as auto parameters because Undo and Redo differ only in which pair of
    // stack signals they listen to.
    const auto follow = [stack](QAction *Action, const QString &Prefix, auto TextChanged, auto CanChanged) {
        // Action and Prefix are captured by value, since the connected copy of this lambda
        // outlives the call to FollowHistory.
        const auto setText = [Action, Prefix](const QString &Text) {
            // The stack reports an empty text when there is nothing to undo or redo, and the
            // prefix then stands alone without a trailing space. With the text "Insert" the action
            // shows the prefix, a space and "Insert".
            Action->setText(Text.isEmpty() ? Prefix : Prefix + QLatin1Char(' ') + Text);
        };
        connect(stack, TextChanged, Action, setText);
        connect(stack, CanChanged, Action, &QAction::setEnabled);
        // The stack signals only changes, so the first state is set by hand here. This counts on
        // the history being empty when the actions are created.
        Action->setEnabled(false);
        setText(QString());
    };
    follow(actUndo, Str::UndoPrefix, &QUndoStack::undoTextChanged, &QUndoStack::canUndoChanged);
    follow(actRedo, Str::RedoPrefix, &QUndoStack::redoTextChanged, &QUndoStack::canRedoChanged);
}

// The menus share their actions with the keys and speed buttons, so a text or enabled state set on
// an action shows in each place at once. Each menu is a child of its grid and is destroyed with
// it.
void TMainActions::CreateMenus(Ui::TfrmMain &Ui)
{
    pmProgs = new QMenu(Ui.dgProgs);
    pmProgs->setObjectName(QStringLiteral("pmProgs"));
    pmProgs->addActions({actInsProg, actDelProg, actProgMoveUp, actProgMoveDown});
    pmProgs->addSeparator();
    pmProgs->addActions({actCopyProgs, actCutProgs, actPasteProgs, actDuplicateProgs});
    pmSteps = new QMenu(Ui.dgSteps);
    pmSteps->setObjectName(QStringLiteral("pmSteps"));
    pmSteps->addActions({actStepCycle, actInsStep, actDelStep, actStepMoveUp, actStepMoveDown});
    pmSteps->addSeparator();
    pmSteps->addActions({actCopySteps, actCutSteps, actPasteSteps, actDuplicateSteps});
    pmSteps->addSeparator();
    pmSteps->addAction(actPlay);
    for (QMenu *menu : {pmProgs, pmSteps}) {
        menu->addSeparator();
        menu->addActions({actUndo, actRedo});
        // The filter sees the menu's events before the menu does, and eventFilter picks the status
        // tips out of them.
        menu->installEventFilter(this); // for its hints
        // Without this, the hint of the item last pointed at would stay in the status bar after
        // the menu has closed.
        connect(menu, &QMenu::aboutToHide, &FForm, [this] { FForm.DisplayHint(QString()); });
    }
    for (auto [grid, menu] : {std::pair{Ui.dgProgs, pmProgs}, std::pair{Ui.dgSteps, pmSteps}}) {
        // With this policy Qt emits customContextMenuRequested instead of calling the grid's own
        // context menu handler. For a scroll area the position comes in viewport coordinates, so
        // the viewport and not the grid maps it to the screen; mapping by the grid would shift the
        // menu by the headers or frame.
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // Named copies: a lambda may not capture structured bindings before clang 16 (emscripten's).
        connect(grid, &QWidget::customContextMenuRequested, menu,
                [g = grid, m = menu](const QPoint &Pos) { m->popup(g->viewport()->mapToGlobal(Pos)); });
    }
}

// The filter takes only status tips sent to the two menus and hands their full "short|long" text
// to DisplayHint.
bool TMainActions::eventFilter(QObject *Watched, QEvent *Event)
{
    // The event type is tested first, as it is what makes the cast to QStatusTipEvent below valid.
    if (Event->type() == QEvent::StatusTip && (Watched == pmProgs || Watched == pmSteps)) {
        FForm.DisplayHint(static_cast<QStatusTipEvent *>(Event)->tip());
        // Returning true ends the event here, so the menu does not handle the same tip a second
        // time.
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}
