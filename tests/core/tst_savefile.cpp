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
#include "TestSets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each writer of the program, by the extension of its file.
void Save(const QString &Writer, TProgList &List, const QString &Name)
{
    List.Draw(true);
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
            if (!BecomeOrdinaryUser())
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

    // A file the user may not write is never replaced, whatever its folder
    // allows: every writer fails with its create error and the system's
    // reason, and the file keeps its bytes and mode. As the ordinary user
    // (root may write it).
    void readOnlyFile_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("folderWritable");
        for (const char *w : {"qir", "h", "emf", "png"}) {
            QTest::addRow("%s", w) << QString::fromLatin1(w) << true;
            QTest::addRow("%s, read-only folder", w) << QString::fromLatin1(w) << false;
        }
    }
    void readOnlyFile()
    {
        QFETCH(QString, writer);
        QFETCH(bool, folderWritable);
        QTemporaryDir top;
        const QString name = top.filePath("old." + writer);
        QVERIFY(WriteBytes(name, "old"));
        if (geteuid() == 0) {
            QCOMPARE(chown(qPrintable(top.path()), Nobody, Nobody), 0);
            QCOMPARE(chown(qPrintable(name), Nobody, Nobody), 0);
        }
        TProgList list;
        FillSet(list, 1, 1);
        const bool ok = InChild([&] {
            if (!BecomeOrdinaryUser())
                return 20;
            if (chmod(qPrintable(name), 0444) != 0 || chmod(qPrintable(top.path()), folderWritable ? 0755 : 0555) != 0)
                return 21;
            try {
                Save(writer, list, name);
                return 11;
            } catch (const EFileError &e) {
                const QString reason = qt_error_string(EACCES);
                const bool named = writer == u"qir" || writer == u"h"
                                       ? e.message() == Format(Str::FileErrorWithReason,
                                                               {Format(Str::FileCreateError, {name}), reason})
                                       : e.message() == Format(Str::PictureFileError, {name, reason});
                if (!named)
                    qWarning("%s", qPrintable(e.message()));
                return named ? 0 : 12;
            }
        });
        QCOMPARE(chmod(qPrintable(top.path()), 0755), 0);
        QVERIFY(ok);
        QCOMPARE(FileBytes(name), QByteArray("old"));
        QCOMPARE(Entries(top.path()), QStringList{"old." + writer});
        struct stat st {};
        QCOMPARE(stat(qPrintable(name), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0444));
    }
};

QTEST_MAIN(TstSaveFile)
#include "tst_savefile.moc"
