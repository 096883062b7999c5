// SPDX-License-Identifier: GPL-2.0-or-later
// The frame of the main window: start state, layout and resizing, toolbar,
// hints in the status bar, the real dialogs' settings and the error box.

#include "AppTest.h"

#include "Errors.h"
#include "ProgDocument.h"
#include "Strings.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidgetAction>

#include <stdexcept>

// Checks what surrounds the document: geometry, captions, toolbar, hints, and the real dialogs
// that scripted ones replace in other tests. The window tests build a TEditor and read its child
// widgets by object name, so renaming a widget breaks them. The dialog tests work without a main
// window: file dialogs are created and inspected but not run, while message boxes really open and
// are closed by a key press. The error box test swaps the application's dialogs and has to put the
// real ones back. The metatype declaration lets the dialog kind be a data column.
Q_DECLARE_METATYPE(TFileDialogKind)

// Throws from its event handler, as a failing command does.
class TThrower : public QObject {
public:
    // Set this before a User event is sent; calling an empty std::function would throw
    // std::bad_function_call instead of the intended exception.
    std::function<void()> Throw;

protected:
    // A User event leaves through the exception, so the base class sees it only if Throw returns
    // normally. Other events take the usual path.
    bool event(QEvent *Event) override
    {
        if (Event->type() == QEvent::User)
            Throw();
        return QObject::event(Event);
    }
};

