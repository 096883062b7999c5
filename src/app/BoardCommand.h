// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// "Прочитать из устройства…": the command that brings a set back straight
// from a board, beside Open (its toolbar button and Ctrl+Shift+O). Added to
// the window here and nowhere else; its body is with the dialog's
// (UfrmReadBoard.cpp). A build without serial ports (the browser's) links
// BoardCommandNone.cpp, which adds nothing.

class QAction;
class QToolBar;
class QWidget;
class TDocController;

// Puts the command's button on ToolBar right after After, its key on
// Window, and runs it with Doc: the save-changes question, the read, then
// the set opened as a firmware's is.
void AddBoardCommand(QWidget &Window, QToolBar &ToolBar, QAction *After, TDocController &Doc);
