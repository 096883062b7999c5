// SPDX-License-Identifier: GPL-2.0-or-later
// Selections, copy, cut, paste and duplicate in the main window, driven by
// real mouse and key events: what reaches the clipboard, where it goes back
// in, one edit per command, typed and malformed text, and every
// program of a varied set through the clipboard's text and back.

#include "AppTest.h"
#include "TestHelpers.h"

#include "Format.h"
#include "ProgDocument.h"
#include "ProgsClipboard.h"
#include "Strings.h"

#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

// An editor whose window is activated on construction, because Qt delivers shortcuts such as
// Ctrl+C to the active window. If activation fails there is just a warning, and the checks that
// follow show whether the keys arrived.
struct TClipEditor : TEditor {
    TClipEditor()
    {
        if (!ActivateWindow(Form.get()))
            qWarning("window not active");
    }
    // Tests count the commands on this stack to show that an action made exactly one edit, or
    // none.
    QUndoStack &Stack() const { return Form->Document().UndoStack(); }
    // This declaration hides the Click of TEditor that takes a button's name, so that one cannot
    // be called on a TClipEditor without naming the base class.
    static void Click(TDrawGrid *Grid, int ACol, int ARow, Qt::KeyboardModifiers Mods = {})
    {
        // A cell outside the visible part cannot be hit by the mouse, so it is scrolled into view
        // first.
        Grid->ScrollToCell(ACol, ARow);
        ClickCell(Grid, ACol, ARow, Mods);
    }
    // First and last row in ascending order, whichever way the selection was made: a click on row
    // 6 and Shift+click on row 3 give (3, 6).
    static std::pair<int, int> Selected(TDrawGrid *Grid) { return {Grid->SelFirst(), Grid->SelLast()}; }
    std::vector<TProgDef> Set() const { return ProgsOf(*Form->ProgList()); }
};

using TRows = std::pair<int, int>;

