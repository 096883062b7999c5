// SPDX-License-Identifier: GPL-2.0-or-later
// The editor stores nothing the user did not name: after every window it
// opens from its toolbar, with real save and open dialogs driven by keys
// and clicks, nothing has appeared in the home and configuration folders,
// nor on Windows in the user's registry (Qt's file dialog would keep its
// history there). On Windows Qt's own file dialog is used, the one that
// would write.

#include "AppTest.h"
#include "TestHelpers.h"

#include "UfrmAbout.h"
#include "UfrmFileOptions.h"
#include "UfrmGenSrcOptions.h"
#include "UfrmPreview.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QToolBar>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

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

#ifdef Q_OS_WIN
// Every key under HKEY_CURRENT_USER\Software, by its path.
void RegistryKeys(HKEY Key, const QString &Path, QStringList &Out)
{
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD length = DWORD(std::size(name));
        if (RegEnumKeyExW(Key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const QString sub = Path + u'\\' + QString::fromWCharArray(name, int(length));
        Out << sub;
        HKEY child;
        if (RegOpenKeyExW(Key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
            RegistryKeys(child, sub, Out);
            RegCloseKey(child);
        }
    }
}

QStringList RegistryKeys()
{
    QStringList out;
    HKEY software;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &software) == ERROR_SUCCESS) {
        RegistryKeys(software, QStringLiteral("Software"), out);
        RegCloseKey(software);
    }
    out.sort();
    return out;
}

QStringList *KeysBefore = nullptr;
#endif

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

// A real click on the toolbar's button for Action.
void ClickTool(TfrmMain &Form, const char *Action)
{
    auto *toolbar = Form.findChild<QToolBar *>(QStringLiteral("tbMain"));
    QTest::mouseClick(toolbar->widgetForAction(Form.findChild<QAction *>(QLatin1String(Action))), Qt::LeftButton);
}

// Esc on the next modal dialog of type T, once it is up.
template <class T> std::shared_ptr<bool> EscapeNext()
{
    return WhenModal<T>([](T *Dialog) { QTest::keyClick(Dialog, Qt::Key_Escape); });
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

            // The board's dialog, its ports listed, closed by Esc.
            auto board = WhenModal<QDialog>([](QDialog *d) {
                QCOMPARE(d->objectName(), QStringLiteral("TfrmReadBoard"));
                QTest::keyClick(d, Qt::Key_Escape);
            });
            ClickTool(form, "btnReadBoard");
            QVERIFY(*board);
            // The file's properties, closed by Esc.
            auto options = EscapeNext<TfrmFileOptions>();
            ClickTool(form, "btnFileOptions");
            QVERIFY(*options);
            // The code's settings accepted, the code saved through the dialog.
            auto generated = WhenModal<TfrmGenSrcOptions>([](TfrmGenSrcOptions *d) {
                QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
            });
            ClickTool(form, "btnGenerate");
            QVERIFY(*generated);
            auto header = WhenModal<QFileDialog>([&](QFileDialog *d) { AcceptName(d, QStringLiteral("set.h")); });
            ClickTool(form, "btnSaveHeader");
            QVERIFY(*header);
            QVERIFY(QFileInfo::exists(work.filePath(QStringLiteral("set.h"))));
            // The picture: saved through its dialog, the print preview
            // opened and closed, the window closed by Esc.
            auto preview = WhenModal<TfrmPreview>([&](TfrmPreview *p) {
                auto picture = WhenModal<QFileDialog>([&](QFileDialog *d) { AcceptName(d, QStringLiteral("set.emf")); });
                p->findChild<QAction *>(QStringLiteral("pmSaveAs"))->trigger();
                QVERIFY(*picture);
                auto print = EscapeNext<QPrintPreviewDialog>();
                QVERIFY(ActivateWindow(p));
                QTest::keyClick(p, Qt::Key_P, Qt::ControlModifier);
                QVERIFY(*print);
                QTest::keyClick(p, Qt::Key_Escape);
            });
            ClickTool(form, "btnPreview");
            QVERIFY(*preview);
            QVERIFY(QFileInfo::exists(work.filePath(QStringLiteral("set.emf"))));
            auto about = EscapeNext<TfrmAbout>();
            ClickTool(form, "btnAbout");
            QVERIFY(*about);
        }
        QDir::setCurrent(previous);
        QCoreApplication::processEvents();
        QCOMPARE(TreeEntries(Folders->Home.path()), QStringList());
        QCOMPARE(TreeEntries(Folders->Config.path()), QStringList());
#ifdef Q_OS_WIN
        // Wine keeps its own session's state under Software\Wine.
        QStringList added;
        for (const QString &key : RegistryKeys())
            if (!KeysBefore->contains(key) && !key.startsWith(QLatin1String("Software\\Wine\\")))
                added << key;
        QVERIFY2(added.isEmpty(), qPrintable(added.join(u' ')));
#endif
    }
};

int main(int argc, char *argv[])
{
    TUserFolders folders;
    Folders = &folders;
#ifdef Q_OS_WIN
    QStringList keysBefore = RegistryKeys();
    KeysBefore = &keysBefore;
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
#endif
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QIR!Prog"));
    TstNoSettings tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_nosettings.moc"
