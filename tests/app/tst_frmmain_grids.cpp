// SPDX-License-Identifier: GPL-2.0-or-later
// The programs grid and the steps grid of the main window, driven by real
// mouse and key events: Ctrl+click on channels, in-place renaming, and the
// speed buttons at their limits.

#include "AppTest.h"

#include "Ansi.h"
#include "Errors.h"
#include "Format.h"
#include "ProgDocument.h"
#include "Progs.h"
#include "Strings.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUndoStack>

#include <utility>

// Pixels of exactly this colour inside a rectangle of the grid as painted.
static int CountColour(TDrawGrid *Grid, const QRect &Rect, const QColor &Colour)
{
    // Cell rectangles are in viewport coordinates, so the grabbed image can be indexed with them
    // directly as long as one logical pixel is one image pixel.
    const QImage image = Grid->viewport()->grab().toImage();
    int n = 0;
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = Rect.top(); y <= Rect.bottom(); ++y)
        for (int x = Rect.left(); x <= Rect.right(); ++x)
            n += QColor(image.pixel(x, y)) == Colour;
    return n;
}

// Qt Test runs each private slot as a test, and a slot named X_data supplies the rows for X. Each
// test builds its own TEditor, so no edit carries over to the next one. Grid rows and columns
// count from 1, with 0 for the header row and the number column, while Bytes() and Progs() count
// from 0: step row 5 is Bytes(n)[4].
class TstFrmMainGrids : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ steps grid

    void ctrlClickCyclesChannel()
    {
        // A channel owns two bits of the step byte: channel c has its active bit at 8 - c and its
        // direction bit at 4 - c. For channel 1 these are 0x80 and 0x08, so three presses give
        // active, active with direction, and direction alone.
        TEditor ed;
        TDrawGrid *grid = ed.Steps();
        const QRect cell = grid->CellRect(1, 1);
        const struct {
            uint8_t Byte;
            QColor Colour;
        } expected[] = {{0x80, QColor(255, 0, 0)}, {0x88, QColor(0, 0, 255)}, {0x08, QColor(223, 223, 223)}};
        for (const auto &e : expected) {
            TEditor::ClickCell(grid, 1, 1, Qt::ControlModifier);
            QCOMPARE(ed.Bytes(0)[0], e.Byte);
            QVERIFY(CountColour(grid, cell, e.Colour) > 0);
            // The selected cell is yellow under its symbol.
            QVERIFY(CountColour(grid, cell, QColor(255, 255, 0)) > 0);
        }
        // The status panel has to follow the modified flag; clicksThatChangeNothing checks the
        // opposite pair, no flag and an empty panel.
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Panel(0), Str::Modified);
        // The other channels and steps kept their bits.
        QCOMPARE(ed.Bytes(0), std::vector<uint8_t>({0x08, 0, 0, 0, 0, 0, 0, 0}));
        QVERIFY(ed.Dialogs.Calls.isEmpty());
    }

    void ctrlClickOtherChannels()
    {
        TEditor ed;
        TDrawGrid *grid = ed.Steps();
        // Channel 4 is the lowest bit of the high half, 8 - 4 = 4, so one press gives 0x10 in step
        // 3.
        TEditor::ClickCell(grid, 4, 3, Qt::ControlModifier); // channel 4: active bit 4
        TEditor::ClickCell(grid, 2, 8, Qt::ControlModifier);
        // The second press on the same cell adds the direction bit: 0x40 becomes 0x44.
        TEditor::ClickCell(grid, 2, 8, Qt::ControlModifier); // channel 2: bits 6 and 2
        QCOMPARE(ed.Bytes(0), std::vector<uint8_t>({0, 0, 0x10, 0, 0, 0, 0, 0x44}));
        QCOMPARE(grid->Col(), 2);
        QCOMPARE(grid->Row(), 8);
    }

    void everyPressCounts()
    {
        TEditor ed;
        TDrawGrid *grid = ed.Steps();
        const QPoint pos = grid->CellRect(3, 2).center();
        // A Ctrl+double-click: press, release, double click, release.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, pos);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, pos);
        // Qt delivers a double-click event in place of the second press. A handler that looked at
        // press events alone would stop at 0x20 here.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, pos);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, pos);
        QCOMPARE(ed.Bytes(0)[1], uint8_t(0x22)); // "<=" on channel 3
        // Quick repeated presses each count too.
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, pos, 1);
        // Six presses make two rounds: "==" again, with the direction bit left set.
        QCOMPARE(ed.Bytes(0)[1], uint8_t(0x02));
    }

    // The modifier and button columns are plain ints, cast back to the Qt enums at the click
    // itself.
    void clicksThatChangeNothing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("button");
        QTest::newRow("ctrl on header row") << "header" << int(Qt::ControlModifier) << int(Qt::LeftButton);
        QTest::newRow("ctrl on number column") << "number" << int(Qt::ControlModifier) << int(Qt::LeftButton);
        QTest::newRow("ctrl on corner") << "corner" << int(Qt::ControlModifier) << int(Qt::LeftButton);
        QTest::newRow("plain click on channel") << "cell" << int(Qt::NoModifier) << int(Qt::LeftButton);
        QTest::newRow("shift click on channel") << "cell" << int(Qt::ShiftModifier) << int(Qt::LeftButton);
        QTest::newRow("ctrl right click on channel") << "cell" << int(Qt::ControlModifier) << int(Qt::RightButton);
        QTest::newRow("ctrl below the last step") << "empty" << int(Qt::ControlModifier) << int(Qt::LeftButton);
    }

    void clicksThatChangeNothing()
    {
        QFETCH(QString, where);
        QFETCH(int, mods);
        QFETCH(int, button);
        TEditor ed;
        TDrawGrid *grid = ed.Steps();
        QWidget *target = grid->viewport();
        // The default target is channel 3 of step 5, away from the starting cell (1, 1), so that a
        // changed selection can be told from an unchanged one.
        QPoint pos = grid->CellRect(3, 5).center();
        if (where == "header") {
            target = grid->horizontalHeader()->viewport();
            // Header sections count from 0 and leave out the number column, so section 1 is grid
            // column 2. The position is relative to the header's own viewport, not the grid's.
            pos = QPoint(grid->horizontalHeader()->sectionViewportPosition(1) + 5, 5);
        } else if (where == "number") {
            target = grid->verticalHeader()->viewport();
            // Section 4 of the vertical header is step 5, the row expected further down.
            pos = QPoint(5, grid->verticalHeader()->sectionViewportPosition(4) + 5);
        } else if (where == "corner") {
            // QTableView has no accessor for its corner widget, but it is a button and a child of
            // the view, so it is found by type.
            target = grid->findChild<QAbstractButton *>();
            pos = target->rect().center();
        } else if (where == "empty") {
            // A new program has eight steps, so a point 30 pixels under row 8 is still in the
            // viewport widget but on no cell.
            pos = QPoint(grid->CellRect(2, 8).center().x(), grid->CellRect(2, 8).bottom() + 30);
        }
        QTest::mouseClick(target, Qt::MouseButton(button), Qt::KeyboardModifiers(mods), pos);
        // Parentheses matter here: (8, 0) is eight zero bytes, while {8, 0} would be the two bytes
        // 8 and 0.
        QCOMPARE(ed.Bytes(0), std::vector<uint8_t>(8, 0));
        QVERIFY(!ed.Form->Modified());
        QCOMPARE(ed.Panel(0), QString());
        if (where == "cell") {
            // A click only selects the cell.
            QCOMPARE(grid->Col(), 3);
            QCOMPARE(grid->Row(), 5);
        } else if (where == "number") {
            // A click on a step's number selects that step, in the current column.
            QCOMPARE(grid->Col(), 1);
            QCOMPARE(grid->Row(), 5);
        } else {
            // Header, corner and empty area leave even the selection at its starting cell.
            QCOMPARE(grid->Col(), 1);
            QCOMPARE(grid->Row(), 1);
        }
    }

    // (Refusals at the limits, for every command: tst_frmmain_refusals.)
    void insertStepBeforeSelected()
    {
        TEditor ed;
        TDrawGrid *grid = ed.Steps();
        TEditor::ClickCell(grid, 1, 1, Qt::ControlModifier); // step 1 := 0x80
        ed.Click("btnInsStep");
        // A zero step goes in before the selected one, which stays row 1.
        QCOMPARE(ed.Bytes(0)[0], uint8_t(0));
        // The old step 1 has moved down to index 1 with its bits intact, and the selection now
        // stands on the new zero step.
        QCOMPARE(ed.Bytes(0)[1], uint8_t(0x80));
        QCOMPARE(grid->Row(), 1);
        // Nine steps and the header row make 10.
        QCOMPARE(grid->RowCount(), 10);
        QCOMPARE(TEditor::ShownRowCount(grid), 10);
    }

    void deleteLastStepSelectsNewLast()
    {
        TEditor ed;
        TDrawGrid *grid = ed.Steps();
        // Without a modifier the click only selects, so the modified flag checked below can come
        // from the deletion alone.
        TEditor::ClickCell(grid, 2, 8);
        ed.Click("btnDelStep");
        QCOMPARE(grid->RowCount(), 8);
        // Row 8 no longer exists after the deletion, so the selection has to step back to row 7,
        // the last of the seven steps left.
        QCOMPARE(grid->Row(), 7);
        QVERIFY(ed.Form->Modified());
        QVERIFY(ed.Dialogs.Calls.isEmpty());
    }

    void moveSteps()
    {
        TEditor ed;
        TDrawGrid *grid = ed.Steps();
        // At the ends the moves do nothing and leave the mark alone.
        ed.Click("btnStepMoveUp");
        TEditor::ClickCell(grid, 4, 8);
        ed.Click("btnStepMoveDown");
        // A move that changes nothing must not count as an edit, or the user would be asked to
        // save an unchanged set.
        QVERIFY(!ed.Form->Modified());
        QCOMPARE(grid->Row(), 8);

        // The Ctrl+click does two jobs: it gives the step a recognisable value and makes row 2 the
        // row that the moves act on.
        TEditor::ClickCell(grid, 3, 2, Qt::ControlModifier); // step 2 := 0x20
        ed.Click("btnStepMoveDown");
        QCOMPARE(ed.Bytes(0), std::vector<uint8_t>({0, 0, 0x20, 0, 0, 0, 0, 0}));
        QCOMPARE(grid->Row(), 3);
        // The selection travels with the step and keeps its column, so pressing the button again
        // moves the same step further.
        QCOMPARE(grid->Col(), 3);
        QVERIFY(ed.Form->Modified());
        // Two moves up take the step from row 3 past its starting place to row 1.
        ed.Click("btnStepMoveUp");
        ed.Click("btnStepMoveUp");
        QCOMPARE(ed.Bytes(0), std::vector<uint8_t>({0x20, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(grid->Row(), 1);
        QCOMPARE(grid->Col(), 3);
    }

    // Delete, Insert, Up and Down act on the selected rows, each as one
    // edit; undo brings the rows back and selects them.
    void rangeCommands_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::newRow("steps") << "dgSteps";
        QTest::newRow("programs") << "dgProgs";
    }
    void rangeCommands()
    {
        // The row value is the object name of the grid. One body serves both grids, so steps and
        // programs are held to the same range rules.
        QFETCH(QString, grid);
        const bool steps = grid == "dgSteps";
        // Declared before the editor, so it is destroyed after it and the directory outlives the
        // form that loaded a file from it.
        QTemporaryDir dir;
        TEditor ed;
        // Six rows whose order shows: steps 1..6 of one program, or programs P1..P6.
        ed.LoadSet(dir.filePath("set.qir"),
                   steps ? std::vector<TProgDef>{{"P", {1, 2, 3, 4, 5, 6}}} : NumberedProgs({1, 2, 3, 4, 5, 6}));
        TDrawGrid *g = ed.Form->findChild<TDrawGrid *>(grid);
        // Reduces either grid to a list of numbers: the step bytes themselves, or the digits after
        // the "P" of each program name, so "P4" gives 4.
        const auto order = [&] {
            QList<int> out;
            if (steps)
                for (uint8_t b : ed.Bytes(0))
                    out << b;
            else
                for (const QString &name : ed.Names())
                    out << name.mid(1).toInt();
            return out;
        };
        // First and last selected row, both inclusive and counted from 1.
        const auto selected = [&] { return std::pair{g->SelFirst(), g->SelLast()}; };
        const QString item = steps ? QStringLiteral("Step") : QStringLiteral("Prog");
        // The buttons are named in two patterns: "MoveUp" gives btnStepMoveUp with the item first,
        // while "Del" gives btnDelStep with the item last. A leading M tells them apart.
        const auto click = [&](const char *what) {
            const QString w = QLatin1String(what);
            ed.Click(qPrintable(w.startsWith(u'M') ? "btn" + item + w : "btn" + w + item));
        };
        QUndoStack &stack = ed.Form->Document().UndoStack();

        TEditor::ClickCell(g, 1, 2);
        TEditor::ClickCell(g, 1, 4, Qt::ShiftModifier); // rows 2 to 4
        QCOMPARE(selected(), std::pair(2, 4));
        click("Del");
        QCOMPARE(order(), QList<int>({1, 5, 6}));
        // Three rows went, but the stack holds one entry, so a single undo restores them all.
        QCOMPARE(stack.count(), 1);
        // Undo is sent to the programs grid in both data rows, so a change to the steps can be
        // undone while the other grid has the focus.
        ed.Progs()->setFocus();
        QTest::keyClick(ed.Progs(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(order(), QList<int>({1, 2, 3, 4, 5, 6}));
        QCOMPARE(selected(), std::pair(2, 4));

        click("MoveUp");
        // The block 2, 3, 4 changes places with the single row above it and keeps its inner order.
        QCOMPARE(order(), QList<int>({2, 3, 4, 1, 5, 6}));
        QCOMPARE(selected(), std::pair(1, 3));
        click("MoveUp"); // at the top: nothing
        // Pushing onto a QUndoStack drops the commands that were undone, so the first move
        // replaces the delete. The second move pushes nothing, which keeps the count at 1.
        QCOMPARE(stack.count(), 1); // the undone delete gave way
        // From rows 1 to 3 the block can go down three times, to 2-4, 3-5 and 4-6, before its last
        // row is the last of the grid.
        click("MoveDown");
        click("MoveDown");
        click("MoveDown");
        click("MoveDown"); // at the bottom: nothing
        QCOMPARE(order(), QList<int>({1, 5, 6, 2, 3, 4}));
        QCOMPARE(selected(), std::pair(4, 6));
        // One move up and three moves down are four separate entries; equal moves in a row are not
        // merged, so each undo takes back one of them.
        QCOMPARE(stack.count(), 4);
        QTest::keyClick(ed.Progs(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(order(), QList<int>({1, 5, 2, 3, 4, 6}));
        // Undo restores the selection of the step before as well, rows 3 to 5, and the insert
        // below depends on it.
        QCOMPARE(selected(), std::pair(3, 5));

        // Insert puts one new row before the range.
        click("Ins");
        // Six rows, the new one and the header.
        QCOMPARE(g->RowCount(), 8);
        if (steps)
            QCOMPARE(order(), QList<int>({1, 5, 0, 2, 3, 4, 6}));
        else
            QCOMPARE(ed.Names().at(2), QStringLiteral("Программа 7"));
        // The selection shrinks from the range to the new row alone.
        QCOMPARE(selected(), std::pair(3, 3));
    }

    void programWithoutSteps()
    {
        // Only a file can hold one; the grid shows no step row, Insert gives
        // it its first step and the other commands have nothing to work on.
        QTemporaryDir dir;
        TEditor ed;
        // The numbers are step counts: P1 has none and P2 has three.
        ed.LoadSet(dir.filePath("set.qir"), NumberedProgs({0, 3}));
        TDrawGrid *grid = ed.Steps();
        // Only the header row is left.
        QCOMPARE(grid->RowCount(), 1);
        ed.Click("btnStepMoveUp");
        ed.Click("btnStepMoveDown");
        QVERIFY(!ed.Form->Modified());
        ed.Click("btnInsStep");
        QCOMPARE(ed.Form->ProgList()->Progs(0)->StepCount(), 1);
        QCOMPARE(grid->RowCount(), 2);
        QCOMPARE(grid->Row(), 1);
        TEditor::ClickCell(grid, 1, 1, Qt::ControlModifier);
        // The inserted step started as zero, so one press on channel 1 gives exactly 0x80.
        QCOMPARE(ed.Bytes(0), std::vector<uint8_t>({0x80}));
    }

    void noCurrentProgramDrawsNoSteps()
    {
        // Painting never raises, not even while no program row is current.
        TEditor ed;
        // Clearing the current index leaves the programs grid at row 0, a state in which there is
        // no program to take steps from.
        ed.Progs()->selectionModel()->clearCurrentIndex();
        QCOMPARE(ed.Progs()->Row(), 0);
        // grab() paints at once, so an error while painting would occur here and show up in the
        // dialog calls checked below.
        const QImage image = ed.Steps()->viewport()->grab().toImage();
        QVERIFY(!image.isNull());
        // This is the grey that ctrlClickCyclesChannel finds in a drawn channel cell; none of it
        // here means that no channel was drawn.
        QCOMPARE(CountColour(ed.Steps(), ed.Steps()->CellRect(1, 1), QColor(223, 223, 223)), 0);
        QVERIFY(ed.Dialogs.Calls.isEmpty());
    }

    // ------------------------------------------------------------ programs grid

    void startState()
    {
        TEditor ed;
        TDrawGrid *grid = ed.Progs();
        QCOMPARE(grid->RowCount(), 2);
        QCOMPARE(grid->ColCount(), 2);
        QCOMPARE(grid->Row(), 1);
        QCOMPARE(grid->Col(), 1);
        QCOMPARE(ed.Names(), QStringList{"Программа 1"});
        // Eight steps and the header row; below, four channels and the number column.
        QCOMPARE(ed.Steps()->RowCount(), 9);
        QCOMPARE(ed.Steps()->ColCount(), 5);
    }

    void insertProgram()
    {
        TEditor ed;
        ed.Click("btnInsProg");
        // The new program goes before the selected one and is named after the new total, here 2.
        QCOMPARE(ed.Names(), QStringList({"Программа 2", "Программа 1"}));
        QCOMPARE(ed.Progs()->Row(), 1);
        QCOMPARE(ed.Progs()->RowCount(), 3);
        QCOMPARE(ed.Steps()->RowCount(), 9);
        QVERIFY(ed.Form->Modified());
        // Names need not be unique.
        TEditor::ClickCell(ed.Progs(), 1, 2);
        // Deleting "Программа 1" leaves one program, so the next insert again counts to 2 and
        // repeats a name already in the list.
        ed.Click("btnDelProg");
        QCOMPARE(ed.Names(), QStringList{"Программа 2"});
        ed.Click("btnInsProg");
        QCOMPARE(ed.Names(), QStringList({"Программа 2", "Программа 2"}));
    }

    void deleteProgramSelectsFollower()
    {
        QTemporaryDir dir;
        TEditor ed;
        ed.LoadSet(dir.filePath("set.qir"), NumberedProgs({2, 5, 3}));
        TEditor::ClickCell(ed.Progs(), 1, 2);
        // P2 has five steps, and the header makes six rows.
        QCOMPARE(ed.Steps()->RowCount(), 6);
        ed.Click("btnDelProg");
        QCOMPARE(ed.Names(), QStringList({"P1", "P3"}));
        // The row number stays at 2, where P3 has moved up, and the steps grid has to follow with
        // 3 + 1 rows.
        QCOMPARE(ed.Progs()->Row(), 2);
        QCOMPARE(ed.Steps()->RowCount(), 4);
        // The last one: the new last program is selected.
        ed.Click("btnDelProg");
        QCOMPARE(ed.Names(), QStringList({"P1"}));
        QCOMPARE(ed.Progs()->Row(), 1);
        QCOMPARE(ed.Steps()->RowCount(), 3);
    }

    void selectionDrivesStepsGrid()
    {
        QTemporaryDir dir;
        TEditor ed;
        ed.LoadSet(dir.filePath("set.qir"), NumberedProgs({2, 5}));
        QCOMPARE(ed.Steps()->RowCount(), 3);
        TEditor::ClickCell(ed.Progs(), 1, 2);
        QCOMPARE(ed.Steps()->RowCount(), 6);
        // Besides setting a channel, this puts the steps grid on row 5, which the shorter program
        // selected later does not have.
        TEditor::ClickCell(ed.Steps(), 2, 5, Qt::ControlModifier);
        // The steps of P2 hold the value 2, the direction bit of channel 3. The press on channel 2
        // adds 0x40 and must leave that bit alone.
        QCOMPARE(ed.Bytes(1)[4], uint8_t(0x40 | 2));
        QCOMPARE(ed.Bytes(0), std::vector<uint8_t>({1, 1}));
        // The arrow keys move the selection as well.
        ed.Progs()->setFocus();
        QTest::keyClick(ed.Progs(), Qt::Key_Up);
        QCOMPARE(ed.Progs()->Row(), 1);
        QCOMPARE(ed.Steps()->RowCount(), 3);
        QCOMPARE(ed.Steps()->Row(), 2); // pulled up to the new last step
    }

    void movePrograms()
    {
        QTemporaryDir dir;
        TEditor ed;
        ed.LoadSet(dir.filePath("set.qir"), NumberedProgs({2, 5, 3}));
        // After loading, the first program is current, so there is nowhere to move up to.
        ed.Click("btnProgMoveUp");
        QVERIFY(!ed.Form->Modified());
        TEditor::ClickCell(ed.Progs(), 1, 3);
        ed.Click("btnProgMoveDown");
        QVERIFY(!ed.Form->Modified());
        QCOMPARE(ed.Names(), QStringList({"P1", "P2", "P3"}));

        ed.Click("btnProgMoveUp");
        QCOMPARE(ed.Names(), QStringList({"P1", "P3", "P2"}));
        QCOMPARE(ed.Progs()->Row(), 2);
        QCOMPARE(ed.Steps()->RowCount(), 4); // still P3's steps
        QVERIFY(ed.Form->Modified());
        // Up to row 1 and then down twice to row 3, which brings back the order of the file.
        ed.Click("btnProgMoveUp");
        ed.Click("btnProgMoveDown");
        ed.Click("btnProgMoveDown");
        QCOMPARE(ed.Names(), QStringList({"P1", "P2", "P3"}));
        QCOMPARE(ed.Progs()->Row(), 3);
    }

    // The ways to close the editor differ in which widget gets the event, but all have to end with
    // the same stored name and the editor closed.
    void renameInPlace_data()
    {
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("click on the header row") << "header";
        QTest::newRow("click on the number column") << "number";
        QTest::newRow("click below the rows") << "empty";
        QTest::newRow("click on the steps grid") << "steps";
    }

    void renameInPlace()
    {
        QFETCH(QString, closeBy);
        TEditor ed;
        TDrawGrid *grid = ed.Progs();
        QLineEdit *editor = ed.OpenNameEditor();
        QVERIFY(editor && grid->EditorMode());
        QCOMPARE(editor->text(), QStringLiteral("Программа 1"));
        const QString typed = QStringLiteral("Бегущий огонь, вариант №2 (30)"); // 30 characters
        QCOMPARE(typed.size(), 30);
        // The text is two characters over the limit, so the stored name must lose exactly the last
        // two.
        TypeText(editor, typed);
        // Every change is stored at once, cut to 28 characters.
        QCOMPARE(ed.Names(), QStringList{typed.left(28)});
        QCOMPARE(ed.Form->ProgList()->Progs(0)->Hint(), ToAnsi(typed.left(28)));
        QVERIFY(ed.Form->Modified());

        if (closeBy == "esc") {
            // Escape only closes the editor. The name was stored while typing, so the check after
            // closing expects the typed text and not the old name.
            QTest::keyClick(editor, Qt::Key_Escape);
        } else if (closeBy == "enter") {
            QTest::keyClick(editor, Qt::Key_Return);
        } else if (closeBy == "header") {
            QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
        } else if (closeBy == "number") {
            QTest::mouseClick(grid->verticalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        } else if (closeBy == "empty") {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, grid->CellRect(1, 1).bottom() + 40));
        } else {
            TEditor::ClickCell(ed.Steps(), 2, 2);
        }
        // Enter closes the editor from the event loop.
        QTRY_VERIFY(!grid->EditorMode());
        QCOMPARE(ed.Names(), QStringList{typed.left(28)});
        QCOMPARE(grid->Row(), 1);

        // Opened again, the editor shows the 28 stored characters.
        QLineEdit *again = ed.OpenNameEditor();
        QVERIFY(again && grid->EditorMode());
        QCOMPARE(again->text(), typed.left(28));
    }

    void emptyName()
    {
        TEditor ed;
        QLineEdit *editor = ed.OpenNameEditor();
        // The opened editor has its whole text selected, so one Delete empties it.
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, Qt::Key_Escape);
        // An empty name is stored as it is; no default name takes its place.
        QCOMPARE(ed.Form->ProgList()->Progs(0)->Hint(), QByteArray());
    }

    // The name editor refuses, key by key, what the file cannot store: the
    // editor shows the name as it is kept, never a "?" in its place.
    void nameEditorKeepsTheCodePage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("stored");
        // The expected bytes are those of Windows-1251. The hyphen also ends the hex escape before
        // it, which would otherwise swallow a following hex digit.
        QTest::newRow("Cyrillic and Latin") << QStringLiteral("Ёж-Hedgehog") << QStringLiteral("Ёж-Hedgehog")
                                            << QByteArray("\xA8\xE6-Hedgehog");
        QTest::newRow("signs of the code page") << QStringLiteral("€ № §") << QStringLiteral("€ № §")
                                                << QByteArray("\x88 \xB9 \xA7");
        // A typed "?" is a valid character and must pass, although the same sign commonly stands
        // in for characters that cannot be converted.
        QTest::newRow("question mark itself") << QStringLiteral("Да?") << QStringLiteral("Да?")
                                              << QByteArray("\xC4\xE0?");
        QTest::newRow("CJK") << QStringLiteral("A\u4e2dB") << QStringLiteral("AB") << QByteArray("AB");
        QTest::newRow("Greek") << QStringLiteral("\u03b1x") << QStringLiteral("x") << QByteArray("x");
        // This character is a surrogate pair in UTF-16, and both halves have to be dropped.
        QTest::newRow("beyond 16 bits") << QStringLiteral("a\U0001F600b") << QStringLiteral("ab") << QByteArray("ab");
        QTest::newRow("zero-width joiner") << QStringLiteral("a\u200db") << QStringLiteral("ab") << QByteArray("ab");
        // The breve has no byte of its own, but together with the letter before it forms one that
        // has, so it is merged and not refused.
        QTest::newRow("combining breve composes") << QStringLiteral("\u0438\u0306") << QStringLiteral("\u0439")
                                                  << QByteArray("\xE9");
        // With no letter before it to join, the mark is dropped like other characters that cannot
        // be stored.
        QTest::newRow("lone combining mark") << QStringLiteral("\u0306z") << QStringLiteral("z") << QByteArray("z");
    }
    void nameEditorKeepsTheCodePage()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QByteArray, stored);
        TEditor ed;
        QLineEdit *editor = ed.OpenNameEditor();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Delete);
        TypeText(editor, typed);
        // The name is compared in three forms: the editor text, the stored bytes, and the names
        // read back as text. A filter in the editor alone, or in the storage alone, would make
        // them differ.
        QCOMPARE(editor->text(), shown);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(ed.Form->ProgList()->Progs(0)->Hint(), stored);
        QCOMPARE(ed.Names(), QStringList{shown});
    }

    // A paste with a character the file cannot store is refused whole.
    void nameEditorRefusesAPaste()
    {
        TEditor ed;
        QLineEdit *editor = ed.OpenNameEditor();
        QVERIFY(editor);
        // All but the last character could be stored. Typing would drop just that one, while the
        // paste must leave the old name whole.
        QGuiApplication::clipboard()->setText(QStringLiteral("Огни \u4e2d"));
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(editor->text(), QStringLiteral("Программа 1"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(ed.Names(), QStringList{"Программа 1"});
    }

    // setData tells whether the rename went through.
    void setDataTellsTheOutcome_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("result");
        QTest::newRow("the name") << "own" << int(Qt::EditRole) << true;
        QTest::newRow("display role") << "own" << int(Qt::DisplayRole) << false;
        QTest::newRow("no index") << "none" << int(Qt::EditRole) << false;
        // This index has the same row and column as the valid one, so only its model can show that
        // it does not belong here.
        QTest::newRow("another model's index") << "steps" << int(Qt::EditRole) << false;
    }
    void setDataTellsTheOutcome()
    {
        QFETCH(QString, index);
        QFETCH(int, role);
        QFETCH(bool, result);
        QTemporaryDir dir;
        TEditor ed;
        ed.LoadSet(dir.filePath("set.qir"), NumberedProgs({2, 5}));
        QAbstractItemModel *model = ed.Progs()->model();
        // Model rows count from 0, so index (1, 0) is the second program, P2.
        const QModelIndex at = index == "own"     ? model->index(1, 0)
                               : index == "steps" ? ed.Steps()->model()->index(1, 0)
                                                  : QModelIndex();
        QCOMPARE(model->setData(at, QStringLiteral("Новое"), role), result);
        QCOMPARE(ed.Names(), result ? QStringList({"P1", "Новое"}) : QStringList({"P1", "P2"}));
        // A refused call must not mark the set as modified either.
        QCOMPARE(ed.Form->Modified(), result);
    }

    // A command that raises is no success: its error goes to the error box.
    void raisingCommandIsNoSuccess()
    {
        TEditor ed;
        QVERIFY(RunCommand([] {}));
        QVERIFY(!RunCommand([] { throw ERangeError(); }));
        // One error box for the two calls: the command that succeeded showed nothing.
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"error"});
    }

    // Apart from "row", the values are the object names of the buttons to press while the editor
    // is still open.
    void editorTextReachesOnlyItsProgram_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("click another row") << "row";
        QTest::newRow("insert") << "btnInsProg";
        QTest::newRow("delete") << "btnDelProg";
        QTest::newRow("move down") << "btnProgMoveDown";
    }

    void editorTextReachesOnlyItsProgram()
    {
        QFETCH(QString, then);
        QTemporaryDir dir;
        TEditor ed;
        ed.LoadSet(dir.filePath("set.qir"), NumberedProgs({2, 5}));
        TDrawGrid *grid = ed.Progs();
        QLineEdit *editor = ed.OpenNameEditor();
        TypeText(editor, QStringLiteral("Новое"));
        if (then == "row") {
            TEditor::ClickCell(grid, 1, 2);
            QCOMPARE(ed.Names(), QStringList({"Новое", "P2"}));
            QCOMPARE(ed.Steps()->RowCount(), 6);
        } else {
            // The typed name is already stored when the button acts, so it moves or disappears
            // together with its own program.
            ed.Click(then.toLatin1().constData());
            if (then == "btnInsProg")
                QCOMPARE(ed.Names(), QStringList({"Программа 3", "Новое", "P2"}));
            else if (then == "btnDelProg")
                QCOMPARE(ed.Names(), QStringList({"P2"}));
            else
                QCOMPARE(ed.Names(), QStringList({"P2", "Новое"}));
        }
        QVERIFY(!grid->EditorMode());
        // Whatever the editor still does, nothing reaches another program.
        grid->setFocus();
        // A late key press gives an editor that is still closing its chance to write. By now
        // another program may be in its row.
        QTest::keyClick(grid, Qt::Key_Escape);
        // The name must occur once, or not at all when its program was deleted; a second one would
        // mean that a neighbour was overwritten.
        QCOMPARE(ed.Names().count(QStringLiteral("Новое")), then == "btnDelProg" ? 0 : 1);
    }

    void namesDrawnInGrid()
    {
        TEditor ed;
        // A name wider than its cell is cut at the cell, the rest of the row stays white.
        TDrawGrid *grid = ed.Progs();
        QLineEdit *editor = ed.OpenNameEditor();
        TypeText(editor, QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!grid->EditorMode());
        TEditor::ClickCell(ed.Steps(), 1, 1); // takes the focus, so the name cell is drawn unfocused
        const QRect cell = grid->CellRect(1, 1);
        const QImage image = grid->viewport()->grab().toImage();
        // Text reaches the narrowed right edge but not the last two pixels.
        const QColor background(image.pixel(cell.right(), cell.center().y()));
        // The background is read from the cell's last pixel column and not assumed. Both loops
        // leave out the first and last pixel row of the cell.
        int inkNearEdge = 0;
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
            inkNearEdge += QColor(image.pixel(cell.right() - 3, y)) != background;
        QVERIFY(inkNearEdge > 0);
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
            QCOMPARE(QColor(image.pixel(cell.right() - 1, y)), background);
    }

    // A name pasted with letters in decomposed form (base letter plus
    // combining mark) is stored composed: one byte a letter, 28 letters in all.
    void decomposedNamePasted()
    {
        TEditor ed;
        TDrawGrid *grid = ed.Progs();
        grid->setFocus();
        // Opens the editor by its key and not through OpenNameEditor, so the text is selected
        // explicitly before each paste.
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(grid->Editor());
        QVERIFY(editor);
        editor->selectAll();
        // Four UTF-16 units go in and three bytes are stored, since the last letter and its breve
        // become one.
        const QString shortName = QStringLiteral("\u041C\u043E\u0438\u0306"); // "Мой" with и + breve
        QGuiApplication::clipboard()->setText(shortName);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ed.Form->ProgList()->Progs(0)->Hint(), QByteArray("\xCC\xEE\xE9"));

        // Without this the second paste would be added to the first name instead of replacing it.
        editor->selectAll();
        // Thirty letters, each followed by its breve, make 60 UTF-16 units. replace() does not
        // search the text it has inserted, so the letters are not expanded twice.
        QGuiApplication::clipboard()->setText(QString(30, QChar(0x0438)).replace(QChar(0x0438), QStringLiteral("\u0438\u0306")));
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        // The limit has to apply after composing: cutting the 60 units to 28 first would leave
        // only 14 letters.
        QCOMPARE(ed.Form->ProgList()->Progs(0)->Hint(), QByteArray(28, '\xE9'));
    }
};

QIR_APP_TEST_MAIN(TstFrmMainGrids)
#include "tst_frmmain_grids.moc"
