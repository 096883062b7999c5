// SPDX-License-Identifier: GPL-2.0-or-later
// The save helper on every system, Windows included, as the ordinary user
// (CI, which runs as root, runs it as one): the rule over a target's facts
// as one table; the whole file replaced with nothing left beside it; a file
// or folder that may not be replaced refused with the program's own text
// and the system's reason, and left as it was; hard links, chains of
// symbolic links, long names and deep paths, a file's attributes; a file
// changed on disk told from the one saved. (Failing disks are tested on
// Linux, in tst_savefile and the tools' tests.)

#include "Errors.h"
#include "FileNames.h"
#include "Format.h"
#include "SaveFile.h"
#include "SaveFileSystem.h"
#include "ShownPath.h"
#include "Strings.h"
#include "TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
std::wstring Native(const QString &Name) { return QDir::toNativeSeparators(Name).toStdWString(); }
#endif

// A second name for the file, as the system makes one.
bool HardLink(const QString &Existing, const QString &New)
{
#ifdef Q_OS_WIN
    return CreateHardLinkW(Native(New).c_str(), Native(Existing).c_str(), nullptr);
#else
    return ::link(QFile::encodeName(Existing).constData(), QFile::encodeName(New).constData()) == 0;
#endif
}

// A symbolic link (not a Windows shortcut, which QFile::link makes).
bool SymLink(const QString &Target, const QString &Link)
{
#ifdef Q_OS_WIN
    return CreateSymbolicLinkW(Native(Link).c_str(), Native(Target).c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
#else
    return ::symlink(QFile::encodeName(Target).constData(), QFile::encodeName(Link).constData()) == 0;
#endif
}

// The system's words for a file the user may not write.
QString AccessDenied()
{
#ifdef Q_OS_WIN
    return qt_error_string(ERROR_ACCESS_DENIED);
#else
    return qt_error_string(EACCES);
#endif
}

// The facts the rule reads for a target of that kind; the others as a
// target without them has them.
TTargetFacts DecidingFacts(const TTargetFacts &Facts)
{
    TTargetFacts out;
    out.Kind = Facts.Kind;
    switch (Facts.Kind) {
    case TTargetKind::Regular:
        return Facts;
    case TTargetKind::Missing:
        out.FolderTakesFile = Facts.FolderTakesFile;
        return out;
    case TTargetKind::Fifo:
    case TTargetKind::CharDevice:
    case TTargetKind::Descriptor:
        out.Writable = Facts.Writable;
        return out;
    default:
        return out;
    }
}

// A real save target of the kind named, in Dir, for as long as it lives;
// Name is empty (and Why says why) where it could not be made.
struct TTargetFixture {
    QString Name;
    QString Why;
    TTargetFixture(const QString &Kind, const QString &Dir)
    {
        const QString file = Dir + QStringLiteral("/a.qir");
        const auto made = [&](bool Ok, const QString &Target) {
            if (Ok)
                Name = Target;
            else
                Why = QStringLiteral("cannot make the target: ") + Kind;
        };
        if (Kind == u"plain") {
            made(WriteBytes(file, "old"), file);
        } else if (Kind == u"new") {
            made(true, file);
        } else if (Kind == u"new in missing folder") {
            made(true, Dir + QStringLiteral("/no/a.qir"));
        } else if (Kind == u"read-only") {
            made(WriteBytes(file, "old") && QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser), file);
        } else if (Kind == u"hard-linked") {
            made(WriteBytes(file, "old") && HardLink(file, Dir + QStringLiteral("/b.qir")), file);
        } else if (Kind == u"folder") {
            made(QDir(Dir).mkdir(QStringLiteral("folder")), Dir + QStringLiteral("/folder"));
        } else if (Kind == u"device") {
#ifdef Q_OS_WIN
            made(true, QStringLiteral("NUL"));
#else
            made(true, QStringLiteral("/dev/null"));
#endif
        }
#ifdef Q_OS_WIN
        else if (Kind == u"held hard-linked") {
            made(WriteBytes(file, "old") && HardLink(file, Dir + QStringLiteral("/b.qir")) && Hold(file, Dir), file);
        }
#else
        else if (Kind == u"in read-only folder") {
            FReadOnly = Dir + QStringLiteral("/ro");
            const QString inside = FReadOnly + QStringLiteral("/a.qir");
            made(QDir(Dir).mkdir(QStringLiteral("ro")) && WriteBytes(inside, "old")
                     && ::chmod(QFile::encodeName(FReadOnly).constData(), 0555) == 0,
                 inside);
        } else if (Kind == u"fifo") {
            made(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0, file);
        } else if (Kind == u"socket") {
            made(::mknod(QFile::encodeName(file).constData(), S_IFSOCK | 0600, 0) == 0, file);
        } else if (Kind == u"fd for writing" || Kind == u"fd for reading") {
            FFd = ::open(QFile::encodeName(file).constData(),
                         (Kind == u"fd for writing" ? O_WRONLY : O_RDONLY) | O_CREAT, 0600);
            made(FFd >= 0, QStringLiteral("/dev/fd/%1").arg(FFd));
        } else if (Kind == u"acl") {
            made(WriteBytes(file, "old")
                     && Run(QStringLiteral("setfacl"), {"-m", "u::rw-,g::---,u:daemon:rw-,m::rw-,o::---", file}, QString())
                                .Code
                            == 0,
                 file);
        }
#endif
        else {
            Why = QStringLiteral("no such target: ") + Kind;
        }
    }
    ~TTargetFixture()
    {
#ifdef Q_OS_WIN
        if (FHolder.state() != QProcess::NotRunning)
            FHolder.waitForFinished(20000);
#else
        if (!FReadOnly.isEmpty())
            ::chmod(QFile::encodeName(FReadOnly).constData(), 0755);
        if (FFd >= 0)
            ::close(FFd);
#endif
    }

private:
#ifdef Q_OS_WIN
    // Another program holds File, as a virus scanner does, for a while.
    bool Hold(const QString &File, const QString &Dir)
    {
        const QString marker = Dir + QStringLiteral("/held");
        FHolder.start(QStringLiteral(HOLD_FILE_PATH),
                      {QDir::toNativeSeparators(File), QDir::toNativeSeparators(marker), QStringLiteral("1500")});
        return FHolder.waitForStarted() && QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 20000);
    }
    QProcess FHolder;
