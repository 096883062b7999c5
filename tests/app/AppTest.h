// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the editor's tests share: dialogs answered by the test, the main
// window under test, and a main() with the editor's own application object.

#include "Application.h"
#include "Dialogs.h"
#include "DrawGrid.h"
#include "UfrmMain.h"
#include "UfrmPreview.h"

#include "TestSets.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QList>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

// Records every question, message and file dialog, and answers them as the
// test chose; a question nobody prepared an answer for is noted and cancelled.
// A path as the editor shows it: with the system's own separators.
inline QString Shown(const QString &Path) { return QDir::toNativeSeparators(Path); }

class TScriptedDialogs : public TDialogs {
public:
    struct TCall {
        QString Kind; // "question", "warning", "error", "open", "saveas", "choose"
        QString Text;
        TFileDialogRequest Request;
    };

    TAnswer Question(QWidget *, const QString &Text) override
    {
        Calls.append({QStringLiteral("question"), Text, {}});
        if (Answers.isEmpty()) {
            Unexpected = true;
            return TAnswer::Cancel;
        }
        return Answers.takeFirst();
    }
    void Warning(QWidget *, const QString &Text) override { Calls.append({QStringLiteral("warning"), Text, {}}); }
    void Error(QWidget *, const QString &Text) override { Calls.append({QStringLiteral("error"), Text, {}}); }
    std::optional<QString> FileName(QWidget *, const TFileDialogRequest &Request) override
    {
        Calls.append({Request.Kind == TFileDialogKind::Open ? QStringLiteral("open") : QStringLiteral("saveas"),
                      QString(), Request});
        if (Files.isEmpty()) {
            Unexpected = true;
            return std::nullopt;
        }
        return Files.takeFirst();
    }

    std::optional<int> ChooseItem(QWidget *, const QString &Text, const QStringList &Items) override
    {
        Calls.append({QStringLiteral("choose"), Text + u'\n' + Items.join(u'\n'), {}});
        if (Choices.isEmpty()) {
            Unexpected = true;
            return std::nullopt;
        }
        return Choices.takeFirst();
    }

    QStringList Kinds() const
    {
        QStringList out;
        for (const TCall &c : Calls)
            out << c.Kind;
        return out;
    }
    bool AllUsed() const { return Answers.isEmpty() && Files.isEmpty() && Choices.isEmpty() && !Unexpected; }

    QList<TCall> Calls;
    QList<TAnswer> Answers;
    QList<std::optional<QString>> Files; // std::nullopt: the user cancels
    QList<std::optional<int>> Choices;   // the item chosen in a list; std::nullopt: the user cancels
    bool Unexpected = false;
};

// One main window with scripted dialogs, shown and ready for events.
struct TEditor {
    TScriptedDialogs Dialogs;
    std::unique_ptr<TfrmMain> Form;

    TEditor()
    {
        static_cast<TApplication *>(qApp)->SetDialogs(&Dialogs);
        Form = std::make_unique<TfrmMain>(Dialogs);
        Form->show();
        if (!QTest::qWaitForWindowExposed(Form.get()))
            qWarning("window not exposed");
    }
    ~TEditor() { static_cast<TApplication *>(qApp)->SetDialogs(&TQtDialogs::Instance()); }

