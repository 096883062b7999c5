// SPDX-License-Identifier: GPL-2.0-or-later
// Every way the main window reaches a command that would leave fewer than
// one or more than 99 programs or steps, by real clicks, keys and menu
// items: the editor's message, and nothing else changes (the set, the
// modified mark, the history, the clipboard, the rows drawn). At the limits
// themselves the same commands go ahead, as one edit each.

#include "AppTest.h"
#include "TestHelpers.h"

#include "Format.h"
#include "ProgDocument.h"
#include "ProgsClipboard.h"
#include "Strings.h"

#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

// Runs a table of commands against a live editor window and compares its state before and after
// each one. A row gives the set to load, the rows to select, the command as a closure, and either
// the refusal text or the count expected afterwards. The closures take the editor and the grid as
// arguments, so the table is built without a window. limits() loads the set, makes the optional
// edit, runs Prepare, selects the rows and only then takes the first TWindowState, because the
// earlier steps change the history, the clipboard and the selection themselves.
struct TLimitEditor : TEditor {
    TLimitEditor()
    {
        // A failed activation only warns: the row still runs, and the warning helps explain a key
        // press that had no effect.
        if (!ActivateWindow(Form.get()))
            qWarning("window not active");
    }
    QUndoStack &Stack() const { return Form->Document().UndoStack(); }
};

// What a refused command must leave as it was.
struct TWindowState {
    std::vector<TProgDef> Set;
    bool Modified = false;
    QString Mark;
    int History = 0;
    int HistoryIndex = 0;
    QByteArray Clip;
    // Both row counts are one above the number of items: 99 programs give 100 rows.
    int ProgRows = 0;
    int StepRows = 0;

    // Everything is held by value, so a snapshot stays as it was while the command changes the
    // window. Of the clipboard only the ClipMimeType bytes are kept, and a clipboard with no data
    // or another format reads as empty.
    static TWindowState Of(const TLimitEditor &Ed)
    {
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        return {ProgsOf(*Ed.Form->ProgList()),
                Ed.Form->Modified(),
                Ed.Panel(0),
                Ed.Stack().count(),
                Ed.Stack().index(),
                mime ? mime->data(ClipMimeType) : QByteArray(),
                TEditor::ShownRowCount(Ed.Progs()),
                TEditor::ShownRowCount(Ed.Steps())};
    }
};

using TAct = std::function<void(const TLimitEditor &, TDrawGrid *)>;

// The closure keeps the pointer and not a copy of the text, so Name must outlive the table; string
// literals do.
TAct Button(const char *Name)
{
    return [Name](const TLimitEditor &Ed, TDrawGrid *) { Ed.Click(Name); };
}

TAct Key(int Key, Qt::KeyboardModifiers Mods = {})
{
    // The qualification is needed: inside this function plain Key is the int parameter.
    return [=](const TLimitEditor &, TDrawGrid *Grid) { TEditor::Key(Grid, Key, Mods); };
}

// The item of the grid's context menu, opened on the selection's last row.
TAct MenuItem(const char *ActionName)
{
    return [ActionName](const TLimitEditor &Ed, TDrawGrid *Grid) {
        // The grid decides which popup is expected, so one helper serves the rows of both grids.
        const bool progs = Grid == Ed.Progs();
        QMenu *menu = Ed.ContextMenu(Grid, Grid->SelLast(), progs ? "pmProgs" : "pmSteps");
        Ed.ChooseItem(menu, ActionName);
    };
}

// Rows First to Last of the grid copied by Ctrl+C, before the command's own selection.
TAct Copy(int First, int Last)
{
    // This leaves First to Last selected, which is why limits() selects the command's own rows
    // after Prepare.
    return [=](const TLimitEditor &, TDrawGrid *Grid) {
        TEditor::SelectRows(Grid, First, Last);
        TEditor::Key(Grid, Qt::Key_C, Qt::ControlModifier);
    };
}

std::vector<TProgDef> Progs(int Count, int Steps)
{
    // Parentheses matter for the inner vector: they make Steps copies of 0x40, where braces would
    // make a list of two values.
    return std::vector<TProgDef>(size_t(Count), TProgDef{"p", std::vector<uint8_t>(size_t(Steps), 0x40)});
}

struct TCase {
    const char *Name;
    std::vector<TProgDef> Set;
    // Needs a step in the first program, since the edit is a click on its first step row; the rows
    // with an empty first program leave this false.
    bool EditFirst; // one edit made (and in the history) before the command
    bool OnSteps;   // the steps grid, of the first program; else the programs grid
    // Counted from 1, and First may be above Last: 2, 1 selects the same rows from the bottom up.
    int First, Last; // the rows selected for the command
    TAct Prepare;    // before the selection, not part of the command
    TAct Command;
    QString Refusal; // empty: the command goes ahead
    int CountAfter = 0; // programs, or steps of the first program, once it went ahead
};