class TstFrmMainFrame : public QObject {
    Q_OBJECT

private slots:
    // Expected texts are written out here rather than taken from Str, so a changed constant is
    // noticed too.
    void startState()
    {
        TEditor ed;
        QCOMPARE(ed.Form->windowTitle(), QStringLiteral("QIR!Prog - Без имени"));
        QCOMPARE(ed.Panel(0), QString());
        QCOMPARE(ed.Panel(1), QStringLiteral("Без имени"));
        QVERIFY(!ed.Form->Modified());
        auto *memSrc = ed.Child<QPlainTextEdit>("memSrc");
        QVERIFY(memSrc->toPlainText().isEmpty());
        QVERIFY(!memSrc->isReadOnly());
        QCOMPARE(memSrc->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(memSrc->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memSrc->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // Courier New, or where it is missing its metric twin.
        QVERIFY2(QStringList({"Courier New", "Liberation Mono"}).contains(memSrc->font().family()),
                 qPrintable(memSrc->font().family()));
        QCOMPARE(memSrc->font().pointSize(), 8);
        QCOMPARE(ed.Child<QGroupBox>("gboxProgs")->title(), QStringLiteral(" Программы "));
        QCOMPARE(ed.Child<QGroupBox>("gboxSteps")->title(), QStringLiteral(" Шаги "));
        QCOMPARE(ed.Child<QGroupBox>("gbSrc")->title(), QStringLiteral(" Исходный код "));
        // This start size is the base for the layout table and for the resizing test.
        QCOMPARE(ed.Form->size(), QSize(854, 452));
        // One program of eight steps, and not a row more drawn.
        QCOMPARE(TEditor::ShownRowCount(ed.Progs()), 2);
        QCOMPARE(TEditor::ShownRowCount(ed.Steps()), 9);

        // Column widths: 3 and 14 times the width of "W"; every step column 3 times.
        const int W = ed.Progs()->fontMetrics().horizontalAdvance(QLatin1Char('W'));
        QCOMPARE(ed.Progs()->ColWidth(0), 3 * W);
        QCOMPARE(ed.Progs()->ColWidth(1), 14 * W);
        // All five step columns share one width, including column 0.
        for (int c = 0; c < 5; ++c)
            QCOMPARE(ed.Steps()->ColWidth(c), 3 * W);
        QCOMPARE(ed.Progs()->rowHeight(0), 19);
        QCOMPARE(ed.Steps()->rowHeight(0), 19);
    }

    // The document has one name, empty while it has no file; the window
    // shows that as "Без имени", and a saved file by its name and path.
    void showFileName()
    {
        TEditor ed;
        QCOMPARE(ed.Form->FileName(), QString());
        QCOMPARE(ed.Form->windowTitle(), QStringLiteral("QIR!Prog - Без имени"));
        QCOMPARE(ed.Panel(1), QStringLiteral("Без имени"));
        QTemporaryDir dir;
        const QString file = dir.filePath("lights.qir");
        // Saves through the document, not through a button. The window must therefore follow the
        // document's name by itself: caption with the bare file name, status bar with the path.
        ed.Form->Document().Save(file);
        QCOMPARE(ed.Form->FileName(), file);
        QCOMPARE(ed.Form->windowTitle(), QStringLiteral("QIR!Prog - lights.qir"));
        QCOMPARE(ed.Panel(1), Shown(file));
        // The date is passed in, so the result does not depend on the day of the run. The new
        // document drops the file name, and the status bar must go back to the untitled text.
        ed.Form->Document().NewDocument(QDate(2026, 12, 15));
        QCOMPARE(ed.Form->FileName(), QString());
        QCOMPARE(ed.Panel(1), QStringLiteral("Без имени"));
        // The modified mark alone drives the first panel; no edit is needed to show or clear it.
        ed.Form->SetModified(true);
        QCOMPARE(ed.Panel(0), QStringLiteral("Изменен"));
        ed.Form->SetModified(false);
        QCOMPARE(ed.Panel(0), QString());
    }

    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect"); // groups: in the client area; others: in their group
        // The rectangles fit together at 854 x 452. Across: 8 + 217 = 225, then 232 + 209 = 441,
        // then 447 + 399 = 846, which leaves 8 at the right. Down: the groups end at 32 + 393 =
        // 425, and the status bar fills 433 to 452. Changing one entry usually means changing its
        // neighbours.
        QTest::newRow("tbMain") << "tbMain" << QRect(0, 0, 854, 30);
        QTest::newRow("gboxProgs") << "gboxProgs" << QRect(8, 32, 217, 393);
        QTest::newRow("dgProgs") << "dgProgs" << QRect(8, 16, 201, 305);
        QTest::newRow("btnInsProg") << "btnInsProg" << QRect(8, 328, 82, 25);
        QTest::newRow("btnDelProg") << "btnDelProg" << QRect(8, 360, 82, 25);
        QTest::newRow("btnProgMoveUp") << "btnProgMoveUp" << QRect(126, 328, 82, 25);
        QTest::newRow("btnProgMoveDown") << "btnProgMoveDown" << QRect(126, 360, 82, 25);
        QTest::newRow("gboxSteps") << "gboxSteps" << QRect(232, 32, 209, 393);
        QTest::newRow("dgSteps") << "dgSteps" << QRect(8, 16, 193, 305);
        QTest::newRow("btnInsStep") << "btnInsStep" << QRect(8, 328, 82, 25);
        QTest::newRow("btnDelStep") << "btnDelStep" << QRect(8, 360, 82, 25);
        QTest::newRow("btnStepMoveUp") << "btnStepMoveUp" << QRect(116, 328, 82, 25);
        QTest::newRow("btnStepMoveDown") << "btnStepMoveDown" << QRect(116, 360, 82, 25);
        QTest::newRow("gbSrc") << "gbSrc" << QRect(447, 32, 399, 393);
        QTest::newRow("memSrc") << "memSrc" << QRect(8, 16, 383, 369);
        QTest::newRow("sBar") << "sBar" << QRect(0, 433, 854, 19);
    }

    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        TEditor ed;
        auto *w = ed.Form->findChild<QWidget *>(name);
        QVERIFY(w);
        // The cast gives null, hence false, when the parent is no group box. That picks the
        // coordinate system: position in the group for its contents, position in the whole window
        // for the groups and bars.
        const bool inGroup = qobject_cast<QGroupBox *>(w->parentWidget());
        const QPoint pos = inGroup ? w->pos() : w->mapTo(ed.Form.get(), QPoint(0, 0));
        QCOMPARE(QRect(pos, w->size()), rect);
    }