    template <class T> T *Child(const char *Name) const { return Form->findChild<T *>(QLatin1String(Name)); }
    TDrawGrid *Progs() const { return Child<TDrawGrid>("dgProgs"); }
    TDrawGrid *Steps() const { return Child<TDrawGrid>("dgSteps"); }
    // Rows as the grid draws them (its number column), beside the fixed
    // one: what the user sees, which must be what the model holds.
    static int ShownRowCount(const TDrawGrid *Grid) { return Grid->verticalHeader()->count() + 1; }
    QString Panel(int Index) const
    {
        return Child<QLabel>(Index == 0 ? "sBarPanel0" : "sBarPanel1")->text();
    }
    QToolButton *ToolButton(const char *ActionName) const
    {
        auto *toolbar = Child<QToolBar>("tbMain");
        return qobject_cast<QToolButton *>(toolbar->widgetForAction(Child<QAction>(ActionName)));
    }
    // A real click on a toolbar button or a speed button.
    void Click(const char *Name) const
    {
        if (auto *button = Child<QAbstractButton>(Name))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::mouseClick(ToolButton(Name), Qt::LeftButton);
    }
    QStringList Names() const { return ::Names(*Form->ProgList()); }
    std::vector<uint8_t> Bytes(int Prog) const { return Form->ProgList()->Progs(Prog)->StepBytes(); }
    // Opens a file of these programs, written to FileName first.
    void LoadSet(const QString &FileName, const std::vector<TProgDef> &Progs) const
    {
        Form->FileDoLoad(WriteSet(FileName, Progs));
    }
    // Opens the name editor on the current program by F2, its text selected.
    QLineEdit *OpenNameEditor() const
    {
        Progs()->setFocus();
        QTest::keyClick(Progs(), Qt::Key_F2);
        // Right after a click on the current cell the grid opens the editor
        // itself, once the time for a double click has passed.
        if (!QTest::qWaitFor([this] { return Progs()->Editor() != nullptr; }, 2000))
            return nullptr;
        auto *editor = qobject_cast<QLineEdit *>(Progs()->Editor());
        if (editor)
            editor->selectAll();
        return editor;
    }
    // A real click on a normal cell of a grid.
    static void ClickCell(TDrawGrid *Grid, int ACol, int ARow, Qt::KeyboardModifiers Mods = {})
    {
        QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Mods, Grid->CellRect(ACol, ARow).center());
    }
    // A key to a grid, as the user presses it with that grid focused.
    static void Key(TDrawGrid *Grid, int Key, Qt::KeyboardModifiers Mods = {})
    {
        Grid->setFocus();
        QTest::keyClick(Grid, Qt::Key(Key), Mods);
    }
    // Rows First to Last by a click and a Shift+click, scrolled to first.
    static void SelectRows(TDrawGrid *Grid, int First, int Last)
    {
        for (const auto &[row, mods] : {std::pair{First, Qt::KeyboardModifiers()}, {Last, Qt::ShiftModifier}}) {
            Grid->ScrollToCell(1, row);
            ClickCell(Grid, 1, row, mods);
        }
    }
    // A grid's context menu opened on a row: by a right click where Press
    // is set, else by the menu key's event alone, which keeps a selection.
    QMenu *ContextMenu(TDrawGrid *Grid, int ARow, const char *MenuName, bool Press = true) const
    {
        Grid->ScrollToCell(1, ARow);
        const QPoint pos = Grid->CellRect(1, ARow).center();
        if (Press)
            QTest::mouseClick(Grid->viewport(), Qt::RightButton, {}, pos);
        // The platform follows a right press with this event.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, Grid->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(Grid->viewport(), &event);
        auto *menu = Child<QMenu>(MenuName);
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
            qWarning("menu not shown");
        return menu;
    }
    // An item of an open menu chosen by a real click.
    void ChooseItem(QMenu *Menu, const char *ActionName) const
    {
        QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Child<QAction>(ActionName)).center());
    }
};

// Saves through the editor's command of that name ("save", "saveas",
// "header", "picture") to Name, as the user picks it in the dialog; the
// messages the editor showed, its errors and warnings.
inline QStringList SaveWith(TEditor &Ed, const QString &Command, const QString &Name)
{
    Ed.Dialogs.Calls.clear();
    if (Command == u"save") {
        Ed.Click("btnFileSave");
    } else if (Command == u"saveas") {
        Ed.Dialogs.Files = {Name};
        Ed.Click("btnFileSaveAs");
    } else if (Command == u"header") {
        Ed.Child<QPlainTextEdit>("memSrc")->setPlainText(QStringLiteral("// код\n"));
        Ed.Dialogs.Files = {Name};
        Ed.Click("btnSaveHeader");
    } else {
        // The preview's context menu command, as the preview runs it: its
        // error goes to the application's error report.
        TfrmPreview preview(Ed.Dialogs, Ed.Form.get());
        preview.Prepare(*Ed.Form->ProgList());
        Ed.Dialogs.Files = {Name};
        try {
            preview.pmSaveAsClick();
        } catch (const EQirError &e) {
            Ed.Dialogs.Error(nullptr, e.message());
        }
    }
    QStringList messages;
    for (const auto &call : Ed.Dialogs.Calls)
        if (call.Kind == u"error" || call.Kind == u"warning")
            messages << call.Text;
    return messages;
}