// Built once, on the first call, so the index stored by limits_data() finds the same row in
// limits().
const std::vector<TCase> &Cases()
{
    // The message names the limit and the total the command would have reached, so the refused
    // rows must come to exactly 100: 98 + 2 pasted, 99 + 1 duplicated. The step rows do the same
    // with 97 + 3 and 60 + 40.
    const auto progsMax = [](const QString &NotDone) {
        return Format(Str::ClipProgsMaxExceeded, {qint64(99), qint64(100), NotDone});
    };
    const QString progsMin = Format(Str::ProgsMinReached, {qint64(1)});
    const QString stepsMin = Format(Str::StepsMinReached, {qint64(1)});
    const QString stepsMax = Format(Str::ClipStepsMaxExceeded, {qint64(99), qint64(100)});
    // The accepted rows stop one short of the refused ones: 97 + 2, 98 + 1, 96 + 3 and 60 + 39 all
    // give 99. The cut rows first copy a single row, so a refused cut that still wrote its
    // selection would change the clipboard bytes.
    static const std::vector<TCase> cases = {
        {"delete the only program by its button", Progs(1, 1), false, false, 1, 1, {}, Button("btnDelProg"), progsMin},
        {"delete every program by Delete", Progs(3, 2), true, false, 1, 3, {}, Key(Qt::Key_Delete), progsMin},
        {"delete every program from the menu", Progs(2, 2), false, false, 2, 1, {}, MenuItem("actDelProg"), progsMin},
        {"insert a 100th program by its button", Progs(99, 1), true, false, 5, 5, {}, Button("btnInsProg"),
         Format(Str::ProgsMaxReached, {qint64(99)})},
        {"insert a 100th program by Insert", Progs(99, 1), false, false, 99, 99, {}, Key(Qt::Key_Insert),
         Format(Str::ProgsMaxReached, {qint64(99)})},
        {"delete the only step by its button", Progs(1, 1), true, true, 1, 1, {}, Button("btnDelStep"), stepsMin},
        {"delete every step by Delete", Progs(2, 4), false, true, 1, 4, {}, Key(Qt::Key_Delete), stepsMin},
        {"delete a step of a program without steps", NumberedProgs({0, 3}), false, false, 1, 1, {},
         Button("btnDelStep"), stepsMin},
        {"insert a 100th step by its button", Progs(1, 99), true, true, 50, 50, {}, Button("btnInsStep"),
         Format(Str::StepsMaxReached, {qint64(99)})},
        {"insert a 100th step from the menu", Progs(1, 99), false, true, 99, 99, {}, MenuItem("actInsStep"),
         Format(Str::StepsMaxReached, {qint64(99)})},
        {"cut every program", Progs(3, 1), true, false, 1, 3, Copy(2, 2), Key(Qt::Key_X, Qt::ControlModifier),
         Format(Str::ClipCutProgsMin, {qint64(1)})},
        {"cut every step from the menu", Progs(1, 3), false, true, 1, 3, Copy(1, 1), MenuItem("actCutSteps"),
         Format(Str::ClipCutStepsMin, {qint64(1)})},
        {"paste programs past 99", Progs(98, 1), true, false, 1, 1, Copy(1, 2), Key(Qt::Key_V, Qt::ControlModifier),
         progsMax(Str::ClipProgsNotPasted)},
        {"duplicate programs past 99", Progs(99, 1), false, false, 1, 1, {}, Key(Qt::Key_D, Qt::ControlModifier),
         progsMax(Str::ClipProgsNotDuplicated)},
        {"paste steps past 99", Progs(1, 97), false, true, 1, 1, Copy(1, 3), Key(Qt::Key_V, Qt::ControlModifier),
         stepsMax},
        {"duplicate steps past 99 from the menu", Progs(1, 60), true, true, 1, 40, {},
         MenuItem("actDuplicateSteps"), stepsMax},
        {"paste a program without steps", NumberedProgs({0, 2}), false, false, 2, 2, Copy(1, 1),
         MenuItem("actPasteProgs"), Format(Str::ClipProgNoSteps, {QStringLiteral("P1"), Str::ClipProgsNotPasted})},

        {"insert the 99th program", Progs(98, 1), true, false, 1, 1, {}, Button("btnInsProg"), {}, 99},
        {"insert the 99th step by Insert", Progs(1, 98), false, true, 98, 98, {}, Key(Qt::Key_Insert), {}, 99},
        {"delete all programs but one", Progs(3, 1), true, false, 1, 2, {}, Key(Qt::Key_Delete), {}, 1},
        {"delete all steps but one", Progs(1, 4), false, true, 2, 4, {}, Button("btnDelStep"), {}, 1},
        {"paste programs up to 99", Progs(97, 1), true, false, 1, 1, Copy(1, 2), Key(Qt::Key_V, Qt::ControlModifier),
         {}, 99},
        {"duplicate programs up to 99", Progs(98, 1), false, false, 3, 3, {}, Key(Qt::Key_D, Qt::ControlModifier), {},
         99},
        {"paste steps up to 99", Progs(1, 96), false, true, 1, 1, Copy(1, 3), Key(Qt::Key_V, Qt::ControlModifier), {},
         99},
        {"duplicate steps up to 99", Progs(1, 60), true, true, 1, 39, {}, Key(Qt::Key_D, Qt::ControlModifier), {}, 99},
    };
    return cases;
}

} // namespace

