#pragma once
// What the editor's tests share: dialogs answered by the test, the main
// window under test, and a main() with the editor's own application object.

#include "Application.h"
#include "Dialogs.h"
#include "DrawGrid.h"
#include "UfrmMain.h"

#include "TestSets.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <optional>

// Records every question, message and file dialog, and answers them as the
// test chose; a question nobody prepared an answer for is noted and cancelled.
class TScriptedDialogs : public TDialogs {
public:
    struct TCall {
        QString Kind; // "question", "warning", "error", "open", "saveas"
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

    QStringList Kinds() const
    {
        QStringList out;
        for (const TCall &c : Calls)
            out << c.Kind;
        return out;
    }
    bool AllUsed() const { return Answers.isEmpty() && Files.isEmpty() && !Unexpected; }

    QList<TCall> Calls;
    QList<TAnswer> Answers;
    QList<std::optional<QString>> Files; // std::nullopt: the user cancels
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
    void LoadSet(const QString &FileName, const std::vector<TProgSpec> &Progs) const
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
};

// Types any text into a widget, one real key event per character
// (QTest::keyClicks takes Latin-1 only).
inline void TypeText(QWidget *Widget, const QString &Text)
{
    for (const QChar c : Text)
        QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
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
