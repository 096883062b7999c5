// SPDX-License-Identifier: GPL-2.0-or-later
// The save helper on every system, Windows included: the whole file is
// replaced with nothing left beside it, a file or folder that may not be
// replaced is refused with the program's own text and stays as it was, and
// the in-place rewrite used where the folder takes no new file writes the
// new bytes. (Failing disks are tested on Linux, in tst_savefile.)

#include "Errors.h"
#include "Format.h"
#include "SaveFile.h"
#include "ShownPath.h"
#include "Strings.h"
#include "TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QStringList Entries(const QString &Dir)
{
    return QDir(Dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TstSaveFileAny : public QObject {
    Q_OBJECT

private slots:
    void replacesWholeFile_data()
    {
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("newSize");
        QTest::newRow("longer") << 10 << 70000;
        QTest::newRow("shorter") << 70000 << 10;
        QTest::newRow("empty") << 5 << 0;
    }
    void replacesWholeFile()
    {
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        QTemporaryDir dir;
        const QString name = dir.filePath("набор.qir");
        QVERIFY(WriteBytes(name, QByteArray(oldSize, 'o')));
        const QByteArray data(newSize, '\n'); // LF stays LF
        SaveBytesToFile(name, data);
        QCOMPARE(FileBytes(name), data);
        QCOMPARE(Entries(dir.path()), QStringList{"набор.qir"});
        const QString fresh = dir.filePath("new.h");
        SaveBytesToFile(fresh, data);
        QCOMPARE(FileBytes(fresh), data);
    }

    // Refused with the program's text: nothing written, nothing left.
    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only file") << "readonly";
        QTest::newRow("name of a folder") << "folder";
        QTest::newRow("no such folder") << "missing";
    }
    void refusals()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const QString name = kind == u"folder" ? dir.filePath("folder")
                             : kind == u"missing" ? dir.filePath("no/such/a.qir")
                                                  : dir.filePath("a.qir");
        if (kind == u"readonly") {
#ifdef Q_OS_UNIX
            if (geteuid() == 0)
                QSKIP("root writes to a read-only file; tst_savefile has it as another user");
#endif
            QVERIFY(WriteBytes(name, "old"));
            QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadUser));
        }
        const QStringList before = Entries(dir.path());
        try {
            SaveBytesToFile(name, "new");
            QFAIL("no error raised");
        } catch (const EFileError &e) {
            QCOMPARE(e.message(), Format(Str::FileCreateError, {ShownPath(name)}));
        }
        QCOMPARE(Entries(dir.path()), before);
        if (kind == u"readonly") {
            QCOMPARE(FileBytes(name), QByteArray("old"));
            QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner));
        }
    }

    // The rewrite as it runs where the folder takes no new file.
    void rewritesInPlace_data()
    {
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("newSize");
        QTest::newRow("longer") << 10 << 70000;
        QTest::newRow("shorter") << 70000 << 10;
    }
    void rewritesInPlace()
    {
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        QTemporaryDir dir;
        const QString name = dir.filePath("a.emf");
        QVERIFY(WriteBytes(name, QByteArray(oldSize, 'o')));
        const QByteArray data(newSize, 'n');
        RewriteInPlacePortable(name, data, RunTimeSaveErrorTexts());
        QCOMPARE(FileBytes(name), data);
        QCOMPARE(Entries(dir.path()), QStringList{"a.emf"});
    }
};

QTEST_GUILESS_MAIN(TstSaveFileAny)
#include "tst_savefile_any.moc"
