// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One thing a user does in the main window with the mouse or the keyboard,
// chosen at random: the grid commands by button and key, channels by
// Ctrl+click and Space, renames typed into the name editor, undo and redo.
// The suite's undo test and the long soak in bench/ drive the window with it.

#include "AppTest.h"

#include <QRandomGenerator>

#include <algorithm>

// A key as the user presses it: to whatever has the focus; false when
// nothing has it.
inline bool PressKey(int Key, Qt::KeyboardModifiers Mods = {})
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    QTest::keyClick(focus, Qt::Key(Key), Mods);
    return true;
}

// Shows a cell that may be scrolled away, then clicks it.
inline void ClickVisibleCell(TDrawGrid *Grid, int ACol, int ARow, Qt::KeyboardModifiers Mods = {})
{
    Grid->ScrollToCell(ACol, ARow);
    TEditor::ClickCell(Grid, ACol, ARow, Mods);
}

// Does one random action; empty when it could be done, otherwise what went
// wrong (no focus for a key, no name editor). Kind, when given, names what
// was done, for a soak's counts.
inline QString RandomUserAction(TEditor &Ed, QRandomGenerator &Rng, QString *Kind = nullptr)
{
    const auto kind = [Kind](const char *Name) {
        if (Kind)
            *Kind = QLatin1String(Name);
    };
    TDrawGrid *progs = Ed.Progs();
    TDrawGrid *steps = Ed.Steps();
    const int progCount = progs->RowCount() - 1;
    const int stepCount = steps->RowCount() - 1;
    const int stepRow = 1 + int(Rng.bounded(std::max(stepCount, 1)));
    const int channel = 1 + int(Rng.bounded(4));
    static const char *const buttons[] = {"btnInsProg",  "btnDelProg", "btnProgMoveUp", "btnProgMoveDown",
                                          "btnInsStep",  "btnDelStep", "btnStepMoveUp", "btnStepMoveDown"};
    static const int gridKeys[][2] = {{Qt::Key_Insert, 0},
                                      {Qt::Key_Delete, 0},
                                      {Qt::Key_Up, int(Qt::ControlModifier)},
                                      {Qt::Key_Down, int(Qt::ControlModifier)}};
    const QString noFocus = QStringLiteral("no widget has the focus for a key");
    switch (Rng.bounded(12)) {
    case 0:
    case 1:
        kind("channel by Ctrl+click");
        if (stepCount > 0)
            ClickVisibleCell(steps, channel, stepRow, Qt::ControlModifier);
        break;
    case 2:
        kind("channel by Space");
        if (stepCount > 0) {
            ClickVisibleCell(steps, channel, stepRow);
            if (!PressKey(Qt::Key_Space))
                return noFocus;
        }
        break;
    case 3:
    case 4:
        kind("speed button");
        Ed.Click(buttons[Rng.bounded(8)]);
        break;
    case 5: {
        // A grid command by key on the grid that has the focus.
        kind("grid key");
        const auto &key = gridKeys[Rng.bounded(4)];
        if (Rng.bounded(2) && stepCount > 0)
            ClickVisibleCell(steps, channel, stepRow);
        else
            ClickVisibleCell(progs, 1, 1 + int(Rng.bounded(progCount)));
        if (!PressKey(key[0], Qt::KeyboardModifiers(key[1])))
            return noFocus;
        break;
    }
    case 6: {
        kind("rename");
        ClickVisibleCell(progs, 1, 1 + int(Rng.bounded(progCount)));
        QLineEdit *editor = Ed.OpenNameEditor();
        if (!editor)
            return QStringLiteral("F2 opened no name editor");
        static const QString letters = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяABC xyz019-№");
        QString name;
        for (int n = int(Rng.bounded(12)); n >= 0; --n)
            name += letters[int(Rng.bounded(int(letters.size())))];
        TypeText(editor, name);
        QTest::keyClick(editor, Qt::Key_Escape);
        break;
    }
    case 7:
        kind("program click");
        ClickVisibleCell(progs, 1, 1 + int(Rng.bounded(progCount)));
        break;
    case 8:
        kind("undo key");
        if (!PressKey(Qt::Key_Z, Qt::ControlModifier))
            return noFocus;
        break;
    case 9:
        kind("redo key");
        if (!PressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier))
            return noFocus;
        break;
    default:
        kind("channel by Ctrl+click");
        if (stepCount > 0)
            ClickVisibleCell(steps, channel, stepRow, Qt::ControlModifier);
        break;
    }
    return {};
}
