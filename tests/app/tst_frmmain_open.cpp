// SPDX-License-Identifier: GPL-2.0-or-later
// Opening from outside: a file named on the command line, a file dropped on
// the window (a program-set file or a generated header), and the folder the
// file dialogs of an untitled document start in.

#include "AppTest.h"
#include "TestHelpers.h"

#include "Ansi.h"
#include "Format.h"
#include "ProgDocument.h"
#include "Progs.h"
#include "ShownPath.h"
#include "Strings.h"
#include "UfrmPreview.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Two programs of three steps, as a saved document holds them.
const std::vector<TProgDef> TwoProgs = {{"Левая", {0, 0, 0}}, {"Правая", {0, 0, 0xC8}}};

void MakeSet(TProgList &List)
{
    List.NewDocument(QDate(2024, 5, 17));
    SetProgs(List, TwoProgs);
}

// Drags the file over the widget and drops it there, as a file manager
// does; returns whether the widget took the drag.
bool Drop(QWidget *Target, const QString &FileName)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(FileName)});
    data.setText(QUrl::fromLocalFile(FileName).toString()); // file managers send both
    const QPointF at = QPointF(Target->rect().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &drop);
    // The file opens once the drop is over.
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

QString Caption(const QString &Name) { return Format(Str::CaptionFormat, {Str::AppTitle, Name}); }

} // namespace

class TstFrmMainOpen : public QObject {
    Q_OBJECT
private slots:
    // The command line: a good file opens, a malformed one warns and leaves
    // a new document, one that cannot be read gets Open's error box.
    void atStart()
    {
        QTemporaryDir dir;
        const QString good = WriteSet(dir.filePath("set.qir"), TwoProgs);
        const QString bad = WriteFile(dir.filePath("bad.qir"), QByteArray(300, 'x'));
        const QString missing = dir.filePath("missing.qir");
        {
            TEditor ed;
            // Options (Qt's own are taken before) are passed over.
            ed.Form->OpenAtStart({"-x", good, bad});
            QCOMPARE(ed.Dialogs.Kinds(), QStringList());
            QCOMPARE(ed.Names(), QStringList({"Левая", "Правая"}));
            QCOMPARE(ed.Form->FileName(), good);
            QCOMPARE(ed.Form->windowTitle(), Caption("set.qir"));
            QCOMPARE(ed.Steps()->RowCount(), 4);
            QVERIFY(!ed.Form->Modified());
        }
        {
            // A relative name becomes the full path the document is known by.
            TEditor ed;
            const QString cwd = QDir::currentPath();
            QDir::setCurrent(dir.path());
            ed.Form->OpenAtStart({"--", "set.qir"});
            QDir::setCurrent(cwd);
            QCOMPARE(ed.Form->FileName(), good);
        }
        for (const QString &name : {bad, missing}) {
            TEditor ed;
            ed.Form->OpenAtStart({name});
            QCOMPARE(ed.Dialogs.Kinds(), QStringList{name == bad ? "warning" : "error"});
            QCOMPARE(ed.Dialogs.Calls[0].Text,
                     Format(name == bad ? Str::FileFormatError1 : Str::FileOpenError, {Shown(name)}));
            QCOMPARE(ed.Names(), QStringList{"Программа 1"});
            QCOMPARE(ed.Form->FileName(), QString());
            QVERIFY(!ed.Form->Modified());
        }
        TEditor ed;
        ed.Form->OpenAtStart({});
        QCOMPARE(ed.Form->FileName(), QString());
        QCOMPARE(ed.Dialogs.Kinds(), QStringList());
    }