#else
    QString FReadOnly;
    int FFd = -1;
#endif
};

} // namespace

class TstSaveFileAny : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
#ifdef Q_OS_UNIX
        QVERIFY2(geteuid() != 0, "runs as the ordinary user (tests/common/as_user.sh)");
#endif
    }

    // The rule as one table. A row with a target gathers its facts from a
    // real one made so, on this system and as this user, checks the facts
    // that decide and then the decision; a row without one states them.
    void decisions_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("links");
        QTest::addColumn<bool>("ownerKeepable");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("folderTakesFile");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("reason");
        using K = TTargetKind;
        using A = TSaveAction;
        using R = TSaveReason;
        const auto row = [](const char *Name, const char *Target, K Kind, int Links, bool Owner, bool Writable,
                            bool Folder, A Action, R Reason) {
            QTest::newRow(Name) << QString::fromLatin1(Target) << int(Kind) << Links << Owner << Writable << Folder
                                << int(Action) << int(Reason);
        };
        row("plain file", "plain", K::Regular, 1, true, true, true, A::Replace, R::None);
        row("new file", "new", K::Missing, 1, true, true, true, A::Replace, R::NewFile);
        row("new file, no such folder", "new in missing folder", K::Missing, 1, true, true, false, A::Refuse,
            R::FolderTakesNoFile);
        row("read-only file", "read-only", K::Regular, 1, true, false, true, A::Refuse, R::NotWritable);
        row("hard-linked", "hard-linked", K::Regular, 2, true, true, true, A::RewriteInPlace, R::ManyLinks);
        row("folder", "folder", K::Folder, 1, true, true, true, A::Refuse, R::IsFolder);
        row("device", "device", K::CharDevice, 1, true, true, true, A::WriteThrough, R::NotRegular);
#ifdef Q_OS_WIN
        // Another program holds it, letting others read and delete but not
        // write: its links are read all the same.
        row("hard-linked, held by another program", "held hard-linked", K::Regular, 2, true, true, true,
            A::RewriteInPlace, R::ManyLinks);
#else
        row("writable file, read-only folder", "in read-only folder", K::Regular, 1, true, true, false,
            A::RewriteInPlace, R::FolderTakesNoFile);
        row("FIFO", "fifo", K::Fifo, 1, true, true, true, A::WriteThrough, R::NotRegular);
        row("socket", "socket", K::Other, 1, true, true, true, A::Refuse, R::NotRegular);
        row("descriptor open for writing", "fd for writing", K::Descriptor, 1, true, true, true, A::WriteThrough,
            R::NotRegular);
        row("descriptor open for reading", "fd for reading", K::Descriptor, 1, true, false, true, A::Refuse,
            R::NotWritable);
        // Its own group may not read it (g::---) though the mask, which the
        // mode's group bits show, is rw-: the user's file all the same.
        row("ACL with a named user and a mask", "acl", K::Regular, 1, true, true, true, A::Replace, R::None);
