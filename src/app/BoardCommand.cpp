// SPDX-License-Identifier: GPL-2.0-or-later
#include "BoardCommand.h"

#include "Application.h"
#include "BoardRecover.h"
#include "DocController.h"
#include "Format.h"
#include "MainActions.h"
#include "Strings.h"
#include "UfrmReadBoard.h"

#include <QAction>
#include <QDate>
#include <QToolBar>

namespace {

// Runs the command in steps, each of which can end it: a refused save question stops it before the
// read dialog opens, and a dialog that returns nothing stops it before Doc is given a set to open.
void ReadBoard(QWidget &Window, TDocController &Doc)
{
    if (!Doc.CheckFileSave())
        return;
    const std::optional<TBoardFlash> read = ShowReadBoard(Doc.Dialogs(), &Window);
    if (!read)
        return;
    // The flash meets the finder here, as a firmware file's does in Doc.
    const TFirmwareSearch search = SearchBoardFlash(read->Flash, *read->Kind);
    // The lambda holds references to locals of this function, so it may be called only until
    // FileDoRecoverFound returns.
    Doc.FileDoRecoverFound(search, Format(Str::BoardChooseText, {read->Port}), BoardRefusal(search, read->Port),
                           [&](const TFirmwareCandidate &C) {
                               return BoardRecoveredSet(C, *read->Kind, read->Port, QDate::currentDate());
                           });
}

} // namespace

void AddBoardCommand(QWidget &Window, QToolBar &ToolBar, QAction *After, TDocController &Doc)
{
    auto *action = new QAction(QIcon(QStringLiteral(":/icons/tb_readboard.png")), Str::ReadBoardCaption, &Window);
    action->setObjectName(QStringLiteral("btnReadBoard"));
    SetHint(action, Str::ReadBoardHint);
    // Beside Open's Ctrl+O.
    action->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
    const QList<QAction *> actions = ToolBar.actions();
    const qsizetype at = actions.indexOf(After);
    // insertAction puts the button before the given action, and at the end for null. With After at
    // index 2 of 5 it goes before actions[3]; with After last, or not on the bar (index -1), it is
    // appended.
    ToolBar.insertAction(at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr, action);
    // Window as the context ends the connection with the window; Doc is held by reference and must
    // live as long as the connection can fire.
    QObject::connect(action, &QAction::triggered, &Window, [&Window, &Doc] { RunCommand([&] { ReadBoard(Window, Doc); }); });
}