    // Extra width goes to the source group alone; extra height goes to all three groups and their
    // grids, and the buttons below move down by the same amount.
    void resizing()
    {
        TEditor ed;
        ed.Form->resize(854 + 100, 452 + 60);
        // The layout may settle only after events are processed, so this first check retries; the
        // later ones rely on it having passed.
        QTRY_COMPARE(ed.Child<QWidget>("gbSrc")->size(), QSize(399 + 100, 393 + 60));
        QCOMPARE(ed.Child<QWidget>("gboxProgs")->size(), QSize(217, 393 + 60));
        // Here y is 2, not 32, because geometry() counts from the parent widget, which begins
        // below the 30 pixel toolbar: 32 - 30 = 2.
        QCOMPARE(ed.Child<QWidget>("gboxSteps")->geometry(), QRect(232, 2, 209, 393 + 60));
        QCOMPARE(ed.Progs()->size(), QSize(201, 305 + 60));
        QCOMPARE(ed.Steps()->size(), QSize(193, 305 + 60));
        QCOMPARE(ed.Child<QWidget>("memSrc")->size(), QSize(383 + 100, 369 + 60));
        QCOMPARE(ed.Child<QWidget>("btnDelProg")->pos(), QPoint(8, 360 + 60));
        QCOMPARE(ed.Child<QWidget>("btnStepMoveUp")->pos(), QPoint(116, 328 + 60));
        // Never smaller than the least size (outer 750 x 490 with the frame drawn for).
        ed.Form->resize(300, 200);
        // The frame takes 16 x 38 of the outer size: 750 - 16 = 734 and 490 - 38 = 452. The least
        // height equals the start height, so the window can shrink only in width, by up to 120
        // pixels.
        QCOMPARE(ed.Form->size(), QSize(734, 452));
        QCOMPARE(ed.Form->minimumSize(), QSize(734, 452));
    }

    void toolbar()
    {
        TEditor ed;
        auto *tb = ed.Child<QToolBar>("tbMain");
        QStringList entries;
        for (QAction *a : tb->actions()) {
            // Gaps are widget actions of fixed width, not separators. They are noted as "|" so
            // that one comparison covers both the order of the buttons and the places of the gaps.
            if (auto *gap = qobject_cast<QWidgetAction *>(a)) {
                QCOMPARE(tb->widgetForAction(gap)->width(), 8);
                entries << "|";
            } else {
                entries << a->objectName();
                QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
            }
        }
        QCOMPARE(entries, QStringList({"btnFileNew", "btnFileOpen", "btnReadBoard", "btnFileSave", "btnFileSaveAs", "|",
                                       "btnPreview", "|", "btnFileOptions", "|", "btnGenerate", "btnSaveHeader",
                                       "|", "btnAbout", "|", "btnExit"}));
        QCOMPARE(tb->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(tb->iconSize(), QSize(16, 16));
        // These buttons sit in the groups, not on the toolbar, so they are looked up as push
        // buttons by name.
        for (const char *b : {"btnInsProg", "btnDelProg", "btnProgMoveUp", "btnProgMoveDown", "btnInsStep",
                              "btnDelStep", "btnStepMoveUp", "btnStepMoveDown"}) {
            auto *button = ed.Child<QPushButton>(b);
            QVERIFY2(!button->icon().isNull(), b);
            // Speed buttons leave the focus (and an open name editor) where it is.
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        }
    }

    void hints_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("status");
        QTest::newRow("New") << "btnFileNew" << "Новый" << "Создать новый набор программ";
        QTest::newRow("Open") << "btnFileOpen" << "Открыть..." << "Открыть существующий файл набора программ";
        QTest::newRow("Read from the device") << "btnReadBoard" << "Прочитать из устройства…"
                                              << "Прочитать набор программ из флеш-памяти подключенной платы";
        QTest::newRow("Save") << "btnFileSave" << "Сохранить" << "Сохранить набора программ в файл с текущим именем";
        QTest::newRow("Save As") << "btnFileSaveAs" << "Сохранить как..."
                                 << "Сохранить набора программ в файл с новым именем";
        // Without a separate status text the tooltip serves for both places.
        QTest::newRow("Preview, no bar") << "btnPreview" << "Просмотр" << "Просмотр";
        QTest::newRow("File options") << "btnFileOptions" << "Свойства"
                                      << "Редактировать свойства файла набора программ";
        QTest::newRow("Generate") << "btnGenerate" << "Создать исходный код"
                                  << "Создать заголовочный файл исходного кода";
        QTest::newRow("Save code") << "btnSaveHeader" << "Сохранить исходный код"
                                   << "Сохранить заголовочный файл исходного кода";
        QTest::newRow("About") << "btnAbout" << "О программе..." << "Показать диалог \"О программе\"";
        QTest::newRow("Exit") << "btnExit" << "Выход" << "Закрыть программу";
        QTest::newRow("steps grid") << "dgSteps" << "Для изменения: ЛКМ + CTRL"
                                    << "Для изменения значения щелкайте левой кнопкой мыши с нажатой клавишей CTRL";
        // With no hint the status bar message stays empty, and the panels must remain visible
        // while the mouse is over the grid.
        QTest::newRow("programs grid, no hint") << "dgProgs" << "" << "";
    }