#endif
        // Stated: what no file of this user's can show.
        row("another's file, writable", "", K::Regular, 1, false, true, true, A::RewriteInPlace, R::OwnerNotKept);
        row("read-only, hard-linked", "", K::Regular, 3, true, false, true, A::Refuse, R::NotWritable);
        row("read-only, read-only folder", "", K::Regular, 1, true, false, false, A::Refuse, R::NotWritable);
        row("another's FIFO, not writable", "", K::Fifo, 1, false, false, true, A::Refuse, R::NotWritable);
    }
    void decisions()
    {
        QFETCH(QString, target);
        QFETCH(int, kind);
        QFETCH(int, links);
        QFETCH(bool, ownerKeepable);
        QFETCH(bool, writable);
        QFETCH(bool, folderTakesFile);
        QFETCH(int, action);
        QFETCH(int, reason);
        const TTargetFacts stated{TTargetKind(kind), links, ownerKeepable, writable, folderTakesFile};
        TTargetFacts facts = stated;
        if (!target.isEmpty()) {
            QTemporaryDir dir;
            TTargetFixture fixture(target, dir.path());
            QVERIFY2(!fixture.Name.isEmpty(), qPrintable(fixture.Why));
            TTempFile temp;
            facts = DecidingFacts(GatherFacts(fixture.Name, QirSaveErrorTexts(), temp).Facts);
            QCOMPARE(facts, DecidingFacts(stated));
        }
        const TSaveDecision d = DecideSave(facts);
        QCOMPARE(int(d.Action), action);
        QCOMPARE(int(d.Reason), reason);
    }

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

    // Refused with the program's text: nothing written, nothing left. A
    // read-only file is refused whatever its folder allows, with the
    // system's reason.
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
            QVERIFY(WriteBytes(name, "old"));
            QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadUser));
        }
        const QStringList before = Entries(dir.path());
        const QString created = Format(Str::FileCreateError, {ShownPath(name)});
        try {
            SaveBytesToFile(name, "new");
            QFAIL("no error raised");
        } catch (const EFileError &e) {
            QCOMPARE(e.message(), kind == u"readonly" ? Format(Str::FileErrorWithReason, {created, AccessDenied()})
                                                      : created);
        }
        QCOMPARE(Entries(dir.path()), before);
        if (kind == u"readonly") {
            QCOMPARE(FileBytes(name), QByteArray("old"));
            QVERIFY(!QFileInfo(name).isWritable());
            QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner));
        }
    }

    // Every name of a hard-linked file shows the new bytes: the file is
    // rewritten in place, whichever name is saved.
    void hardLinks_data()
    {
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("newSize");
        QTest::newRow("longer") << 10 << 70000;
        QTest::newRow("shorter") << 70000 << 10;
    }
    void hardLinks()
    {
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        QTemporaryDir dir;
        const QString a = dir.filePath("a.emf");
        const QString b = dir.filePath("b.emf");
        QVERIFY(WriteBytes(a, QByteArray(oldSize, 'o')));
        QVERIFY(HardLink(a, b));
        const QByteArray data(newSize, 'n');
        SaveBytesToFile(b, data, RunTimeSaveErrorTexts());
        QCOMPARE(FileBytes(a), data);
        QCOMPARE(FileBytes(b), data);
        QCOMPARE(Entries(dir.path()), QStringList({"a.emf", "b.emf"}));
    }

    // A chain of symbolic links is followed to the file, link after link;
    // the links stay links. A loop is an error and changes nothing.
    void linkChains()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("real"));
        const QString file = dir.filePath("real/x.h");
        QVERIFY(WriteBytes(file, "old"));
        if (!SymLink(file, dir.filePath("1.h")))
            QSKIP("this system makes no symbolic link for this user");
#ifdef Q_OS_WIN
        // Wine makes its links as POSIX links, whose reparse data its own
        // calls do not give back.
        if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
            QSKIP("Wine's symbolic links are not Windows' (tested on Linux)");
