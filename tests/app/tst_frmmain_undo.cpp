// SPDX-License-Identifier: GPL-2.0-or-later
// Undo and redo in the main window, driven by real mouse and key events: a
// long random run of every kind of edit undone and redone to the byte of
// the saved file, the modified mark, fresh histories, editing by
// keyboard alone and the grids' context menus.

#include "AppTest.h"
#include "RandomUserAction.h"
#include "TestHelpers.h"

#include "Format.h"
#include "ProgDocument.h"
#include "Strings.h"

#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>

namespace {

// A key as the user presses it: to whatever has the focus.
void Press(int Key, Qt::KeyboardModifiers Mods = {})
{
    QVERIFY(PressKey(Key, Mods));
}

struct TUndoEditor : TEditor {
    TUndoEditor()
    {
        if (!ActivateWindow(Form.get()))
            qWarning("window not active");
    }
    QAction *Action(const char *Name) const { return Child<QAction>(Name); }
    QUndoStack &Stack() const { return Form->Document().UndoStack(); }
    int ProgRow() const { return Progs()->Row(); }
};

} // namespace

class TstFrmMainUndo : public QObject {
    Q_OBJECT

private slots:
    void randomEditsUndoAndRedoToTheByte()
    {
        QTemporaryDir dir;
        TUndoEditor ed;
        const QString file = dir.filePath("set.qir");
        ed.LoadSet(file, NumberedProgs({4, 6, 2}));
        const QByteArray start = FileBytes(file);
        QRandomGenerator rng(1512);
        for (int i = 0; i < 400; ++i) {
            const QString failed = RandomUserAction(ed, rng);
            QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("action %1: %2").arg(i).arg(failed)));
        }
        QVERIFY(!ed.Progs()->EditorMode());
        QVERIFY2(ed.Stack().count() > 100, qPrintable(QString::number(ed.Stack().count())));
        Press(Qt::Key_S, Qt::ControlModifier);
        const QByteArray end = FileBytes(file);
        QVERIFY(end != start);
        QCOMPARE(ed.Panel(0), QString());

        // Back to the start by Ctrl+Z alone, and saved.
        for (int n = ed.Stack().index(); n > 0; --n)
            Press(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!ed.Action("actUndo")->isEnabled());
        QCOMPARE(ed.Panel(0), Str::Modified);
        Press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(FileBytes(file), start);
        // Forward again by the redo key, and saved.
        for (int n = ed.Stack().count(); n > 0; --n)
            Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!ed.Action("actRedo")->isEnabled());
        Press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(FileBytes(file), end);
        // The grids show the set as it is.
        QCOMPARE(ed.Progs()->RowCount(), ed.Form->ProgList()->Count() + 1);
        QCOMPARE(ed.Steps()->RowCount(),
                 ed.Form->ProgList()->Progs(ed.ProgRow() - 1)->StepCount() + 1);
        QCOMPARE(ed.Dialogs.Kinds().count(QStringLiteral("error")), 0);
    }

    void undoToTheSavedStateClearsTheMark()
    {
        QTemporaryDir dir;
        TUndoEditor ed;
        const QString file = dir.filePath("a.qir");
        ed.LoadSet(file, NumberedProgs({3}));
        TEditor::ClickCell(ed.Steps(), 1, 1, Qt::ControlModifier);
        QCOMPARE(ed.Panel(0), Str::Modified);
        QCOMPARE(ed.Action("actUndo")->text(), QStringLiteral("Отменить изменение канала"));
        Press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ed.Panel(0), QString());
        ed.Click("btnInsStep");
        QCOMPARE(ed.Panel(0), Str::Modified);
        QCOMPARE(ed.Action("actUndo")->text(), QStringLiteral("Отменить вставку шага"));
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed.Panel(0), QString());
        QVERIFY(!ed.Form->Modified());
        QCOMPARE(ed.Action("actRedo")->text(), QStringLiteral("Повторить вставку шага"));
        Press(Qt::Key_Z, Qt::ControlModifier); // past the save
        QCOMPARE(ed.Panel(0), Str::Modified);
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ed.Panel(0), QString());
        // One more edit marks it again and ends the redo.
        ed.Click("btnDelStep");
        QCOMPARE(ed.Panel(0), Str::Modified);
        QVERIFY(!ed.Action("actRedo")->isEnabled());
        QCOMPARE(ed.Action("actRedo")->text(), QStringLiteral("Повторить"));
    }

    void openingAndClosingTheNameEditorMarks()
    {
        TUndoEditor ed;
        QLineEdit *editor = ed.OpenNameEditor();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(ed.Names(), QStringList{"Программа 1"});
        // Closing marks the document, but an unchanged name is no edit.
        QCOMPARE(ed.Panel(0), Str::Modified);
        QCOMPARE(ed.Stack().count(), 0);
        // Typing is one rename, however many keys it took.
        editor = ed.OpenNameEditor();
        TypeText(editor, QStringLiteral("Огни"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(ed.Stack().count(), 1);
        QCOMPARE(ed.Action("actUndo")->text(), QStringLiteral("Отменить переименование программы"));
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed.Names(), QStringList{"Программа 1"});
        QCOMPARE(ed.Panel(0), Str::Modified);
        QVERIFY(!ed.Action("actUndo")->isEnabled());
    }

    // With the name editor open, a refused command changes nothing: no
    // name handed over, no mark, no history, and the editor stays open
    // with what was typed, also behind a real message box.
    void refusedCommandKeepsTheNameEditor()
    {
        TUndoEditor ed;
        QLineEdit *editor = ed.OpenNameEditor();
        QVERIFY(editor);
        TypeText(editor, QStringLiteral("Новое"));
        ed.Stack().setClean(); // what the editor handed over so far is saved
        const int history = ed.Stack().count();
        for (const char *button : {"btnDelProg", "btnProgMoveUp", "btnProgMoveDown"})
            ed.Click(button);
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"warning"});
        QCOMPARE(ed.Dialogs.Calls[0].Text, Format(Str::ProgsMinReached, {qint64(1)}));
        QVERIFY(ed.Progs()->EditorMode());
        QCOMPARE(editor->text(), QStringLiteral("Новое"));
        QCOMPARE(ed.Stack().count(), history);
        QCOMPARE(ed.Panel(0), QString());
        // A real warning box takes the focus; the editor stays open behind it.
        const auto ran = WhenModal<QMessageBox>([](QMessageBox *box) { box->accept(); });
        TQtDialogs::Instance().Warning(ed.Form.get(), Format(Str::ProgsMinReached, {qint64(1)}));
        QVERIFY(*ran);
        QVERIFY(ed.Progs()->EditorMode());
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(ed.Names(), QStringList{"Новое"});
        QCOMPARE(ed.Panel(0), Str::Modified);
    }

    void newAndOpenStartAFreshHistory()
    {
        QTemporaryDir dir;
        TUndoEditor ed;
        const QString file = WriteSet(dir.filePath("a.qir"), NumberedProgs({2}));
        ed.Click("btnInsProg");
        ed.Dialogs.Answers = {TAnswer::No};
        Press(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"question"});
        QCOMPARE(ed.Stack().count(), 0);
        QVERIFY(!ed.Action("actUndo")->isEnabled());
        QCOMPARE(ed.Action("actUndo")->text(), Str::UndoPrefix);

        ed.Click("btnInsProg");
        Press(Qt::Key_Z, Qt::ControlModifier); // leaves a redo behind
        ed.Dialogs.Files = {file};
        Press(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(ed.Names(), QStringList{"P1"});
        QCOMPARE(ed.Stack().count(), 0);
        QVERIFY(!ed.Action("actRedo")->isEnabled());
        QVERIFY(ed.Dialogs.AllUsed());
    }

    // The mark a name editor leaves when closed unchanged is no edit of the
    // history; New and Open still start an unmodified document, and the
    // next New asks nothing.
    void newAndOpenClearTheEditorsMark_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("New") << int(Qt::Key_N);
        QTest::newRow("Open") << int(Qt::Key_O);
    }
    void newAndOpenClearTheEditorsMark()
    {
        QFETCH(int, key);
        QTemporaryDir dir;
        TUndoEditor ed;
        QLineEdit *editor = ed.OpenNameEditor();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(ed.Panel(0), Str::Modified);
        QCOMPARE(ed.Stack().count(), 0);
        ed.Dialogs.Answers = {TAnswer::No};
        if (key == Qt::Key_O)
            ed.Dialogs.Files = {WriteSet(dir.filePath("a.qir"), NumberedProgs({2}))};
        Press(key, Qt::ControlModifier);
        QVERIFY(ed.Dialogs.AllUsed());
        QCOMPARE(ed.Panel(0), QString());
        QVERIFY(!ed.Form->Modified());
        ed.Dialogs.Calls.clear();
        Press(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(ed.Dialogs.Kinds(), QStringList());
        QCOMPARE(ed.Panel(0), QString());
    }

    void undoShowsWhereTheEditWas()
    {
        QTemporaryDir dir;
        TUndoEditor ed;
        ed.LoadSet(dir.filePath("a.qir"), NumberedProgs({2, 30, 4}));
        TEditor::ClickCell(ed.Progs(), 1, 2);
        ClickVisibleCell(ed.Steps(), 3, 28, Qt::ControlModifier);
        TEditor::ClickCell(ed.Progs(), 1, 3);
        TEditor::ClickCell(ed.Steps(), 1, 1);
        QCOMPARE(ed.Steps()->RowCount(), 5);
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed.ProgRow(), 2);
        QCOMPARE(ed.Steps()->RowCount(), 31);
        QCOMPARE(ed.Steps()->Row(), 28);
        QCOMPARE(ed.Steps()->Col(), 3);
        QVERIFY(ed.Steps()->viewport()->rect().contains(ed.Steps()->CellRect(3, 28)));
        QCOMPARE(ed.Bytes(1)[27], uint8_t(2));

        // A deleted program comes back where it was, and is selected.
        TEditor::ClickCell(ed.Progs(), 1, 1);
        ed.Click("btnDelProg");
        QCOMPARE(ed.Names(), QStringList({"P2", "P3"}));
        TEditor::ClickCell(ed.Progs(), 1, 2);
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed.Names(), QStringList({"P1", "P2", "P3"}));
        QCOMPARE(ed.ProgRow(), 1);
        QCOMPARE(ed.Steps()->RowCount(), 3);
        // Redoing a move selects the moved program.
        ed.Click("btnProgMoveDown");
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed.ProgRow(), 1);
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ed.Names(), QStringList({"P2", "P1", "P3"}));
        QCOMPARE(ed.ProgRow(), 2);
    }

    void keyboardOnlyEditing()
    {
        TUndoEditor ed;
        // From the programs grid, Tab leads to the steps grid.
        ed.Progs()->setFocus();
        Press(Qt::Key_Insert); // a second program, before the first
        QCOMPARE(ed.Names(), QStringList({"Программа 2", "Программа 1"}));
        Press(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(ed.Names(), QStringList({"Программа 1", "Программа 2"}));
        QCOMPARE(ed.ProgRow(), 2);
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ed.Steps());
        // Channel 2 of step 1, twice; then channel 4 of step 3.
        Press(Qt::Key_Right);
        Press(Qt::Key_Space);
        Press(Qt::Key_Space);
        QCOMPARE(ed.Bytes(1)[0], uint8_t(0x44));
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);
        Press(Qt::Key_End);
        Press(Qt::Key_Space);
        QCOMPARE(ed.Bytes(1)[2], uint8_t(0x10));
        // Move it to the top, insert a zero step before it, delete it again.
        Press(Qt::Key_Up, Qt::ControlModifier);
        Press(Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(ed.Bytes(1), std::vector<uint8_t>({0x10, 0x44, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(ed.Steps()->Row(), 1);
        Press(Qt::Key_Insert);
        QCOMPARE(ed.Bytes(1).size(), size_t(9));
        Press(Qt::Key_Delete);
        QCOMPARE(ed.Bytes(1), std::vector<uint8_t>({0x10, 0x44, 0, 0, 0, 0, 0, 0}));
        // Undo the last four, redo two.
        for (int n = 0; n < 4; ++n)
            Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed.Bytes(1), std::vector<uint8_t>({0x44, 0, 0x10, 0, 0, 0, 0, 0}));
        QCOMPARE(ed.Steps()->Row(), 3); // where the first move started
        for (int n = 0; n < 2; ++n)
            Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ed.Bytes(1), std::vector<uint8_t>({0x10, 0x44, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(QApplication::focusWidget(), ed.Steps());
        QVERIFY(ed.Dialogs.Calls.isEmpty());
    }

    void contextMenus()
    {
        TUndoEditor ed;
        ed.Click("btnInsProg");
        TEditor::ClickCell(ed.Steps(), 2, 3, Qt::ControlModifier);
        Press(Qt::Key_Z, Qt::ControlModifier);
        const struct {
            TDrawGrid *Grid;
            const char *Menu;
            QStringList Texts;
        } menus[] = {
            {ed.Progs(), "pmProgs",
             {"Вставить программу", "Удалить программу", "Программу вверх", "Программу вниз", "", "Копировать",
              "Вырезать", "Вставить из буфера обмена", "Дублировать", "", "Отменить вставку программы",
              "Повторить изменение канала"}},
            {ed.Steps(), "pmSteps",
             {"Изменить канал", "Вставить шаг", "Удалить шаг", "Шаг вверх", "Шаг вниз", "", "Копировать", "Вырезать",
              "Вставить из буфера обмена", "Дублировать", "", "Воспроизвести", "", "Отменить вставку программы",
              "Повторить изменение канала"}},
        };
        for (const auto &m : menus) {
            // A right click opens the menu on the clicked row.
            QMenu *menu = ed.ContextMenu(m.Grid, 2, m.Menu);
            QVERIFY(menu->isVisible());
            QStringList texts;
            for (QAction *a : menu->actions())
                texts << a->text();
            QCOMPARE(texts, m.Texts);
            QCOMPARE(m.Grid->Row(), 2);
            // Its items show their hints in the status bar like the toolbar's.
            QAction *first = menu->actions().first();
            QTest::mouseMove(menu, menu->actionGeometry(first).center());
            QTRY_COMPARE(ed.Child<QStatusBar>("sBar")->currentMessage(), first->statusTip().section('|', 1));
            // Under a real display, QIR_SHOT_DIR keeps a picture of the screen with the menu.
            if (const QByteArray shots = qgetenv("QIR_SHOT_DIR"); !shots.isEmpty()) {
                QTest::qWait(200);
                QApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/" + m.Menu + ".png");
            }
            menu->hide();
            QTRY_COMPARE(ed.Child<QStatusBar>("sBar")->currentMessage(), QString());
        }
        // An item does what its button does.
        QMenu *menu = ed.ContextMenu(ed.Steps(), 2, "pmSteps");
        QVERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(ed.Action("actInsStep")).center());
        QCOMPARE(ed.ProgRow(), 2); // chosen by the right click in the programs grid
        QCOMPARE(ed.Bytes(1), std::vector<uint8_t>(9, 0));
        QCOMPARE(ed.Steps()->Row(), 2);
    }

    // The desktop's keys of the document commands, Undo and Redo (and
    // Ctrl+Y), pressed for real: each does what its button does.
    void standardKeysOfTheWindow()
    {
        TUndoEditor ed;
        ed.Click("btnInsProg");
        ed.Click("btnInsProg");
        ed.Progs()->setFocus();
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed.Stack().index(), 1);
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ed.Stack().index(), 2);
        Press(Qt::Key_Z, Qt::ControlModifier);
        Press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(ed.Stack().index(), 2);
        QCOMPARE(ed.Names().size(), 3);

        // Save, Save As, Open, New and Exit ask what their buttons ask; all cancelled.
        const struct {
            Qt::Key Key;
            Qt::KeyboardModifiers Mods;
            QStringList Asked;
        } keys[] = {{Qt::Key_S, Qt::ControlModifier, {"saveas"}},
                    {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, {"saveas"}},
                    {Qt::Key_O, Qt::ControlModifier, {"question"}},
                    {Qt::Key_N, Qt::ControlModifier, {"question"}},
                    {Qt::Key_Q, Qt::ControlModifier, {"question"}}};
        for (const auto &k : keys) {
            ed.Dialogs.Calls.clear();
            ed.Dialogs.Files = {std::nullopt};
            ed.Dialogs.Answers = {TAnswer::Cancel};
            Press(k.Key, k.Mods);
            QVERIFY2(ed.Dialogs.Kinds() == k.Asked,
                     qPrintable(QKeySequence(k.Key | k.Mods).toString() + ": " + ed.Dialogs.Kinds().join(',')));
        }
        QVERIFY(ed.Form->isVisible());
        QCOMPARE(ed.Names().size(), 3);
        // The toolbar itself is as it was: no Undo or Redo on it.
        for (QAction *a : ed.Child<QToolBar>("tbMain")->actions())
            QVERIFY(!a->objectName().startsWith("act"));
    }
};

QIR_APP_TEST_MAIN(TstFrmMainUndo)
#include "tst_frmmain_undo.moc"
