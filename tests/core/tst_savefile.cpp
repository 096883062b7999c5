// SPDX-License-Identifier: GPL-2.0-or-later
// The one save helper under every writer of the program: the .qir file, the
// .h file and the picture in each format. A save that fails leaves the old
// file byte for byte and no stray file, and says so in the writer's words;
// a writable file in a folder that allows no new file is still saved.

#include "Ansi.h"
#include "Errors.h"
#include "Format.h"
#include "PictureExport.h"
#include "Progs.h"
#include "Strings.h"
#include "TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

QStringList Entries(const QString &Dir)
{
    return QDir(Dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

void FillSet(TProgList &List, int Progs, int Steps)
{
    List.NewDocument(QDate(2026, 12, 15));
    List.Clear();
    for (int k = 0; k < Progs; ++k) {
        auto p = std::make_unique<TProg>(Steps, ToAnsi(QStringLiteral("Программа %1").arg(k + 1)));
        for (int i = 0; i < Steps; ++i)
            p->SetSteps(i, uint8_t(k * 31 + i * 7));
        List.Add(std::move(p));
    }
    List.Draw(true);
}

// Each writer of the program, by the extension of its file.
void Save(const QString &Writer, TProgList &List, const QString &Name)
{
    if (Writer == u"qir")
        List.SaveToFile(Name);
    else if (Writer == u"h")
        SaveBytesToFile(Name, List.GenSrcFileBytes());
    else if (Writer == u"emf")
        List.Picture().SaveToFile(Name);
    else
        SavePictureAs(List.Picture(), Name);
}

// The writer's own message: the .qir texts for documents and headers, the
// picture's text with the system's reason for every picture.
bool IsWritersMessage(const QString &Writer, const QString &Name, bool CreateError, const QString &Message)
{
    if (Writer == u"qir" || Writer == u"h")
        return Message == Format(CreateError ? Str::FileCreateError : Str::FileWriteError, {Name});
    const QString prefix = Format(Str::PictureFileError, {Name, QString()});
    return Message.startsWith(prefix) && Message.size() > prefix.size();
}

// Runs Body in a child process, so that its file size limit, ignored
// signal and user stay there; true when the child ended with 0.
bool InChild(const std::function<int()> &Body)
{
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        int code = 99;
        try {
            code = Body();
        } catch (...) {
            code = 98;
        }
        _exit(code);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        qWarning("child crashed");
        return false;
    }
    if (WEXITSTATUS(status) != 0)
        qWarning("child ended with %d", WEXITSTATUS(status));
    return WEXITSTATUS(status) == 0;
}

int LimitFileSize(rlim_t Bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{Bytes, Bytes};
    return setrlimit(RLIMIT_FSIZE, &limit);
}

// Saves through Writer under a file size limit; 0 when it raised that
// writer's write error with the system's words for the limit.
int SaveFails(const QString &Writer, TProgList &List, const QString &Name)
{
    try {
        Save(Writer, List, Name);
        return 11;
    } catch (const EFileError &e) {
        const QString tooLarge = qt_error_string(EFBIG);
        if (Writer == u"qir" || Writer == u"h")
            return e.message() == Format(Str::FileErrorWithReason, {Format(Str::FileWriteError, {Name}), tooLarge}) ? 0
                                                                                                                    : 12;
        return IsWritersMessage(Writer, Name, false, e.message()) && e.message().endsWith(tooLarge) ? 0 : 12;
    }
}

} // namespace

class TstSaveFile : public QObject {
    Q_OBJECT