#endif
        for (int i = 2; i <= 5; ++i)
            QVERIFY(SymLink(dir.filePath(QString::number(i - 1) + ".h"), dir.filePath(QString::number(i) + ".h")));
        SaveBytesToFile(dir.filePath("5.h"), "new");
        QCOMPARE(FileBytes(file), QByteArray("new"));
        QCOMPARE(Entries(dir.filePath("real")), QStringList{"x.h"});
        for (int i = 1; i <= 5; ++i)
            QVERIFY(QFileInfo(dir.filePath(QString::number(i) + ".h")).isSymLink());

        QVERIFY(SymLink(dir.filePath("loop2.h"), dir.filePath("loop1.h")));
        QVERIFY(SymLink(dir.filePath("loop1.h"), dir.filePath("loop2.h")));
        QVERIFY_THROWS_EXCEPTION(EFileError, SaveBytesToFile(dir.filePath("loop1.h"), "new"));
        QVERIFY(QFileInfo(dir.filePath("loop1.h")).isSymLink());
    }

    // A name as long as the file system takes, and a path far past 260
    // characters: replaced like any other, with nothing left beside it.
    void longNames()
    {
        QTemporaryDir dir;
        QString folder = dir.path();
        for (int i = 0; i < 4; ++i) {
            folder += u'/' + QString(80, QChar(u'a' + i));
            QVERIFY(QDir().mkpath(folder));
        }
        const QString name = folder + u'/' + QString(250 - 2, u'n') + QStringLiteral(".h");
        QVERIFY(name.size() > 300);
        for (const QByteArray &data : {QByteArray("first"), QByteArray("second")}) {
            SaveBytesToFile(name, data);
            QCOMPARE(FileBytes(name), data);
            QCOMPARE(Entries(folder), QStringList{QFileInfo(name).fileName()});
        }
    }

    // Another file of the same size and time in the saved one's place is
    // told from it: the identity of the file, not its time alone; also past
    // 260 characters, where Windows takes only the long form of a path.
    void changedFileIdentity_data()
    {
        QTest::addColumn<int>("depth"); // folders of 80 characters
        QTest::newRow("short path") << 0;
        QTest::newRow("deep path") << 4;
    }
    void changedFileIdentity()
    {
        QFETCH(int, depth);
        QTemporaryDir dir;
        QString folder = dir.path();
        for (int i = 0; i < depth; ++i) {
            folder += u'/' + QString(80, QChar(u'a' + i));
            QVERIFY(QDir().mkpath(folder));
        }
        const QString name = folder + QStringLiteral("/a.qir");
        const QString other = folder + QStringLiteral("/b.qir");
        QVERIFY(name.size() > 300 || depth == 0);
        QVERIFY(WriteBytes(name, "same"));
        QVERIFY(WriteBytes(other, "SAME"));
        QFile a(name), b(other);
        const QDateTime time = QDateTime::currentDateTimeUtc().addSecs(-3600);
        QVERIFY(a.open(QIODevice::ReadWrite) && a.setFileTime(time, QFileDevice::FileModificationTime));
        QVERIFY(b.open(QIODevice::ReadWrite) && b.setFileTime(time, QFileDevice::FileModificationTime));
        a.close();
        b.close();
        const std::optional<TFileIdentity> before = FileIdentity(name);
        QVERIFY(before);
        QCOMPARE(FileIdentity(name), before);
        QVERIFY(QFile::remove(name));
        QVERIFY(QFile::rename(other, name));
        const std::optional<TFileIdentity> after = FileIdentity(name);
        QVERIFY(after);
        QCOMPARE(after->Size, before->Size);
        QCOMPARE(after->ModifiedNs, before->ModifiedNs);
        QVERIFY(*after != *before);
    }

#ifdef Q_OS_WIN
    // Windows' attributes of the file stay: hidden, system, archive,
    // not indexed. The temporary file's own hidden mark does not stay.
    void attributes_data()
    {
        QTest::addColumn<int>("attributes");
        QTest::newRow("hidden") << int(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
        QTest::newRow("plain") << int(FILE_ATTRIBUTE_ARCHIVE);
        QTest::newRow("system, not indexed")
            << int(FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_ARCHIVE);
    }
    void attributes()
    {
        QFETCH(int, attributes);
        QTemporaryDir dir;
        const QString name = dir.filePath("a.qir");
        QVERIFY(WriteBytes(name, "old"));
        QVERIFY(SetFileAttributesW(Native(name).c_str(), DWORD(attributes)));
        // What this file system keeps of them (Wine keeps no "not indexed").
        const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        const DWORD before = GetFileAttributesW(Native(name).c_str()) & kept;
        QVERIFY((before & FILE_ATTRIBUTE_HIDDEN) == (DWORD(attributes) & FILE_ATTRIBUTE_HIDDEN));
        SaveBytesToFile(name, "new");
        QCOMPARE(FileBytes(name), QByteArray("new"));
        QCOMPARE(GetFileAttributesW(Native(name).c_str()) & kept, before);
        QCOMPARE(Entries(dir.path()), QStringList{"a.qir"});
    }

    // A file another program holds for a moment (a virus scanner) is saved
    // once it lets go.
    void heldForAMoment()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("a.qir");
        QVERIFY(WriteBytes(name, "old"));
        HANDLE held = CreateFileW(Native(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        QThread *letGo = QThread::create([held] {
            Sleep(300);
            CloseHandle(held);
        });
        letGo->start();
        SaveBytesToFile(name, "new");
        letGo->wait();
        delete letGo;
        QCOMPARE(FileBytes(name), QByteArray("new"));
        QCOMPARE(Entries(dir.path()), QStringList{"a.qir"});
    }
#endif
};

QTEST_GUILESS_MAIN(TstSaveFileAny)
#include "tst_savefile_any.moc"