    // A dropped .qir file opens after the save-changes question, on the
    // grids and on the source pane alike.
    void dropProgramSet()
    {
        QTemporaryDir dir;
        const QString good = WriteSet(dir.filePath("set.qir"), TwoProgs);
        TEditor ed;
        ed.Click("btnInsProg");
        QVERIFY(ed.Form->Modified());

        ed.Dialogs.Answers = {TAnswer::Cancel};
        QVERIFY(Drop(ed.Form.get(), good));
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"question"});
        QCOMPARE(ed.Dialogs.Calls[0].Text, Format(Str::SaveChangesQuestion, {Str::Untitled}));
        QCOMPARE(ed.Names().size(), 2);
        QVERIFY(ed.Form->Modified());

        ed.Dialogs.Answers = {TAnswer::No};
        auto *memo = ed.Child<QPlainTextEdit>("memSrc");
        const QString before = memo->toPlainText();
        QVERIFY(Drop(memo->viewport(), good));
        QVERIFY(ed.Dialogs.AllUsed());
        QCOMPARE(ed.Names(), QStringList({"Левая", "Правая"}));
        QCOMPARE(ed.Form->FileName(), good);
        QVERIFY(!ed.Form->Modified());
        QCOMPARE(memo->toPlainText(), before); // the path did not land in the pane
    }

    // A malformed file warns and leaves a new document, as Open does;
    // files the editor cannot open are refused at the drag.
    void dropMalformedAndForeign()
    {
        QTemporaryDir dir;
        const QString bad = WriteFile(dir.filePath("bad.qir"), QByteArray("!QIR") + QByteArray(300, '\0'));
        const QString text = WriteFile(dir.filePath("notes.txt"), "hello\n");
        const QString bare = WriteSet(dir.filePath("set-without-extension"), TwoProgs);
        TEditor ed;
        QVERIFY(Drop(ed.Form.get(), bad));
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"warning"});
        QCOMPARE(ed.Dialogs.Calls[0].Text, Format(Str::FileFormatError1, {Shown(bad)}));
        QCOMPARE(ed.Form->FileName(), QString());

        QVERIFY(!Drop(ed.Form.get(), text));
        QVERIFY(!Drop(ed.Form.get(), dir.path()));
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"warning"});

        // Known by its signature.
        QVERIFY(Drop(ed.Form.get(), bare));
        QCOMPARE(ed.Form->FileName(), bare);
    }

    // A generated header becomes an untitled, modified set; a header that is
    // not one of ours is refused and changes nothing.
    void dropHeader()
    {
        QTemporaryDir dir;
        TProgList list;
        MakeSet(list);
        const QString header = WriteFile(dir.filePath("qir_prog.h"), list.GenSrcFileBytes());
        const QString foreign = WriteFile(dir.filePath("other.H"), "#pragma once\n");
        const QString opened = WriteSet(dir.filePath("set.qir"), TwoProgs);

        TEditor ed;
        ed.Form->FileDoLoad(opened);
        ed.Form->Document().InsertSteps(0, 0, {0xFF});
        ed.Dialogs.Answers = {TAnswer::No};
        QVERIFY(Drop(ed.Form.get(), foreign));
        QCOMPARE(ed.Dialogs.Kinds(), QStringList({"question", "warning"}));
        QCOMPARE(ed.Dialogs.Calls[1].Text,
                 Format(Str::ImportError,
                        {Shown(foreign), Format(Str::ImportNoLine, {Format(Str::GenCreatedBy, {Str::AppTitle})})}));
        QCOMPARE(ed.Form->FileName(), opened);
        QCOMPARE(ed.Form->ProgList()->Progs(0)->Steps(0), 0xFF);
        QCOMPARE(ed.Form->Document().UndoStack().count(), 1);
        QVERIFY(ed.Form->Modified());

        ed.Dialogs.Calls.clear();
        ed.Dialogs.Answers = {TAnswer::No};
        QVERIFY(Drop(ed.Form.get(), header));
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"question"});
        QCOMPARE(ed.Names(), QStringList({"Левая", "Правая"}));
        QCOMPARE(ed.Form->ProgList()->Progs(1)->StepBytes(), std::vector<uint8_t>({0, 0, 0xC8}));
        QCOMPARE(ed.Form->FileName(), QString());
        QCOMPARE(ed.Form->windowTitle(), Caption(Str::Untitled));
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Panel(0), Str::Modified);

        // Saving it asks for a name: the set has no file yet.
        const QString saved = dir.filePath("back.qir");
        ed.Dialogs.Files = {saved};
        ed.Click("btnFileSave");
        QCOMPARE(ed.Dialogs.Kinds().last(), QStringLiteral("saveas"));
        QFile f(saved), g(opened);
        QVERIFY(f.open(QIODevice::ReadOnly) && g.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().mid(256), g.readAll().mid(256));
    }

    // A header picked in the open dialog is imported as a dropped one is
    // (a browser page has only the dialog); a set file is still loaded.
    void openDialogImportsHeader()
    {
        QTemporaryDir dir;
        TProgList list;
        MakeSet(list);
        const QString header = WriteFile(dir.filePath("qir_prog.h"), list.GenSrcFileBytes());
        const QString set = WriteSet(dir.filePath("set.h"), TwoProgs); // a set file, whatever its name
        TEditor ed;
        ed.Dialogs.Files = {header};
        ed.Click("btnFileOpen");
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"open"});
        QCOMPARE(ed.Names(), QStringList({"Левая", "Правая"}));
        QCOMPARE(ed.Form->FileName(), QString());
        QVERIFY(ed.Form->Modified());

        ed.Dialogs.Calls.clear();
        ed.Dialogs.Answers = {TAnswer::No};
        ed.Dialogs.Files = {set};
        ed.Click("btnFileOpen");
        QCOMPARE(ed.Dialogs.Kinds(), QStringList({"question", "open"}));
        QCOMPARE(ed.Form->FileName(), set);
        QVERIFY(!ed.Form->Modified());
    }

    // The window carries the application's icon, from 16 to 64 pixels.
    void applicationIcon()
    {
        const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
        QCOMPARE(sizes.first(), QSize(16, 16));
        QCOMPARE(sizes.last(), QSize(64, 64));
        TEditor ed;
        // What the frame gets is the drawn icon itself, at each size.
        for (int size : {16, 32, 64}) {
            const QImage drawn(QStringLiteral(":/appicon/%1x%1/qirprog.png").arg(size));
            QVERIFY(!drawn.isNull());
            const auto premultiplied = QImage::Format_ARGB32_Premultiplied;
            QCOMPARE(ed.Form->windowIcon().pixmap(QSize(size, size)).toImage().convertToFormat(premultiplied),
                     drawn.convertToFormat(premultiplied));
        }
    }

    // The executable's folder while it can be written to, else the user's
    // documents; the open and Save As dialogs of an untitled document ask it.
    // Every path the editor shows goes through ShownPath: with '\\' as the
    // separator, the status bar, the question, a message and the preview's
    // title all show it so; the document itself keeps Qt's '/'.
    void shownPaths()
    {
        QTemporaryDir dir;
        const QString opened = WriteSet(dir.filePath("набор 1.qir"), TwoProgs);
        const QString bad = WriteFile(dir.filePath("bad.qir"), "not a set");
        const auto shown = [](QString Path) { return Path.replace(u'/', u'\\'); };
        SetShownPathSeparator(u'\\');
        const auto restore = qScopeGuard([] { SetShownPathSeparator(QDir::separator()); });

        TEditor ed;
        ed.Form->FileDoLoad(opened);
        QCOMPARE(ed.Form->FileName(), opened);
        QCOMPARE(ed.Panel(1), shown(opened));
        TProgList list;
        QVERIFY(list.LoadFromFile(opened, {}));
        TfrmPreview preview(ed.Dialogs, ed.Form.get());
        preview.Prepare(list);
        QVERIFY2(preview.windowTitle().contains(shown(opened)), qPrintable(preview.windowTitle()));

        ed.Form->Document().InsertSteps(0, 0, {0xFF});
        ed.Dialogs.Answers = {TAnswer::No, TAnswer::Cancel};
        ed.Dialogs.Files = {bad};
        ed.Click("btnFileOpen");
        QCOMPARE(ed.Dialogs.Kinds(), QStringList({"question", "open", "warning", "question"}));
        QCOMPARE(ed.Dialogs.Calls[0].Text, Format(Str::SaveChangesQuestion, {shown(opened)}));
        QCOMPARE(ed.Dialogs.Calls[2].Text, Format(Str::FileFormatError1, {shown(bad)}));
        QCOMPARE(ed.Dialogs.Calls[3].Text, Format(Str::SaveChangesQuestion, {shown(opened)}));
    }

    void untitledDialogFolder()
    {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QTemporaryDir dir;
        QCOMPARE(UntitledDialogFolder(dir.path()), dir.path());
        QCOMPARE(UntitledDialogFolder(dir.filePath("missing")), documents);
        QCOMPARE(UntitledDialogFolder(), QCoreApplication::applicationDirPath()); // a build's own folder

        TEditor ed;
        ed.Dialogs.Files = {std::nullopt, std::nullopt};
        ed.Click("btnFileOpen");
        ed.Click("btnFileSaveAs");
        QCOMPARE(ed.Dialogs.Kinds(), QStringList({"open", "saveas"}));
        for (const auto &call : ed.Dialogs.Calls)
            QCOMPARE(call.Request.Directory, UntitledDialogFolder());

        // The check leaves nothing behind in the folder it tried.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // An install folder is never where a document's dialog starts, though
    // its user may write it (a per-user install); a portable copy's folder
    // still is.
    void untitledDialogFolderInstalled_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("installed");
        QTest::newRow("portable copy") << "portable" << false;
        QTest::newRow("the installer's uninstaller beside it") << "uninstaller" << true;
        QTest::newRow("per-user programs folder") << "local" << true;
        QTest::newRow("program files folder") << "programfiles" << true;
        QTest::newRow("beside the program files folder") << "sibling" << false;
    }
    void untitledDialogFolderInstalled()
    {
        QFETCH(QString, layout);
        QFETCH(bool, installed);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QTemporaryDir dir;
        const QByteArray local = qgetenv("LOCALAPPDATA"), programs = qgetenv("ProgramFiles");
        const auto restore = qScopeGuard([&] {
            qputenv("LOCALAPPDATA", local);
            qputenv("ProgramFiles", programs);
        });
        qputenv("LOCALAPPDATA", QFile::encodeName(dir.filePath("AppData/Local")));
        qputenv("ProgramFiles", QFile::encodeName(dir.filePath("Program Files")));
        const QString exeFolder = layout == u"local"          ? dir.filePath("AppData/Local/Programs/QIR!Prog")
                                  : layout == u"programfiles" ? dir.filePath("Program Files/QIR!Prog")
                                  : layout == u"sibling"      ? dir.filePath("Program Files Portable/QIR!Prog")
                                                              : dir.filePath("Загрузки/qirprog");
        QVERIFY(QDir().mkpath(exeFolder));
        if (layout == u"uninstaller")
            QVERIFY(WriteBytes(exeFolder + "/uninstall.exe", "MZ"));
        QCOMPARE(UntitledDialogFolder(exeFolder), installed ? documents : exeFolder);
    }

    // A folder the user may not write to: the documents folder instead, and
    // the folder is left as it was. Root writes everywhere, so the check
    // runs as nobody there, in a child process.
    void untitledDialogFolderReadOnly()
    {
#ifdef Q_OS_UNIX
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                      | QFile::ExeOther));
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(2);
            if (QFile probe(dir.filePath("probe")); probe.open(QIODevice::WriteOnly))
                _exit(3); // the folder still takes new files
            _exit(UntitledDialogFolder(dir.path()) == documents ? 0 : 1);
        }
        int status = -1;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
#else
        QSKIP("a folder's rights are made here with POSIX permission bits and a second user");
#endif
    }
};

QIR_APP_TEST_MAIN(TstFrmMainOpen)
#include "tst_frmmain_open.moc"