    static void writers()
    {
        QTest::addColumn<QString>("writer");
        for (const char *w : {"qir", "h", "emf", "svg", "pdf", "png"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }

private slots:
    void replacesWholeFile_data() { writers(); }
    void replacesWholeFile()
    {
        QFETCH(QString, writer);
        QTemporaryDir dir;
        const QString name = dir.filePath("old." + writer);
        QVERIFY(WriteBytes(name, QByteArray(500000, 'z'))); // longer than any of them
        TProgList list;
        FillSet(list, 3, 5);
        Save(writer, list, name);
        const QByteArray bytes = FileBytes(name);
        QVERIFY(bytes.size() < 500000);
        QVERIFY(!bytes.contains("zzzz"));
        QCOMPARE(Entries(dir.path()), QStringList{"old." + writer});
    }

    // The fault once seen: an .emf of 3,000 bytes saved over under a limit
    // of 1,024 reported success and left 1,024 bytes. Now every writer
    // notices the cut flush, says so and leaves the old file alone.
    void sizeLimit_data() { writers(); }
    void sizeLimit()
    {
        QFETCH(QString, writer);
        QTemporaryDir dir;
        const QString name = dir.filePath("old." + writer);
        const QByteArray old(3000, 'o');
        QVERIFY(WriteBytes(name, old));
        TProgList list;
        FillSet(list, 20, 20);
        QVERIFY(InChild([&] { return LimitFileSize(1024) != 0 ? 10 : SaveFails(writer, list, name); }));
        QCOMPARE(FileBytes(name), old);
        QCOMPARE(Entries(dir.path()), QStringList{"old." + writer});
    }

    void createErrors_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("relative");
        for (const char *w : {"qir", "h", "emf", "svg", "pdf", "png"}) {
            QTest::addRow("%s, no such folder", w) << QString::fromLatin1(w) << QStringLiteral("no/such/x.") + w;
            QTest::addRow("%s, name of a folder", w) << QString::fromLatin1(w) << QStringLiteral("folder");
            QTest::addRow("%s, empty name", w) << QString::fromLatin1(w) << QString();
        }
    }
    void createErrors()
    {
        QFETCH(QString, writer);
        QFETCH(QString, relative);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const QString name = relative.isEmpty() ? QString() : dir.filePath(relative);
        TProgList list;
        FillSet(list, 2, 2);
        try {
            Save(writer, list, name);
            QFAIL("no error raised");
        } catch (const EFileError &e) {
            QVERIFY2(IsWritersMessage(writer, name, true, e.message()), qPrintable(e.message()));
        }
        QCOMPARE(Entries(dir.path()), QStringList{"folder"});
        QCOMPARE(Entries(dir.filePath("folder")), QStringList());
    }

    // A folder that allows no new file (nobody's, read-only; root would be
    // let in anyway, so the child runs as nobody then): the writable file
    // in it is rewritten in place. When that fails as well, the old bytes
    // are put back and the writer's error is raised.
    void readOnlyFolder_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("limited");
        for (const char *w : {"qir", "emf", "png"}) {
            QTest::addRow("%s", w) << QString::fromLatin1(w) << false;
            QTest::addRow("%s, file size limit", w) << QString::fromLatin1(w) << true;
        }
    }
    void readOnlyFolder()
    {
        QFETCH(QString, writer);
        QFETCH(bool, limited);
        QTemporaryDir top;
        const QString folder = top.filePath("ro");
        QVERIFY(QDir(top.path()).mkdir("ro"));
        const QString name = folder + "/old." + writer;
        const QByteArray old(600, 'o');
        QVERIFY(WriteBytes(name, old));
        if (geteuid() == 0) {
            QCOMPARE(chmod(qPrintable(top.path()), 0755), 0);
            QCOMPARE(chown(qPrintable(folder), Nobody, Nobody), 0);
            QCOMPARE(chown(qPrintable(name), Nobody, Nobody), 0);
        }

        TProgList list;
        FillSet(list, 20, 20);
        // What a save into a writable folder makes of the same set.
        QTemporaryDir elsewhere;
        Save(writer, list, elsewhere.filePath("x." + writer));
        const QByteArray expected = FileBytes(elsewhere.filePath("x." + writer));
        QVERIFY(expected.size() > 1024);

        const bool ok = InChild([&] {
            if (geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0))
                return 20;
            if (chmod(qPrintable(folder), 0555) != 0)
                return 21;
            if (QFile probe(folder + "/probe"); probe.open(QIODevice::WriteOnly))
                return 22; // the folder still takes new files
            if (limited)
                return LimitFileSize(1024) != 0 ? 10 : SaveFails(writer, list, name);
            Save(writer, list, name);
            return 0;
        });
        QVERIFY(chmod(qPrintable(folder), 0755) == 0);
        QVERIFY(ok);
        QCOMPARE(FileBytes(name), limited ? old : expected);
        QCOMPARE(Entries(folder), QStringList{"old." + writer});
    }

    // The in-place rewrite as it runs on Windows, through QFile alone. A
    // write cut by the file size limit (the old file is longer than the
    // limit, so nothing stops it before the write) is put back, read back
    // from the first byte and reported with the system's reason; a new
    // length past the limit is refused before any old byte changes. No
    // copy is left beside the file in either case.
    void portableRewrite_data()
    {
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("newSize");
        QTest::addColumn<bool>("limited");
        QTest::newRow("shorter, fits") << 3000 << 2000 << false;
        QTest::newRow("longer, fits") << 600 << 2000 << false;
        QTest::newRow("shorter, write cut") << 3000 << 2000 << true;
        QTest::newRow("longer, no room") << 600 << 2000 << true;
    }
    void portableRewrite()
    {
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        QFETCH(bool, limited);
        QTemporaryDir dir;
        const QString name = dir.filePath("old.emf");
        const QByteArray old(oldSize, 'o');
        const QByteArray data(newSize, 'n');
        QVERIFY(WriteBytes(name, old));
        QVERIFY(InChild([&] {
            if (limited && LimitFileSize(1024) != 0)
                return 10;
            try {
                RewriteInPlacePortable(name, data, RunTimeSaveErrorTexts());
                return limited ? 11 : 0;
            } catch (const EFileError &e) {
                const QString expected = Format(Str::PictureFileError, {name, qt_error_string(EFBIG)});
                if (e.message() != expected)
                    qWarning("%s", qPrintable(e.message()));
                return limited && e.message() == expected ? 0 : 12;
            }
        }));
        QCOMPARE(FileBytes(name), limited ? old : data);
        QCOMPARE(Entries(dir.path()), QStringList{"old.emf"});
    }

    // Where the file itself is read-only as well, nothing is written.
    void readOnlyFileInReadOnlyFolder()
    {
        QTemporaryDir top;
        const QString name = top.filePath("old.qir");
        QVERIFY(WriteBytes(name, "old"));
        if (geteuid() == 0) {
            QCOMPARE(chown(qPrintable(top.path()), Nobody, Nobody), 0);
            QCOMPARE(chown(qPrintable(name), Nobody, Nobody), 0);
        }
        TProgList list;
        FillSet(list, 1, 1);
        const bool ok = InChild([&] {
            if (geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0))
                return 20;
            if (chmod(qPrintable(name), 0444) != 0 || chmod(qPrintable(top.path()), 0555) != 0)
                return 21;
            try {
                list.SaveToFile(name);
                return 11;
            } catch (const EFileError &e) {
                return e.message() == Format(Str::FileCreateError, {name}) ? 0 : 12;
            }
        });
        QCOMPARE(chmod(qPrintable(top.path()), 0755), 0);
        QVERIFY(ok);
        QCOMPARE(FileBytes(name), QByteArray("old"));
    }
};

QTEST_MAIN(TstSaveFile)
#include "tst_savefile.moc"