// Types any text into a widget, one real key event per character
// (QTest::keyClicks takes Latin-1 only); "\n" is the Enter key, and a
// character beyond 16 bits is one key.
inline void TypeText(QWidget *Widget, const QString &Text)
{
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const qsizetype n = Text[i].isHighSurrogate() && i + 1 < Text.size() ? 2 : 1;
        if (Text[i] == u'\n')
            QTest::keyClick(Widget, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key_unknown, Text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

// Runs Script on the next modal dialog of type T, inside the dialog's own
// event loop, once it is the active modal widget; returns a flag that tells
// whether it ran. A dialog the script leaves open (a failed check ends the
// script early) is rejected, so that no test waits forever.
template <class T> std::shared_ptr<bool> WhenModal(std::function<void(T *)> Script)
{
    auto ran = std::make_shared<bool>(false);
    auto *timer = new QTimer;
    // Generous: a loaded machine (the sanitizers, tests run side by side)
    // can take seconds to show a file dialog.
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, ran, Script] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (waited->hasExpired(30000))
                timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
        *ran = true;
        Script(dialog);
        if (QApplication::activeModalWidget() == dialog)
            if (auto *d = qobject_cast<QDialog *>(dialog))
                d->reject();
    });
    timer->start(10);
    return ran;
}

// A control of a dialog by its name.
template <class T> T *In(QWidget *Dialog, const char *Name) { return Dialog->findChild<T *>(QLatin1String(Name)); }

// Replaces the whole text of a text box by typing.
inline void Retype(QWidget *Box, const QString &Text)
{
    Box->setFocus();
    QTest::keyClick(Box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Box, Qt::Key_Delete);
    TypeText(Box, Text);
}

// The ways to close a dialog without OK, as data rows of a column "how":
// Esc in a control, the Cancel button, the frame's close box.
inline void AddCancelRows()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("close box") << "close";
}
inline void CancelDialog(QDialog *Dialog, const QString &How, QWidget *Focused)
{
    if (How == "esc")
        QTest::keyClick(Focused, Qt::Key_Escape);
    else if (How == "button")
        QTest::mouseClick(In<QPushButton>(Dialog, "btnCancel"), Qt::LeftButton);
    else
        Dialog->close();
}

// Where a dialog's control stands; an empty size (labels) checks the position only.
struct TControlRect {
    const char *Name;
    QRect Rect;
};

// A fixed dialog of the editor: caption, owner, client size that cannot
// change, no minimise or maximise box, every control where the layout puts it.
inline void CheckFixedLayout(QDialog *Dialog, QWidget *Owner, const QString &Caption, const QSize &Size,
                             std::initializer_list<TControlRect> Controls)
{
    QCOMPARE(Dialog->windowTitle(), Caption);
    QCOMPARE(Dialog->parentWidget(), Owner);
    QCOMPARE(Dialog->size(), Size);
    QCOMPARE(Dialog->minimumSize(), Dialog->maximumSize());
    QVERIFY(!(Dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    for (const TControlRect &c : Controls) {
        auto *w = In<QWidget>(Dialog, c.Name);
        QVERIFY2(w, c.Name);
        QCOMPARE(w->pos(), c.Rect.topLeft());
        if (!c.Rect.size().isEmpty())
            QCOMPARE(w->size(), c.Rect.size());
    }
}

// The named controls that real Tab keys visit, from First on, until Count
// are collected; a focused inner editor counts as its control. The dialog's
// own focus is followed, so that the test does not depend on which window
// the platform made active.
inline QStringList TabOrder(QDialog *Dialog, QWidget *First, int Count)
{
    First->setFocus();
    const auto named = [Dialog] {
        for (QWidget *w = Dialog->focusWidget(); w && w != Dialog; w = w->parentWidget())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                return w->objectName();
        return QString();
    };
    QStringList order{named()};
    for (int i = 0; i < 3 * Count && order.size() < Count; ++i) {
        QTest::keyClick(Dialog->focusWidget(), Qt::Key_Tab);
        if (named() != order.last())
            order << named();
    }
    return order;
}

// Keeps a picture of the widget in the folder QIR_SHOT_DIR names, if any,
// for a look at the layout on a real display.
inline bool SaveShot(QWidget *Widget, const QString &Name)
{
    const QString dir = qEnvironmentVariable("QIR_SHOT_DIR");
    return dir.isEmpty() || Widget->grab().save(dir + u'/' + Name);
}

#define QIR_APP_TEST_MAIN(TestObject)                                                                           \
    int main(int argc, char *argv[])                                                                           \
    {                                                                                                          \
        TApplication app(argc, argv);                                                                          \
        QApplication::setApplicationName(QStringLiteral("QIR!Prog"));                                          \
        TestObject tc;                                                                                         \
        QTEST_SET_MAIN_SOURCE_PATH                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                                  \
    }
