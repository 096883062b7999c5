// SPDX-License-Identifier: GPL-2.0-or-later
// The editor and the file system by real events: a FIFO or a device named
// on the command line is refused at once, the window never blocks; a file
// named in bytes that are not UTF-8 is opened and saved under its own name;
// Save asks before it overwrites a file another program changed; a real
// file size limit (SIGXFSZ at its default: the editor ignores it itself)
// fails the save as a full disk does, and nothing is lost.

#include "AppTest.h"

#include "FileNames.h"
#include "Format.h"
#include "Progs.h"
#include "Strings.h"
#include "RawFiles.h"
#include "TestHelpers.h"

#include <QMessageBox>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

Q_DECLARE_METATYPE(TAnswer)

namespace {

// The names as the system has them (Qt leaves out those that are not UTF-8).
QList<QByteArray> RawEntries(const QByteArray &Dir)
{
    QList<QByteArray> out;
    if (DIR *d = opendir(Dir.constData())) {
        while (const dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, ".."))
                out << QByteArray(e->d_name);
        closedir(d);
    }
    return out;
}

bool WriteRaw(const QByteArray &Path, const QByteArray &Data)
{
    const int fd = open(Path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool ok = fd >= 0 && write(fd, Data.constData(), size_t(Data.size())) == Data.size();
    if (fd >= 0)
        close(fd);
    return ok;
}

std::vector<TProgDef> SomePrograms(int Count)
{
    std::vector<TProgDef> progs;
    for (int k = 0; k < Count; ++k)
        progs.push_back({QStringLiteral("Программа %1").arg(k + 1), std::vector<uint8_t>(40, uint8_t(k))});
    return progs;
}

} // namespace