    void hints()
    {
        QFETCH(QString, control);
        QFETCH(QString, tooltip);
        QFETCH(QString, status);
        TEditor ed;
        // Gives the first panel a text, so that the check after leaving can tell a restored panel
        // from an empty one.
        ed.Form->SetModified(true);
        // Toolbar entries are actions whose names are not found among the widgets; for them the
        // editor helper supplies the button.
        QWidget *w = ed.Form->findChild<QWidget *>(control);
        if (!w)
            w = ed.ToolButton(control.toLatin1().constData());
        QVERIFY(w);
        QCOMPARE(w->toolTip(), tooltip);

        // The mouse moves onto the control...
        QEnterEvent enter(QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), w->mapToGlobal(QPointF(2, 2)));
        // sendEvent delivers at once, so the status bar can be checked on the next lines without
        // waiting.
        QApplication::sendEvent(w, &enter);
        auto *bar = ed.Child<QStatusBar>("sBar");
        QCOMPARE(bar->currentMessage(), status);
        // Message and panels exclude each other: a hint hides the panels, an empty one leaves them
        // showing.
        QCOMPARE(ed.Child<QLabel>("sBarPanel0")->isVisible(), status.isEmpty());
        // ...and off it again: the two panels come back with their texts.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
        QCOMPARE(bar->currentMessage(), QString());
        QVERIFY(ed.Child<QLabel>("sBarPanel0")->isVisible());
        QCOMPARE(ed.Panel(0), Str::Modified);
        QCOMPARE(ed.Panel(1), Str::Untitled);
    }

    void realFileDialogs_data()
    {
        QTest::addColumn<TFileDialogKind>("kind");
        QTest::newRow("open") << TFileDialogKind::Open;
        QTest::newRow("save as") << TFileDialogKind::SaveAs;
    }

    // The dialog is only created from the request and inspected, so the test needs no user and no
    // file in the folder.
    void realFileDialogs()
    {
        QFETCH(TFileDialogKind, kind);
        QTemporaryDir dir;
        TFileDialogRequest r;
        r.Kind = kind;
        r.Filter = Str::QirFileFilter;
        r.DefaultSuffix = Str::QirDefaultExt;
        r.Directory = dir.path();
        r.FileName = Str::Untitled;
        auto dlg = TQtDialogs::CreateFileDialog(nullptr, r);
        // The filter text already ends in "(*.qir)", and the pattern must not be appended a second
        // time.
        QCOMPARE(dlg->nameFilters(), QStringList{"Программы аппарата QIR (*.qir)"});
        QCOMPARE(dlg->defaultSuffix(), QStringLiteral("qir"));
        QCOMPARE(dlg->directory().absolutePath(), QDir(dir.path()).absolutePath());
        // Neither dialog demands that the file exist; only Save As asks before overwriting.
        QCOMPARE(dlg->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(dlg->acceptMode(), kind == TFileDialogKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        QVERIFY(!dlg->testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(!dlg->testOption(QFileDialog::ReadOnly));
        QVERIFY(dlg->isSizeGripEnabled());
    }

    // The real boxes, shown and answered by keys: the question with its
    // three buttons (Esc is Cancel), the warning and the error box with OK.
    void realMessageBoxes()
    {
        // A copy of what the box showed, taken while it is open, because the checks run after the
        // call has returned.
        struct TSeen {
            QString Title, Text;
            QMessageBox::Icon Icon = QMessageBox::NoIcon;
            QMessageBox::StandardButtons Buttons;
        };
        // Arms a callback and must run before the box is opened: the call that shows the box
        // blocks until the callback presses the key. Seen is captured by reference and has to
        // outlive that call.
        const auto watch = [](TSeen &Seen, Qt::Key Key) {
            return WhenModal<QMessageBox>([&Seen, Key](QMessageBox *box) {
                Seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
                QTest::keyClick(box, Key);
            });
        };
        TSeen seen;
        auto ran = watch(seen, Qt::Key_Escape);
        QCOMPARE(TQtDialogs::Instance().Question(nullptr, QStringLiteral("q")), TAnswer::Cancel);
        // Confirms that the callback really met a box; otherwise seen would hold old or empty
        // values.
        QVERIFY(*ran);
        QCOMPARE(seen.Title, QStringLiteral("QIR!Prog"));
        QCOMPARE(seen.Icon, QMessageBox::Question);
        QCOMPARE(seen.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        for (const bool isError : {false, true}) {
            // Return presses OK, the only button. The watch is armed anew for each box.
            ran = watch(seen, Qt::Key_Return);
            if (isError)
                TQtDialogs::Instance().Error(nullptr, QStringLiteral("e"));
            else
                TQtDialogs::Instance().Warning(nullptr, QStringLiteral("w"));
            QVERIFY(*ran);
            QCOMPARE(seen.Title, QStringLiteral("QIR!Prog"));
            QCOMPARE(seen.Text, isError ? QStringLiteral("e") : QStringLiteral("w"));
            QCOMPARE(seen.Icon, isError ? QMessageBox::Critical : QMessageBox::Warning);
            // A single button is an enum value while seen holds a flag set, so it is converted to
            // give QCOMPARE equal types.
            QCOMPARE(seen.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
    }

    void filterConversion()
    {
        QCOMPARE(QtFileFilter(Str::QirFileFilter), QStringLiteral("Программы аппарата QIR (*.qir)"));
        // The input alternates description and patterns, separated by "|". "Headers" with
        // "*.h;*.hpp" becomes "Headers (*.h *.hpp)", and the pairs are joined by ";;" as Qt
        // expects.
        QCOMPARE(QtFileFilter("Headers|*.h;*.hpp|All|*"), QStringLiteral("Headers (*.h *.hpp);;All (*)"));
    }

    // Sends events whose handler throws and checks that the application turns each exception into
    // an error box instead of letting it reach the sender.
    void defaultErrorBox()
    {
        TScriptedDialogs dialogs;
        // From here on the application reports to the local scripted dialogs, which live only as
        // long as this function.
        static_cast<TApplication *>(qApp)->SetDialogs(&dialogs);
        TThrower thrower;
        QEvent e(QEvent::User);
        thrower.Throw = [] { throw ERangeError(); };
        QVERIFY(QCoreApplication::sendEvent(&thrower, &e));
        thrower.Throw = [] { throw std::runtime_error("out of memory"); };
        QCoreApplication::sendEvent(&thrower, &e);
        // Not even a standard exception: still the box, and the run goes on.
        thrower.Throw = [] { throw 42; };
        QVERIFY(QCoreApplication::sendEvent(&thrower, &e));
        // The real dialogs go back before the comparisons, since a failed one returns at once and
        // would leave the application pointing at a destroyed object.
        static_cast<TApplication *>(qApp)->SetDialogs(&TQtDialogs::Instance());
        QCOMPARE(dialogs.Kinds(), QStringList({"error", "error", "error"}));
        // The text depends on the exception type: the range error has its own message, a standard
        // exception shows its what(), and the thrown int gets the general "unknown error" text.
        QCOMPARE(dialogs.Calls[0].Text, Str::RangeCheckError);
        QCOMPARE(dialogs.Calls[1].Text, QStringLiteral("out of memory"));
        QCOMPARE(dialogs.Calls[2].Text, QStringLiteral("Неизвестная ошибка"));
    }
};


// As the Q_OBJECT class is defined in this .cpp, its moc output has to be included after it.
QIR_APP_TEST_MAIN(TstFrmMainFrame)
#include "tst_frmmain_frame.moc"