class TstFrmMainRefusals : public QObject {
    Q_OBJECT

private slots:
    void limits_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < Cases().size(); ++i)
            QTest::newRow(Cases()[i].Name) << int(i);
    }

    void limits()
    {
        QFETCH(int, index);
        const TCase &c = Cases()[size_t(index)];
        // Declared before the editor, so the folder is removed only after the editor is destroyed.
        QTemporaryDir dir;
        TLimitEditor ed;
        ed.LoadSet(dir.filePath("limits.qir"), c.Set);
        if (c.EditFirst) {
            TEditor::ClickCell(ed.Steps(), 2, 1, Qt::ControlModifier);
            // A count of 1 also shows that loading the set left no history of its own.
            QCOMPARE(ed.Stack().count(), 1);
        }
        TDrawGrid *grid = c.OnSteps ? ed.Steps() : ed.Progs();
        // Calling an empty std::function throws, and many rows have no Prepare.
        if (c.Prepare)
            c.Prepare(ed, grid);
        TEditor::SelectRows(grid, c.First, c.Last);
        // Min and max put an upward selection in order: 2, 1 must read back as 1, 2.
        QCOMPARE(std::pair(grid->SelFirst(), grid->SelLast()), std::pair(std::min(c.First, c.Last), std::max(c.First, c.Last)));
        const TWindowState before = TWindowState::Of(ed);

        c.Command(ed, grid);

        const TWindowState after = TWindowState::Of(ed);
        if (c.Refusal.isEmpty()) {
            QVERIFY(ed.Dialogs.Calls.isEmpty());
            // The rows on the steps grid work on the first program, hence Set[0].
            const qsizetype count = c.OnSteps ? qsizetype(after.Set[0].Steps.size()) : qsizetype(after.Set.size());
            QCOMPARE(count, c.CountAfter);
            // One entry however many rows were involved: deleting steps 2 to 4 must be undone in
            // one go.
            QCOMPARE(after.History, before.History + 1);
            QCOMPARE(after.HistoryIndex, before.HistoryIndex + 1);
            QVERIFY(after.Modified);
            // The grids draw what the set now holds.
            QCOMPARE(after.ProgRows, int(after.Set.size()) + 1);
            // The steps grid follows the current program, which a deletion may change, so the row
            // is read now; rows count from 1 and the set from 0.
            QCOMPARE(after.StepRows, int(after.Set[size_t(ed.Progs()->Row() - 1)].Steps.size()) + 1);
            return;
        }
        // Exactly one box, and a failure here returns before Calls[0] is read.
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"warning"});
        QCOMPARE(ed.Dialogs.Calls[0].Text, c.Refusal);
        QVERIFY(after.Set == before.Set);
        QCOMPARE(after.Modified, before.Modified);
        QCOMPARE(after.Mark, before.Mark);
        QCOMPARE(after.History, before.History);
        QCOMPARE(after.HistoryIndex, before.HistoryIndex);
        QCOMPARE(after.Clip, before.Clip);
        QCOMPARE(after.ProgRows, before.ProgRows);
        QCOMPARE(after.StepRows, before.StepRows);
        // Undo is available only through the edit made beforehand, so the refused command added
        // nothing to undo.
        QCOMPARE(ed.Child<QAction>("actUndo")->isEnabled(), c.EditFirst);
    }
};

QIR_APP_TEST_MAIN(TstFrmMainRefusals)
#include "tst_frmmain_refusals.moc"
