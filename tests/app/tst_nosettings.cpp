// SPDX-License-Identifier: GPL-2.0-or-later
// The editor writes no file the user did not name: after real save and
// open dialogs, driven by keys, nothing has appeared in the home and
// configuration folders (Qt's file dialog would keep its history there).

#include "AppTest.h"
#include "TestHelpers.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QTemporaryDir>

namespace {

// Every file and folder under Dir, by its path inside it.
QStringList TreeEntries(const QString &Dir)
{
    QStringList out;
    QDirIterator it(Dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(Dir).relativeFilePath(it.next());
    return out;
}

// The folders the test makes the user's, before the application starts.
struct TUserFolders {
    QTemporaryDir Home;
    QTemporaryDir Config;
    QTemporaryDir Cache; // fonts' caches, outside the home folder
    TUserFolders()
    {
        qputenv("HOME", Home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", Config.filePath(QStringLiteral("system")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", Cache.path().toLocal8Bit());
    }
};

TUserFolders *Folders = nullptr;

// Types a name into the file dialog's name box and clicks its Save or Open
// button.
void AcceptName(QFileDialog *Dialog, const QString &Name)
{
    auto *box = Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *buttons = Dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QVERIFY(box && buttons);
    // Typed into the active dialog, as the user does: the name box then
    // has the focus, and what it holds is the name chosen.
    Dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Dialog));
    // A click on the list's empty part leaves no file selected there.
    auto *list = Dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
    QVERIFY(list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->viewport()->rect().bottomRight() - QPoint(4, 4));
    Retype(box, Name);
    // The list of completions that typing opened closes first, as by Esc.
    if (QCompleter *completer = box->completer(); completer && completer->popup()->isVisible())
        QTest::keyClick(completer->popup(), Qt::Key_Escape);
    QCOMPARE(Dialog->selectedFiles(), QStringList{QDir(Dialog->directory()).filePath(Name)});
    QPushButton *accept = buttons->button(Dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                         : QDialogButtonBox::Open);
    QVERIFY(accept && accept->isEnabled());
    QTest::mouseClick(accept, Qt::LeftButton);
    QVERIFY(!Dialog->isVisible());
}

} // namespace

class TstNoSettings : public QObject {
    Q_OBJECT

private slots:
    void dialogsLeaveNoFile()
    {
        QTemporaryDir work;
        // The dialogs of a named document start in the working folder.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        const QString set = WriteSet(work.filePath(QStringLiteral("set.qir")), NumberedProgs({2, 3}));
        const QString copy = work.filePath(QStringLiteral("copy.qir"));
        {
            TfrmMain form(TQtDialogs::Instance());
            form.show();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            form.FileDoLoad(set);
            // Save As by its key, a new name typed.
            auto saved = WhenModal<QFileDialog>([&](QFileDialog *d) { AcceptName(d, QStringLiteral("copy.qir")); });
            QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(*saved);
            QVERIFY(QFileInfo::exists(copy));
            QCOMPARE(form.FileName(), copy);
            // Open, cancelled by Esc; then opened again, the first file by its name.
            auto cancelled = WhenModal<QFileDialog>([](QFileDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
            QVERIFY(ActivateWindow(&form));
            QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
            QVERIFY(*cancelled);
            auto opened = WhenModal<QFileDialog>([&](QFileDialog *d) { AcceptName(d, QStringLiteral("set.qir")); });
            QVERIFY(ActivateWindow(&form));
            QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
            QVERIFY(*opened);
            QCOMPARE(form.FileName(), set);
        }
        QDir::setCurrent(previous);
        QCoreApplication::processEvents();
        QCOMPARE(TreeEntries(Folders->Home.path()), QStringList());
        QCOMPARE(TreeEntries(Folders->Config.path()), QStringList());
    }
};

int main(int argc, char *argv[])
{
    TUserFolders folders;
    Folders = &folders;
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QIR!Prog"));
    TstNoSettings tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_nosettings.moc"
