// SPDX-License-Identifier: GPL-2.0-or-later
// Qt's own dialogs, buttons and menus speak Russian whatever the locale
// (the tests run in the C locale): the save-changes question, the file
// dialog with its overwrite prompt, the source pane's context menu.

#include "AppTest.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

QString Plain(QString Text) { return Text.remove(u'&'); }

QStringList ButtonTexts(const QMessageBox *Box)
{
    QStringList out;
    for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
        if (QAbstractButton *button = Box->button(b))
            out << Plain(button->text());
    return out;
}

} // namespace

class TstQtRussian : public QObject {
    Q_OBJECT

private slots:
    // The real question box, answered by a real click on "Нет".
    void saveChangesQuestion()
    {
        QStringList buttons;
        const auto ran = WhenModal<QMessageBox>([&](QMessageBox *box) {
            buttons = ButtonTexts(box);
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        const TAnswer answer = TQtDialogs::Instance().Question(nullptr, QStringLiteral("Сохранить изменения?"));
        QVERIFY(*ran);
        QCOMPARE(buttons, (QStringList{"Да", "Нет", "Отмена"}));
        QCOMPARE(answer, TAnswer::No);
    }

#ifdef Q_OS_WIN
    // The boxes' text in an installed face: Wine lacks the one Windows
    // names for them and would draw a serif face instead.
    void boxFaceInstalled()
    {
        const QFont font = QApplication::font();
        QCOMPARE(QFontInfo(font).family(), font.family());
        auto box = TQtDialogs::CreateQuestionBox(nullptr, QStringLiteral("Сохранить изменения?"));
        box->show();
        for (const QLabel *label : box->findChildren<QLabel *>())
            QCOMPARE(QFontInfo(label->font()).family(), font.family());
    }
#endif

    void fileDialogLabels()
    {
        TFileDialogRequest request;
        request.Kind = TFileDialogKind::SaveAs;
        request.Filter = QStringLiteral("Программы аппарата QIR (*.qir)|*.qir");
        auto dlg = TQtDialogs::CreateFileDialog(nullptr, request);
        dlg->setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Сохранить как"));
        QCOMPARE(Plain(dlg->findChild<QLabel *>("lookInLabel")->text()), QStringLiteral("Перейти к:"));
        QCOMPARE(Plain(dlg->findChild<QLabel *>("fileNameLabel")->text()), QStringLiteral("Имя файла:"));
        QCOMPARE(Plain(dlg->findChild<QLabel *>("fileTypeLabel")->text()), QStringLiteral("Типы файлов:"));
        QStringList buttons;
        for (QPushButton *b : dlg->findChildren<QPushButton *>())
            buttons << Plain(b->text());
        QVERIFY2(buttons.contains(QStringLiteral("Сохранить")) && buttons.contains(QStringLiteral("Отмена")),
                 qPrintable(buttons.join(u',')));
    }

    // The Type column names a folder in Russian too, which Qt's catalogue
    // leaves in English.
    void fileDialogTypeColumn()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        TFileDialogRequest request;
        request.Kind = TFileDialogKind::Open;
        request.Filter = QStringLiteral("Программы аппарата QIR (*.qir)|*.qir");
        request.Directory = dir.path();
        auto dlg = TQtDialogs::CreateFileDialog(nullptr, request);
        dlg->setOption(QFileDialog::DontUseNativeDialog);
        dlg->setDirectory(dir.path());
        auto *model = dlg->findChild<QFileSystemModel *>();
        QVERIFY(model);
        const QModelIndex sub = model->index(dir.filePath(QStringLiteral("sub")), 2);
#ifdef Q_OS_WIN
        const QString folder = QStringLiteral("Папка с файлами"); // as Explorer says
#else
        const QString folder = QStringLiteral("Папка");
#endif
        QTRY_COMPARE(sub.data().toString(), folder);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Тип"));
    }

    // Choosing an existing file asks in Russian; "Нет" goes back to the dialog.
    void overwritePrompt()
    {
        // Windows shows its own file dialog, which asks in the system's words.
        if (QGuiApplication::platformName() == QLatin1String("windows"))
            QSKIP("the file dialog is the system's own here");
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("a.qir"));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();

        QString prompt;
        QStringList buttons;
        bool backInDialog = false;
        const auto ran = WhenModal<QFileDialog>([&](QFileDialog *dlg) {
            const auto asked = WhenModal<QMessageBox>([&](QMessageBox *box) {
                prompt = box->text();
                buttons = ButtonTexts(box);
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
            });
            // Typed, not selectFile(): that leaves the name box alone once
            // it has focus, which hangs on when the window got activated.
            auto *nameEdit = dlg->findChild<QLineEdit *>("fileNameEdit");
            nameEdit->setFocus();
            Retype(nameEdit, QStringLiteral("a.qir"));
            QTest::keyClick(nameEdit, Qt::Key_Return);
            QVERIFY(*asked);
            backInDialog = dlg->isVisible();
            dlg->reject();
        });
        TFileDialogRequest request;
        request.Kind = TFileDialogKind::SaveAs;
        request.Filter = QStringLiteral("Программы аппарата QIR (*.qir)|*.qir");
        request.Directory = dir.path();
        const std::optional<QString> chosen = TQtDialogs::Instance().FileName(nullptr, request);
        QVERIFY(*ran);
        QCOMPARE(prompt, QStringLiteral("a.qir уже существует.\nЗаменить его?"));
        QCOMPARE(buttons, (QStringList{"Да", "Нет"}));
        QVERIFY(backInDialog);
        QVERIFY(!chosen);
    }

    void paneContextMenu()
    {
        TEditor ed;
        std::unique_ptr<QMenu> menu(ed.Child<QPlainTextEdit>("memSrc")->createStandardContextMenu());
        QStringList texts;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                texts << Plain(a->text()).section(u'\t', 0, 0);
        QCOMPARE(texts, (QStringList{"Отменить действие", "Повторить действие", "Вырезать", "Копировать",
                                     "Вставить", "Удалить", "Выделить всё"}));
    }
};

QIR_APP_TEST_MAIN(TstQtRussian)
#include "tst_qt_russian.moc"