class TstFrmMainFiles : public QObject {
    Q_OBJECT

private slots:
    void notRegularArgument_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << Str::NodeFifo;
        QTest::newRow("character device") << Str::NodeCharDevice;
    }
    void notRegularArgument()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString name = dir.filePath("node.qir");
        if (kind == Str::NodeFifo) {
            QCOMPARE(mkfifo(qPrintable(name), 0644), 0);
        } else {
            if (geteuid() != 0)
                QSKIP("a device node needs root (as CI runs)");
            QCOMPARE(mknod(qPrintable(name), S_IFCHR | 0644, makedev(1, 5)), 0); // a copy of /dev/zero
        }
        // Should the editor block in open() after all, a writer lets it go
        // on, so that the failure is reported instead of a hung test.
        std::atomic<bool> done{false};
        std::thread guard([&] {
            for (int i = 0; i < 300 && !done; ++i)
                QThread::msleep(50);
            if (!done && kind == Str::NodeFifo)
                if (const int fd = open(qPrintable(name), O_WRONLY | O_NONBLOCK); fd >= 0)
                    close(fd);
        });
        TEditor ed;
        QElapsedTimer timer;
        timer.start();
        ed.Form->OpenAtStart({name});
        const qint64 took = timer.elapsed();
        done = true;
        guard.join();
        QVERIFY2(took < 15000, "the window blocked");
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"warning"});
        QCOMPARE(ed.Dialogs.Calls[0].Text, Format(Str::OpenNotRegularFile, {name, kind}));
        QVERIFY(ed.Form->FileName().isEmpty());
        QCOMPARE(ed.Form->windowTitle(), Format(Str::CaptionFormat, {Str::AppTitle, Str::Untitled}));
        QVERIFY(!ed.Form->Modified());
        QCOMPARE(ed.Names(), QStringList{"Программа 1"});
    }

    // A name in Windows-1251 ("Прог"), which is no UTF-8, as the desktop
    // passes it: opened, and saved to the same bytes, no other file made.
    void nameNotUtf8()
    {
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.path()) + "/\xcf\xf0\xee\xe3.qir";
        TProgList list;
        FillSet(list, 3, 5);
        QVERIFY(WriteRaw(path, list.FileBytes()));
        TEditor ed;
        ed.Form->OpenAtStart({FileNameFromBytes(path)});
        QCOMPARE(ed.Dialogs.Kinds(), QStringList());
        QCOMPARE(ed.Names(), Names(list));
        ed.Click("btnInsProg");
        QVERIFY(ed.Form->Modified());
        QTest::keyClick(ed.Form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ed.Dialogs.Kinds(), QStringList());
        QVERIFY(!ed.Form->Modified());
        QCOMPARE(RawFileBytes(path), ed.Form->ProgList()->FileBytes());
        QCOMPARE(RawEntries(QFile::encodeName(dir.path())), QList<QByteArray>{path.mid(path.lastIndexOf('/') + 1)});
        QCOMPARE(unlink(path.constData()), 0);
    }

    // Another program wrote the file after it was opened: Save asks, and
    // each answer does what it says.
    void changedOnDisk_data()
    {
        QTest::addColumn<TAnswer>("answer");
        QTest::newRow("overwrite") << TAnswer::Yes;
        QTest::newRow("save as") << TAnswer::No;
        QTest::newRow("cancel") << TAnswer::Cancel;
    }
    void changedOnDisk()
    {
        QFETCH(TAnswer, answer);
        QTemporaryDir dir;
        const QString name = dir.filePath("set.qir");
        const QString other = dir.filePath("other.qir");
        TEditor ed;
        ed.LoadSet(name, SomePrograms(3));
        ed.Click("btnInsProg");
        // The other program's version: another set, written as it writes.
        TProgList theirs;
        FillSet(theirs, 5, 7);
        QVERIFY(WriteBytes(name, theirs.FileBytes()));
        ed.Dialogs.Answers = {answer};
        if (answer == TAnswer::No)
            ed.Dialogs.Files = {other};
        ed.Click("btnFileSave");
        QCOMPARE(ed.Dialogs.Calls[0].Kind, QStringLiteral("question"));
        QCOMPARE(ed.Dialogs.Calls[0].Text, Format(Str::FileChangedQuestion, {name}));
        QVERIFY(ed.Dialogs.AllUsed());
        const QByteArray mine = ed.Form->ProgList()->FileBytes();
        switch (answer) {
        case TAnswer::Yes:
            QCOMPARE(FileBytes(name), mine);
            QVERIFY(!ed.Form->Modified());
            break;
        case TAnswer::No:
            QCOMPARE(ed.Dialogs.Kinds(), QStringList({"question", "saveas"}));
            QCOMPARE(FileBytes(name), theirs.FileBytes());
            QCOMPARE(FileBytes(other), mine);
            QCOMPARE(ed.Form->FileName(), other);
            QVERIFY(!ed.Form->Modified());
            break;
        case TAnswer::Cancel:
            QCOMPARE(FileBytes(name), theirs.FileBytes());
            QVERIFY(ed.Form->Modified());
            QCOMPARE(ed.Panel(0), Str::Modified);
            break;
        }
        if (answer == TAnswer::Cancel)
            return;
        // What this editor wrote is what it knows: the next Save asks nothing.
        ed.Dialogs.Calls.clear();
        ed.Click("btnInsProg");
        ed.Click("btnFileSave");
        QCOMPARE(ed.Dialogs.Kinds(), QStringList());
        QCOMPARE(FileBytes(ed.Form->FileName()), ed.Form->ProgList()->FileBytes());
    }

    // Two editors on one file: the second to save is asked.
    void twoEditors()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("set.qir");
        TEditor first;
        first.LoadSet(name, SomePrograms(3));
        TEditor second;
        second.Form->FileDoLoad(name);
        first.Click("btnInsProg");
        first.Click("btnFileSave");
        second.Click("btnDelProg");
        second.Click("btnFileSave");
        QCOMPARE(first.Dialogs.Kinds(), QStringList());
        QCOMPARE(second.Dialogs.Kinds(), QStringList{"question"});
        QCOMPARE(FileBytes(name), first.Form->ProgList()->FileBytes());
    }

    // The real box: the two answers named, Cancel the default.
    void changedQuestionBox()
    {
        const auto box = TQtDialogs::CreateChoiceBox(nullptr, QStringLiteral("?"), Str::FileChangedOverwrite,
                                                     Str::FileChangedSaveAs);
        QCOMPARE(box->button(QMessageBox::Yes)->text(), Str::FileChangedOverwrite);
        QCOMPARE(box->button(QMessageBox::No)->text(), Str::FileChangedSaveAs);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
        QCOMPARE(box->icon(), QMessageBox::Question);
    }

    // A file size limit below the new file: the save fails, saying so in
    // the system's words, the old file stays, the window lives on with the
    // document still modified; without the limit Save then writes it.
    void fileSizeLimit()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("set.qir");
        TEditor ed;
        ed.LoadSet(name, SomePrograms(30));
        const QByteArray old = FileBytes(name);
        ed.Click("btnInsProg");
        QVERIFY(ed.Form->ProgList()->FileBytes().size() > 1024);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const rlimit limit{1024, saved.rlim_max};
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        ed.Click("btnFileSave");
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"error"});
        QCOMPARE(ed.Dialogs.Calls[0].Text,
                 Format(Str::FileErrorWithReason, {Format(Str::FileWriteError, {name}), qt_error_string(EFBIG)}));
        QCOMPARE(FileBytes(name), old);
        QCOMPARE(Entries(dir.path()), QStringList{"set.qir"});
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Panel(0), Str::Modified);

        ed.Dialogs.Calls.clear();
        ed.Click("btnFileSave");
        QCOMPARE(ed.Dialogs.Kinds(), QStringList());
        QCOMPARE(FileBytes(name), ed.Form->ProgList()->FileBytes());
    }
};

QIR_APP_TEST_MAIN(TstFrmMainFiles)
#include "tst_frmmain_files.moc"