// Puts text alone on the clipboard, so a paste cannot use the program's own format and has to read
// the text. The clipboard takes ownership of the object, which is why it is not deleted here.
void SetClipboardText(const QString &Text)
{
    auto *mime = new QMimeData;
    mime->setText(Text);
    QGuiApplication::clipboard()->setMimeData(mime);
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> Parts)
{
    std::vector<uint8_t> out;
    for (const auto &p : Parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Programs the editor could have made, yet every byte and every escape:
// all step values across three programs, names with control characters,
// backslashes, edge spaces, no letters at all, every name byte.
std::vector<TProgDef> EditableVariedSet()
{
    std::vector<TProgDef> progs;
    // The programs start at 0, 99 and 198 and hold 99, 99 and 58 steps, which together are the 256
    // byte values, each once.
    for (int first = 0; first < 256; first += 99) {
        std::vector<uint8_t> steps;
        for (int b = first; b < std::min(first + 99, 256); ++b)
            steps.push_back(uint8_t(b));
        progs.emplace_back(ToAnsi(QStringLiteral("Ёлка %1: вперёд\\назад").arg(first)), steps);
    }
    // The name contains a backslash followed by "x41" as plain characters. After the round trip it
    // must still be those four characters and not the letter A.
    progs.emplace_back(QByteArray("line\r\nbreak\tand \\x41 \\\\"), StepsOf("\x0D\x0A"));
    progs.emplace_back(QByteArray(" edges "), StepsOf("\x80"));
    progs.emplace_back(QByteArray(), StepsOf("\xFF"));
    // The name reads like header lines of the text form, so a reader that searched for those words
    // inside names would be misled.
    progs.emplace_back(QByteArray("Program 7: StepCount: 3"), std::vector<uint8_t>(99, 0x0D));
    // Ten names of up to 28 bytes, starting at 0, 28 and so on up to 252; the last has four bytes.
    // They are built byte by byte because the first one begins with a zero byte, which would end a
    // C string.
    for (int first = 0; first < 256; first += 28) {
        QByteArray hint;
        for (int b = first; b < std::min(first + 28, 256); ++b)
            hint.append(char(b));
        progs.emplace_back(hint, std::vector<uint8_t>{uint8_t(first)});
    }
    return progs;
}

} // namespace

// The temporary folder is shared by the tests of this class, and so is the clipboard, which
// belongs to the application. Each test therefore writes its own file, and sets or clears the
// clipboard itself before it pastes.
class TstFrmMainClipboard : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

    QString TempFile(const QString &Name) const { return FDir.filePath(Name); }

private slots:
    void selections()
    {
        TClipEditor ed;
        // NumberedProgs gives the program with number n the step count listed for it and fills its
        // steps with the value n. The fourth has 7 steps instead of 9, so the steps grid shows
        // when it becomes the current one.
        ed.LoadSet(TempFile("sel.qir"), NumberedProgs({9, 9, 9, 7, 9}));
        TDrawGrid *steps = ed.Steps();
        TDrawGrid *progs = ed.Progs();

        // Shift+click extends from the current row either way.
        TClipEditor::Click(steps, 2, 6);
        TClipEditor::Click(steps, 3, 3, Qt::ShiftModifier);
        QCOMPARE(TClipEditor::Selected(steps), TRows(3, 6));
        // The current row is the end that moved, while the row clicked first stays as the anchor.
        QCOMPARE(steps->Row(), 3);
        // A plain click leaves one row.
        TClipEditor::Click(steps, 1, 4);
        QCOMPARE(TClipEditor::Selected(steps), TRows(4, 4));
        // Shift+arrows grow and shrink it; plain arrows drop it.
        TClipEditor::Key(steps, Qt::Key_Down, Qt::ShiftModifier);
        TClipEditor::Key(steps, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(TClipEditor::Selected(steps), TRows(4, 6));
        TClipEditor::Key(steps, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(TClipEditor::Selected(steps), TRows(4, 5));
        // After the Shift+arrows the current row is 5, so a plain Up lands on row 4 and the
        // selection shrinks to it.
        TClipEditor::Key(steps, Qt::Key_Up);
        QCOMPARE(TClipEditor::Selected(steps), TRows(4, 4));

        // Dragging over the number column, downwards and back up past the start.
        QWidget *numbers = steps->verticalHeader()->viewport();
        // Grid rows count from 1 here and header sections from 0, hence Row - 1. The 5 pixels put
        // the point inside the section and not on its border.
        const auto numberAt = [steps](int Row) {
            return QPoint(5, steps->verticalHeader()->sectionViewportPosition(Row - 1) + 5);
        };
        QTest::mousePress(numbers, Qt::LeftButton, {}, numberAt(5));
        QCOMPARE(TClipEditor::Selected(steps), TRows(5, 5));
        for (int row : {6, 7, 8}) {
            // The moves are built by hand so that they report the left button as held. The button
            // argument is NoButton, because a move itself presses nothing.
            QMouseEvent move(QEvent::MouseMove, numberAt(row), numbers->mapToGlobal(numberAt(row)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(numbers, &move);
        }
        QCOMPARE(TClipEditor::Selected(steps), TRows(5, 8));
        QMouseEvent back(QEvent::MouseMove, numberAt(2), numbers->mapToGlobal(numberAt(2)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(numbers, &back);
        QTest::mouseRelease(numbers, Qt::LeftButton, {}, numberAt(2));
        // The drag began on row 5 and ends on row 2. Row 5 remains the anchor, so rows 6 to 8 are
        // dropped again.
        QCOMPARE(TClipEditor::Selected(steps), TRows(2, 5));
        QCOMPARE(steps->Row(), 2);
        // Dragging over the cells selects too.
        QTest::mousePress(steps->viewport(), Qt::LeftButton, {}, steps->CellRect(2, 7).center());
        QMouseEvent over(QEvent::MouseMove, steps->CellRect(4, 9).center(),
                         steps->viewport()->mapToGlobal(steps->CellRect(4, 9).center()), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(steps->viewport(), &over);
        QTest::mouseRelease(steps->viewport(), Qt::LeftButton, {}, steps->CellRect(4, 9).center());
        QCOMPARE(TClipEditor::Selected(steps), TRows(7, 9));

        // Ctrl+click still cycles the channel it hits, and selects only it.
        TClipEditor::Click(steps, 2, 4, Qt::ControlModifier);
        // The steps of the first program are all 01, and row 4 is index 3. The click sets bit 40
        // and leaves the rest of the byte, which gives 41.
        QCOMPARE(ed.Bytes(0)[3], uint8_t(0x01 | 0x40));
        QCOMPARE(TClipEditor::Selected(steps), TRows(4, 4));
        QCOMPARE(steps->Col(), 2);

        // The programs grid: Shift+click and Shift+arrows; the steps grid
        // shows the current program.
        TClipEditor::SelectRows(progs, 2, 4);
        QCOMPARE(TClipEditor::Selected(progs), TRows(2, 4));
        // The current program is now the fourth. Its 7 steps and the heading row make 8 rows.
        QCOMPARE(steps->RowCount(), 8);
        TClipEditor::Key(progs, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(TClipEditor::Selected(progs), TRows(2, 5));
        // Selecting with Shift must not open the cell editor, which would then take the keys.
        QVERIFY(progs->Editor() == nullptr);
        QCOMPARE(ed.Stack().count(), 1); // the Ctrl+click only
        QVERIFY(ed.Dialogs.Calls.isEmpty());
    }

    void copyPasteSteps()
    {
        TClipEditor ed;
        ed.LoadSet(TempFile("steps.qir"), {{"A", StepsOf("\x01\x02\x03\x04\x05")}, {"B", StepsOf("\x10\x20")}});
        TDrawGrid *steps = ed.Steps();
        TClipEditor::SelectRows(steps, 2, 4);
        TClipEditor::Key(steps, Qt::Key_C, Qt::ControlModifier);
        // Both forms are on the clipboard.
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        // Rows 2 to 4 are the steps with indexes 1 to 3, here the bytes 02 03 04.
        const TClip clip = StepsClip(*ed.Form->ProgList()->Progs(0), 1, 3);
        QCOMPARE(mime->data(ClipMimeType), ClipToBytes(clip));
        QCOMPARE(mime->text(), ClipToText(clip));
        // Copying changes nothing in the document, so it leaves no undo step.
        QCOMPARE(ed.Stack().count(), 0);

        // Within the program: before the current step, the pasted steps selected.
        TClipEditor::Click(steps, 3, 1);
        TClipEditor::Key(steps, Qt::Key_V, Qt::ControlModifier);
        // The current row is 1, so 02 03 04 go in front of the whole old sequence 01 to 05.
        const std::vector<uint8_t> within = StepsOf("\x02\x03\x04\x01\x02\x03\x04\x05");
        QCOMPARE(ed.Bytes(0), within);
        QCOMPARE(TClipEditor::Selected(steps), TRows(1, 3));
        // The paste moves the selection but keeps the column that was clicked.
        QCOMPARE(steps->Col(), 3);
        QCOMPARE(ed.Stack().count(), 1);
        QCOMPARE(ed.Child<QAction>("actUndo")->text(), Str::UndoPrefix + " " + Str::EditPasteSteps);

        // Into another program.
        TClipEditor::Click(ed.Progs(), 1, 2);
        TClipEditor::Click(steps, 1, 2);
        TClipEditor::Key(steps, Qt::Key_V, Qt::ControlModifier);
        // Row 2 is current, so the three steps land between 10 and 20 and take rows 2 to 4.
        QCOMPARE(ed.Bytes(1), StepsOf("\x10\x02\x03\x04\x20"));
        QCOMPARE(TClipEditor::Selected(steps), TRows(2, 4));
        QCOMPARE(ed.Stack().count(), 2);

        // Each paste is one edit; undo shows where it was, redo puts it back.
        TClipEditor::Key(steps, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed.Bytes(1), StepsOf("\x10\x20"));
        TClipEditor::Key(steps, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed.Bytes(0), StepsOf("\x01\x02\x03\x04\x05"));
        // The second undo concerns the first program while the second is current. The window has
        // to switch programs so that the user sees what was undone.
        QCOMPARE(ed.Progs()->Row(), 1);
        QCOMPARE(steps->Row(), 1);
        TClipEditor::Key(steps, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ed.Bytes(0), within);
        TClipEditor::Key(steps, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ed.Bytes(1), StepsOf("\x10\x02\x03\x04\x20"));
        // Redo moves the view in the same way, to the second program and to row 2, where the steps
        // went in.
        QCOMPARE(ed.Progs()->Row(), 2);
        QCOMPARE(steps->Row(), 2);
        QVERIFY(ed.Dialogs.Calls.isEmpty());
    }

    void copyPastePrograms()
    {
        TClipEditor ed;
        const std::vector<TProgDef> start = NumberedProgs({1, 2, 3, 4});
        ed.LoadSet(TempFile("progs.qir"), start);
        TDrawGrid *progs = ed.Progs();
        TClipEditor::SelectRows(progs, 2, 3);
        // A right click within the rows keeps them for the menu's Copy.
        QMenu *menu = ed.ContextMenu(progs, 2, "pmProgs");
        QVERIFY(menu->isVisible());
        QCOMPARE(TClipEditor::Selected(progs), TRows(2, 3));
        ed.ChooseItem(menu, "actCopyProgs");
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(ClipMimeType),
                 ClipToBytes(ProgsClip(*ed.Form->ProgList(), 1, 2)));
        // Before the current program, with their names, the copies selected.
        TClipEditor::Click(progs, 1, 1);
        TClipEditor::Key(progs, Qt::Key_V, Qt::ControlModifier);
        // Programs 2 and 3 go in before program 1, and the originals stay where they were. Equal
        // names are allowed, so the set now has six programs.
        QCOMPARE(ed.Set(), (std::vector<TProgDef>{start[1], start[2], start[0], start[1], start[2], start[3]}));
        QCOMPARE(TClipEditor::Selected(progs), TRows(1, 2));
        // The first pasted program is P2 with 2 steps, plus the heading row.
        QCOMPARE(ed.Steps()->RowCount(), 3); // the first pasted program's steps
        QCOMPARE(ed.Stack().count(), 1);
        TClipEditor::Key(progs, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed.Set(), start);
        // Undo leads back to the state that was loaded, which counts as unmodified.
        QVERIFY(!ed.Form->Modified());
        TClipEditor::Key(progs, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ed.Names(), (QStringList{"P2", "P3", "P1", "P2", "P3", "P4"}));
        QVERIFY(ed.Dialogs.Calls.isEmpty());
    }

    void cutThenUndo()
    {
        TClipEditor ed;
        const std::vector<TProgDef> start = {{"A", StepsOf("\x01\x02\x03\x04\x05")}, {"B", StepsOf("\x10")},
                                              {"C", StepsOf("\x20")}};
        ed.LoadSet(TempFile("cut.qir"), start);
        TDrawGrid *steps = ed.Steps();
        TDrawGrid *progs = ed.Progs();

        // Steps: gone from the program, on the clipboard, back by one undo.
        TClipEditor::SelectRows(steps, 4, 2);
        TClipEditor::Key(steps, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(ed.Bytes(0), StepsOf("\x01\x05"));
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(ClipMimeType),
                 ClipToBytes({TClipKind::Steps, StepsOf("\x02\x03\x04"), {}}));
        QCOMPARE(ed.Stack().count(), 1);
        TClipEditor::Key(steps, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed.Set(), start);
        // Undo puts the current row on the first of the restored steps.
        QCOMPARE(steps->Row(), 2);

        // Programs likewise; the cut ones paste back elsewhere.
        TClipEditor::SelectRows(progs, 1, 2);
        TClipEditor::Key(progs, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(ed.Names(), QStringList{"C"});
        // The grid has followed to program C, the only one left: one step and the heading row.
        QCOMPARE(ed.Steps()->RowCount(), 2);
        // The current program is C, and pasting goes before it. A and B are back in front, so the
        // set equals the starting one although two more edits were made.
        TClipEditor::Key(progs, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ed.Set(), start);
        TClipEditor::Key(progs, Qt::Key_Z, Qt::ControlModifier);
        // The first undo takes back the paste, this one the cut.
        TClipEditor::Key(progs, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed.Set(), start);
        QCOMPARE(progs->Row(), 1);
        QVERIFY(!ed.Form->Modified());
        QVERIFY(ed.Dialogs.Calls.isEmpty());
    }

    void duplicate()
    {
        TClipEditor ed;
        const std::vector<TProgDef> start = NumberedProgs({1, 2, 3});
        ed.LoadSet(TempFile("dup.qir"), start);
        TDrawGrid *progs = ed.Progs();
        // Ctrl+D: after the selected programs, the copies selected.
        TClipEditor::SelectRows(progs, 1, 2);
        TClipEditor::Key(progs, Qt::Key_D, Qt::ControlModifier);
        // Duplicating inserts after the selection, where pasting inserts before the current row:
        // 1, 2, then the copies 1, 2, then 3.
        QCOMPARE(ed.Set(), (std::vector<TProgDef>{start[0], start[1], start[0], start[1], start[2]}));
        QCOMPARE(TClipEditor::Selected(progs), TRows(3, 4));
        QCOMPARE(ed.Child<QAction>("actUndo")->text(), Str::UndoPrefix + " " + Str::EditDuplicateProgs);

        // From the steps grid's menu: the selected steps after them.
        TDrawGrid *steps = ed.Steps();
        // The two copies have pushed the third program down from row 3 to row 5.
        TClipEditor::Click(progs, 1, 5);
        TClipEditor::SelectRows(steps, 2, 3);
        QMenu *menu = ed.ContextMenu(steps, 3, "pmSteps", false);
        QVERIFY(menu->isVisible());
        ed.ChooseItem(menu, "actDuplicateSteps");
        // Three steps and two copies make five. They are all 03, so this comparison shows their
        // number, and the selected rows 4 and 5 show where the copies went.
        QCOMPARE(ed.Bytes(4), std::vector<uint8_t>(5, 3));
        QCOMPARE(TClipEditor::Selected(steps), TRows(4, 5));
        QCOMPARE(ed.Stack().count(), 2);
        // Both undone, one edit each.
        TClipEditor::Key(steps, Qt::Key_Z, Qt::ControlModifier);
        TClipEditor::Key(steps, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed.Set(), start);
        QVERIFY(ed.Dialogs.Calls.isEmpty());
    }

    void pasteText_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::vector<TProgDef>>("after"); // empty: refused with the reader's message
        QTest::addColumn<QString>("warning");
        const std::vector<TProgDef> start = {{"A", StepsOf("\x01\x02")}};
        // A line may hold a byte, the symbols, or both. With both, the byte decides: the same four
        // symbols follow 0D here and 00 in the next row, and each line gives its own byte. The new
        // steps come before 01 02.
        QTest::newRow("typed steps: bytes, symbols, both")
            << "steps" << "80\n=> == <= ==\n  0D  == == == ==\n"
            << std::vector<TProgDef>{{"A", StepsOf("\x80\xA2\x0D\x01\x02")}} << QString();
        // The word "program" may be in lower case, the numbers 0 and 5 do not affect the order,
        // and StepCount may be left out. In the second name \x41 becomes A and the double
        // backslash a single one.
        QTest::newRow("typed programs")
            << "progs" << "Program 0: Моя\n80\n\nprogram 5: \\x41\\\\\nStepCount: 1\n  00  == == == ==\n"
            << std::vector<TProgDef>{{"Моя", StepsOf("\x80")}, {QByteArray("A\\"), std::vector<uint8_t>{0}}, start[0]}
            << QString();
        // This text is readable, but it holds programs and the steps grid takes steps. The next
        // row is the reverse case.
        QTest::newRow("a dump of programs pasted as steps")
            << "steps" << "Program 0: x\n80" << std::vector<TProgDef>{} << Str::ClipNotSteps;
        QTest::newRow("steps pasted as programs") << "progs" << "80" << std::vector<TProgDef>{} << Str::ClipNotProgs;
        // Text that cannot be read, including a StepCount of 2 with one step after it, an unknown
        // escape in a name, and steps ahead of the first program line.
        for (const char *bad : {"hello", "80 => => => =>", "Program 0: x\nStepCount: 2\n80", "Program 0: \\q\n80",
                                "80\nProgram 1: y\n00"}) {
            const QString text = QString::fromUtf8(bad);
            const QString grid = text.startsWith("Program") ? "progs" : "steps";
            // The expected message is taken from the reader itself, so the row tests that the
            // window shows the message unchanged.
            QTest::newRow(bad) << grid << text << std::vector<TProgDef>{} << ClipFromText(text).Error;
        }
    }

    void pasteText()
    {
        QFETCH(QString, grid);
        QFETCH(QString, text);
        QFETCH(std::vector<TProgDef>, after);
        QFETCH(QString, warning);
        TClipEditor ed;
        const std::vector<TProgDef> start = {{"A", StepsOf("\x01\x02")}};
        ed.LoadSet(TempFile("text.qir"), start);
        // One edit already made, so that a refusal shows it keeps the history.
        TClipEditor::Click(ed.Steps(), 4, 2, Qt::ControlModifier);
        // After this undo the stack holds one command at index 0, meaning there is something to
        // redo. A refused paste must leave that alone.
        TClipEditor::Key(ed.Steps(), Qt::Key_Z, Qt::ControlModifier);
        SetClipboardText(text);
        TDrawGrid *target = grid == "steps" ? ed.Steps() : ed.Progs();
        TClipEditor::Click(target, 1, 1);
        TClipEditor::Key(target, Qt::Key_V, Qt::ControlModifier);
        if (after.empty()) {
            // Guards the table: a bad text for which the reader gave no message would make the
            // next comparisons meaningless.
            QVERIFY(!warning.isEmpty());
            QCOMPARE(ed.Dialogs.Kinds(), QStringList{"warning"});
            QCOMPARE(ed.Dialogs.Calls[0].Text, warning);
            QCOMPARE(ed.Set(), start);
            QCOMPARE(ed.Stack().count(), 1);
            QCOMPARE(ed.Stack().index(), 0); // the redo is still there
            QVERIFY(!ed.Form->Modified());
        } else {
            QVERIFY(ed.Dialogs.Calls.isEmpty());
            QCOMPARE(ed.Set(), after);
            // Still one command and not two, because pushing an edit onto a QUndoStack discards
            // the undone one above it.
            QCOMPARE(ed.Stack().count(), 1);
        }
    }

    void emptyClipboard()
    {
        TClipEditor ed;
        // Done after the editor is built and right before the paste, since earlier tests leave
        // their data on the clipboard.
        QGuiApplication::clipboard()->clear();
        TClipEditor::Key(ed.Progs(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"warning"});
        QCOMPARE(ed.Dialogs.Calls[0].Text, Str::ClipEmpty);
        QCOMPARE(ed.Stack().count(), 0);
    }

    void roundTripAsText()
    {
        // Every program copied, taken as text only, and pasted back first.
        TClipEditor ed;
        const std::vector<TProgDef> set = EditableVariedSet();
        ed.LoadSet(TempFile("varied.qir"), set);
        TDrawGrid *progs = ed.Progs();
        TDrawGrid *steps = ed.Steps();
        for (int k = 0; k < int(set.size()); ++k) {
            // Each round ends with everything undone, so program k is again on row k + 1.
            TClipEditor::Click(progs, 1, k + 1);
            TClipEditor::Key(progs, Qt::Key_C, Qt::ControlModifier);
            // Copying left both forms on the clipboard. Putting the text back alone removes the
            // program's own format, so the paste depends on the text.
            SetClipboardText(QGuiApplication::clipboard()->text());
            TClipEditor::Click(progs, 1, 1);
            TClipEditor::Key(progs, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(ed.Set().front(), set[size_t(k)]);
            // Its steps likewise, all of them, pasted before its first step.
            const int count = int(set[size_t(k)].Steps.size());
            // The paste made the new first program current, so the steps grid shows the copy.
            // Selecting and pasting here work on program 0.
            TClipEditor::SelectRows(steps, 1, count);
            TClipEditor::Key(steps, Qt::Key_C, Qt::ControlModifier);
            SetClipboardText(QGuiApplication::clipboard()->text());
            TClipEditor::Click(steps, 1, 1);
            TClipEditor::Key(steps, Qt::Key_V, Qt::ControlModifier);
            // Pasting its own steps doubles the program. With the limit of 99 that the message
            // names, 58 steps would become 116 and the paste is refused. takeLast removes that
            // expected warning from the record, so the final check sees just the unexpected ones.
            if (2 * count <= MaxSteps)
                QCOMPARE(ed.Bytes(0), Concat({set[size_t(k)].Steps, set[size_t(k)].Steps}));
            else
                QCOMPARE(ed.Dialogs.Calls.takeLast().Text, Format(Str::ClipStepsMaxExceeded, {qint64(99), qint64(2 * count)}));
            // One or two edits were made, depending on whether the steps were accepted, so the
            // loop runs until nothing is left to undo.
            while (ed.Stack().canUndo())
                TClipEditor::Key(progs, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(ed.Set(), set);
        }
        QVERIFY(ed.Dialogs.Calls.isEmpty());
    }
};

QIR_APP_TEST_MAIN(TstFrmMainClipboard)
#include "tst_frmmain_clipboard.moc"
