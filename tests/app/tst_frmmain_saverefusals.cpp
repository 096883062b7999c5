// SPDX-License-Identifier: GPL-2.0-or-later
// What the editor's saves refuse, as the ordinary user (CI, which runs as
// root, runs this as one): a file of the user's own that the user may not
// write is not replaced by Save, Save As, "Сохранить код" or the picture's
// Save As, though its folder is the user's: the error names the file and
// the system's reason, and the file keeps its bytes and mode. A FIFO that
// nobody reads is reported at once, and the window goes on. A file name
// with "[*]" in it shows whole in the title. A reader that leaves, or
// stops reading, ends the save with a message and leaves the editor alive.

#include "AppTest.h"
#include "TestHelpers.h"

#include "Format.h"
#include "Strings.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

bool IsDocumentCommand(const QString &Command) { return Command == u"save" || Command == u"saveas"; }

} // namespace

class TstFrmMainSaveRefusals : public QObject {
    Q_OBJECT

    static void commands()
    {
        QTest::addColumn<QString>("command");
        for (const char *c : {"save", "saveas", "header", "picture"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }

private slots:
    void initTestCase() { QVERIFY2(geteuid() != 0, "runs as the ordinary user (tests/common/as_user.sh)"); }

    void readOnlyFile_data() { commands(); }
    void readOnlyFile()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        TEditor ed;
        const QString name = dir.filePath(IsDocumentCommand(command) ? "set.qir" : "out.h");
        if (command == u"save")
            ed.LoadSet(name, {{"p", {1, 2}}});
        else
            QVERIFY(WriteBytes(name, "old"));
        const QByteArray old = FileBytes(name);
        QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        ed.Click("btnInsProg");

        const QStringList messages = SaveWith(ed, command, name);
        const QString reason = qt_error_string(EACCES);
        QCOMPARE(messages, QStringList{IsDocumentCommand(command)
                                           ? Format(Str::FileErrorWithReason, {Format(Str::FileCreateError, {name}), reason})
                                           : Format(Str::PictureFileError, {name, reason})});
        QCOMPARE(FileBytes(name), old);
        struct stat st {};
        QCOMPARE(stat(QFile::encodeName(name).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0444));
        QCOMPARE(Entries(dir.path()), QStringList{QFileInfo(name).fileName()});
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Panel(0), Str::Modified);
    }

    // The window does not wait for a reader: the message comes at once
    // (a blocked save would never return), and the FIFO is still a FIFO.
    void fifoWithoutReader_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *c : {"saveas", "header", "picture"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void fifoWithoutReader()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        const QString name = dir.filePath("pipe");
        QCOMPARE(mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        TEditor ed;
        ed.Click("btnInsProg");
        QCOMPARE(SaveWith(ed, command, name), QStringList{Format(Str::SaveFifoNoReader, {name})});
        struct stat st {};
        QCOMPARE(lstat(QFile::encodeName(name).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Form->FileName(), QString());
    }

    // A FIFO whose reader takes a page and then leaves (the save then
    // writes into a pipe nobody reads: SIGPIPE would end the editor and
    // every unsaved edit), or holds it open and stops reading (a blocking
    // write would hang the window): the save fails with its message, and
    // the document stays as it was. The signal is at its default here, as
    // a program has it that does not ignore it (the editor ignores it; the
    // test's runner would catch it): the window's save keeps it off itself.
    void fifoReaderGoes_data()
    {
        QTest::addColumn<bool>("leaves");
        QTest::newRow("reads a byte and leaves") << true;
        QTest::newRow("stops reading") << false;
    }
    void fifoReaderGoes()
    {
        QFETCH(bool, leaves);
        QTemporaryDir dir;
        const QString name = dir.filePath("pipe");
        const QByteArray fifo = QFile::encodeName(name);
        QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
        TEditor ed;
        std::vector<TProgDef> progs;
        for (int k = 0; k < 90; ++k)
            progs.push_back({QStringLiteral("Программа %1").arg(k + 1), std::vector<uint8_t>(99, uint8_t(k))});
        ed.LoadSet(dir.filePath("set.qir"), progs);
        ed.Click("btnInsProg");
        // The reader is there before the save; its pipe holds one page, far
        // less than the set.
        const int fd = open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(fcntl(fd, F_SETPIPE_SZ, 4096), 4096);
        QVERIFY(ed.Form->ProgList()->FileBytes().size() > 2 * 4096);
        std::thread reader([fd, leaves] {
            if (!leaves)
                return;
            pollfd p{fd, POLLIN, 0};
            char byte;
            if (poll(&p, 1, 20000) == 1)
                (void)read(fd, &byte, 1);
            close(fd);
        });
        struct sigaction byDefault {}, was {};
        byDefault.sa_handler = SIG_DFL;
        sigaction(SIGPIPE, &byDefault, &was);
        const QStringList messages = SaveWith(ed, "saveas", name);
        sigaction(SIGPIPE, &was, nullptr);
        reader.join();
        if (!leaves)
            close(fd);
        QCOMPARE(messages, QStringList{leaves ? Format(Str::FileErrorWithReason,
                                                       {Format(Str::FileWriteError, {name}), qt_error_string(EPIPE)})
                                              : Format(Str::SaveReaderStalled, {name})});
        struct stat st {};
        QCOMPARE(lstat(fifo.constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Form->FileName(), dir.filePath("set.qir"));
        // The window goes on.
        ed.Click("btnInsProg");
        QCOMPARE(ed.Form->ProgList()->Count(), 92);
    }

    // "[*]" is Qt's mark for the modified state in a title; in a file's
    // name it is part of the name.
    void titleShowsNameWhole()
    {
        QTemporaryDir dir;
        TEditor ed;
        const QString name = dir.filePath("set[*].qir");
        QCOMPARE(SaveWith(ed, "saveas", name), QStringList());
        QCOMPARE(ed.Form->windowHandle()->title(), Format(Str::CaptionFormat, {Str::AppTitle, "set[*].qir"}));
        ed.Click("btnInsProg");
        QCOMPARE(ed.Form->windowHandle()->title(), Format(Str::CaptionFormat, {Str::AppTitle, "set[*].qir"}));
    }
};

QIR_APP_TEST_MAIN(TstFrmMainSaveRefusals)
#include "tst_frmmain_saverefusals.moc"
