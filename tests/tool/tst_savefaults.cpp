// SPDX-License-Identifier: GPL-2.0-or-later
// Saves that fail on a failing disk, through the real qirtool: the test
// library failing_disk is preloaded into it (and into qirtool-draw, which
// draw runs) and makes write, fsync, rename or the space reservation fail
// at a chosen point, for the header (gen), the pictures (draw) and a new
// .qir file (new). Afterwards the old file is byte for byte what it was,
// or, where even putting it back failed, the copy the message names holds
// it; the message says what happened; no stray file is left. The copy is
// never more readable than the file: it has the file's ACL and no other.

#include "Format.h"
#include "Progs.h"
#include "Strings.h"
#include "TestHelpers.h"
#include "TestSets.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// qirtool's run and its own message, without "qirtool: ".
struct TToolRun : TRun {
    QString Message;
};

TToolRun RunTool(const QStringList &Args, const QProcessEnvironment &Env)
{
    TToolRun r{Run(QStringLiteral(QIRTOOL_PATH), Args, QString(), QString(), Env), {}};
    for (const QByteArray &line : r.Err.split('\n'))
        if (line.startsWith("qirtool: "))
            r.Message = QString::fromUtf8(line.mid(9));
    return r;
}

// The preloaded disk that fails in Dir at the Op given, once After bytes
// went through (a write's) or at once; Once: only the first time.
// NoCreate: Dir takes no new file.
void FailDisk(QProcessEnvironment &Env, const QString &Dir, const QString &Op, qsizetype After, bool Once,
              bool NoCreate)
{
    Env.insert("LD_PRELOAD", QStringLiteral(FAILING_DISK_PATH));
    const QString asan = Env.value("ASAN_OPTIONS");
    Env.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + u':') + "verify_asan_link_order=0");
    Env.insert("QIR_FAIL_DIR", Dir);
    Env.insert("QIR_FAIL_OP", Op);
    Env.insert("QIR_FAIL_AFTER", QString::number(After));
    Env.insert("QIR_FAIL_ONCE", Once ? "1" : "0");
    Env.insert("QIR_FAIL_NOCREATE", NoCreate ? "1" : "0");
}

// The command that writes Output for each kind of file.
QStringList Command(const QString &Kind, const QString &Input, const QString &Output)
{
    if (Kind == u"h")
        return {"gen", Input, "-o", Output};
    if (Kind == u"qir")
        return {"new", Output};
    return {"draw", Input, "-o", Output};
}

// What the disk does, and what must be true afterwards.
enum class TOld { Larger, HalfOfNew, None };
enum class TAfter { Kept, Copied, NewInPlace, Absent, NoCopy };

struct TFault {
    QString Op;
    bool NoCreate = false; // the folder takes no new file: the file is rewritten in place
    bool Once = false;
    int AfterHalves = 0; // for write: the bytes allowed, in halves of the new file (-1: the old file's length)
};

} // namespace

class TstSaveFaults : public QObject {
    Q_OBJECT

private slots:
    void faults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("noCreate");
        QTest::addColumn<bool>("once");
        QTest::addColumn<int>("afterHalves");
        QTest::addColumn<int>("old");
        QTest::addColumn<int>("after");
        const auto add = [](const char *Name, const char *Op, bool NoCreate, bool Once, int AfterHalves, TOld Old,
                            TAfter After) {
            for (const char *kind : {"h", "emf", "svg", "png"})
                QTest::addRow("%s, %s", kind, Name) << QString::fromLatin1(kind) << QString::fromLatin1(Op) << NoCreate
                                                    << Once << AfterHalves << int(Old) << int(After);
        };
        // A new file beside the old one, then renamed over it.
        add("first byte", "write", false, false, 0, TOld::Larger, TAfter::Kept);
        add("half-way", "write", false, false, 1, TOld::Larger, TAfter::Kept);
        add("after the old length", "write", false, false, -1, TOld::HalfOfNew, TAfter::Kept);
        add("at the sync", "fsync", false, false, 0, TOld::Larger, TAfter::Kept);
        add("at the rename", "rename", false, false, 0, TOld::Larger, TAfter::Kept);
        // Renamed already: the new file stands and the save is done; the
        // message says what could not be confirmed.
        add("at the folder's sync", "dirsync", false, false, 0, TOld::Larger, TAfter::NewInPlace);
        // In place, where the folder takes no new file.
        add("in place, reserving", "fallocate", true, false, 0, TOld::HalfOfNew, TAfter::Kept);
        add("in place, first byte", "write", true, false, 0, TOld::Larger, TAfter::Kept);
        add("in place, half-way, restored", "write", true, true, 1, TOld::Larger, TAfter::Kept);
        add("in place, half-way, not restored", "write", true, false, 1, TOld::Larger, TAfter::Copied);
        add("in place, after the old length, not restored", "write", true, false, -1, TOld::HalfOfNew,
            TAfter::Copied);
        add("in place, at the sync, restored", "fsync", true, true, 0, TOld::Larger, TAfter::Kept);
        add("in place, at the sync, not restored", "fsync", true, false, 0, TOld::Larger, TAfter::Copied);
        // Not restored, and no folder takes the copy: the message says so.
        add("in place, half-way, not restored, no copy", "write", true, false, 1, TOld::Larger, TAfter::NoCopy);
        // A new .qir file (qirtool never replaces one): nothing is left behind.
        for (const auto &[name, op, halves] : {std::tuple{"first byte", "write", 0}, {"half-way", "write", 1},
                                               {"at the sync", "fsync", 0}, {"at the rename", "rename", 0}})
            QTest::addRow("qir, %s", name) << QStringLiteral("qir") << QString::fromLatin1(op) << false << false
                                           << halves << int(TOld::None) << int(TAfter::Absent);
    }

    void faults()
    {
        QFETCH(QString, kind);
        QFETCH(QString, op);
        QFETCH(bool, noCreate);
        QFETCH(bool, once);
        QFETCH(int, afterHalves);
        QFETCH(int, old);
        QFETCH(int, after);

        QTemporaryDir top;
        QVERIFY(QDir(top.path()).mkpath("in") && QDir(top.path()).mkpath("out") && QDir(top.path()).mkpath("ref")
                && QDir(top.path()).mkpath("home/Documents"));
        TProgList set;
        FillSet(set, 20, 20);
        const QString input = top.filePath("in/set.qir");
        set.SaveToFile(input);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", top.filePath("home"));
        env.insert("XDG_CONFIG_HOME", top.filePath("home/.config"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // What the command writes when nothing fails.
        const QString reference = top.filePath("ref/x." + kind);
        QCOMPARE(RunTool(Command(kind, input, reference), env).Code, 0);
        const QByteArray expected = FileBytes(reference);
        const qsizetype n = expected.size();
        QVERIFY(n > 200);

        const QString name = top.filePath("out/old." + kind);
        QByteArray oldBytes;
        if (TOld(old) != TOld::None) {
            oldBytes.resize(TOld(old) == TOld::Larger ? n + 1000 : n / 2);
            QRandomGenerator rng(42);
            for (char &c : oldBytes)
                c = char(rng.bounded(256));
            QVERIFY(WriteBytes(name, oldBytes));
            // Private: a copy of it must be too.
            QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner));
        }
        const qsizetype allowed = afterHalves < 0 ? oldBytes.size() : afterHalves * n / 2;
        if (op == u"write" && TOld(old) != TOld::None)
            QVERIFY2(oldBytes.size() >= allowed, "the old file is shorter than what may be written");

        FailDisk(env, top.filePath("out"), op, allowed, once, noCreate);
        if (TAfter(after) == TAfter::NoCopy) // no documents or home folder, and the file's own takes no file
            env.insert("HOME", top.filePath("out/nowhere"));
        const TToolRun r = RunTool(Command(kind, input, name), env);
        QVERIFY2(r.Err.contains("failing_disk: "), r.Err.constData()); // the fault did happen
        QCOMPARE(r.Code, TAfter(after) == TAfter::NewInPlace ? 0 : 2);

        const QString writeError = kind == u"h" || kind == u"qir" ? Format(Str::FileWriteError, {name})
                                                                  : Format(Str::PictureFileError, {name, QString()});
        const QString copy = top.filePath("home/Documents/old.backup." + kind);
        switch (TAfter(after)) {
        case TAfter::Kept:
            QVERIFY2(r.Message == writeError || (kind != u"h" && r.Message.startsWith(writeError)
                                                 && r.Message.size() > writeError.size()),
                     qPrintable(r.Message));
            QCOMPARE(FileBytes(name), oldBytes);
            QCOMPARE(Entries(top.filePath("out")), QStringList{"old." + kind});
            QCOMPARE(Entries(top.filePath("home/Documents")), QStringList());
            break;
        case TAfter::NewInPlace: {
            const QStringList parts = Format(Str::SaveFolderNotSynced, {name, QStringLiteral("\x01")}).split(u'\x01');
            QVERIFY2(r.Message.startsWith(parts[0]) && r.Message.endsWith(parts[1])
                         && r.Message.size() > parts.join("").size(),
                     qPrintable(r.Message));
            QCOMPARE(FileBytes(name), expected);
            QCOMPARE(Entries(top.filePath("out")), QStringList{"old." + kind});
            break;
        }
        case TAfter::Copied: {
            // The message names the file, the reason and the copy.
            const QString head = Format(Str::FileRestoreFailed, {name, QStringLiteral("\x01"), copy});
            const QStringList parts = head.split(u'\x01');
            QVERIFY2(r.Message.startsWith(parts[0]) && r.Message.endsWith(parts[1])
                         && r.Message.size() > head.size(),
                     qPrintable(r.Message));
            QCOMPARE(FileBytes(copy), oldBytes);
            QCOMPARE(QFile::permissions(copy) & 0x0FFF, QFile::permissions(name) & 0x0FFF);
            QCOMPARE(Entries(top.filePath("home/Documents")), QStringList{"old.backup." + kind});
            QCOMPARE(Entries(top.filePath("out")), QStringList{"old." + kind});
            break;
        }
        case TAfter::NoCopy:
            QVERIFY2(r.Message.startsWith(Format(Str::FileRestoreNoCopy, {name, QStringLiteral("\x01")}).split(u'\x01')[0])
                         && r.Message.endsWith(Format(Str::FileRestoreNoCopy, {name, QStringLiteral("\x01")}).split(u'\x01')[1]),
                     qPrintable(r.Message));
            QCOMPARE(Entries(top.filePath("out")), QStringList{"old." + kind});
            break;
        case TAfter::Absent:
            QCOMPARE(r.Message, writeError);
            QCOMPARE(Entries(top.filePath("out")), QStringList());
            break;
        }
    }

    // A file whose ACL lets a named user write it while its own group may
    // not even read it (g::---, mask rw-, which the mode's group bits show
    // as rw-): a rewrite that fails and cannot put the old bytes back keeps
    // them in a copy with that ACL and no other, in a documents folder
    // whose default ACL would let its group and everyone read a new file.
    // As root, and as the file's owner, an ordinary user.
    void copyKeepsAcl_data()
    {
        QTest::addColumn<bool>("asNobody");
        QTest::newRow("root") << false;
        QTest::newRow("the owner, an ordinary user") << true;
    }
    void copyKeepsAcl()
    {
        QFETCH(bool, asNobody);
        if (geteuid() != 0)
            QSKIP("the files need another owner: run as root (as CI does)");
        QTemporaryDir top;
        QVERIFY(chmod(qPrintable(top.path()), 0755) == 0);
        for (const char *d : {"in", "out", "home/Documents"})
            QVERIFY(QDir(top.path()).mkpath(d));
        TProgList set;
        FillSet(set, 20, 20);
        const QString input = top.filePath("in/set.qir");
        set.SaveToFile(input);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", top.filePath("home"));
        env.insert("XDG_CONFIG_HOME", top.filePath("home/.config"));
        const QString name = top.filePath("out/old.h");
        QByteArray old(6000, 0);
        QRandomGenerator rng(5);
        for (char &c : old)
            c = char(rng.bounded(256));
        QVERIFY(WriteBytes(name, old));
        if (asNobody)
            for (const QString &path : {top.filePath("out"), name, top.filePath("home"), top.filePath("home/Documents")})
                QCOMPARE(chown(qPrintable(path), Nobody, Nobody), 0);
        const auto acl = [](const QStringList &Args) { return Run("setfacl", Args, QString()).Code == 0; };
        QVERIFY(acl({"-m", "u::rw-,g::---,u:daemon:rw-,m::rw-,o::---", name}));
        QVERIFY(acl({"-d", "-m", "u::rwx,g::rwx,o::r-x", top.filePath("home/Documents")}));
        const auto aclOf = [](const QString &Path) { return Run("getfacl", {"--omit-header", Path}, QString()).Out; };
        const QByteArray fileAcl = aclOf(name);
        QVERIFY2(fileAcl.contains("group::---") && fileAcl.contains("user:daemon:rw-"), fileAcl.constData());

        FailDisk(env, top.filePath("out"), "write", 1000, false, true);
        QStringList args{"gen", input, "-o", name};
        QString program = QStringLiteral(QIRTOOL_PATH);
        if (asNobody) {
            args.prepend(program);
            args = QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups"} + args;
            program = "setpriv";
        }
        const TRun r = Run(program, args, QString(), QString(), env);
        QCOMPARE(r.Code, 2);
        const QString copy = top.filePath("home/Documents/old.backup.h");
        QVERIFY2(r.ErrText().contains(Format(Str::FileRestoreFailed, {name, QStringLiteral("\x01"), copy}).section(u'\x01', 1)),
                 r.Err.constData());
        QCOMPARE(FileBytes(copy), old);
        QCOMPARE(aclOf(copy), fileAcl);
        QFileInfo kept(copy), file(name);
        QCOMPARE(kept.ownerId(), file.ownerId());
        QCOMPARE(kept.groupId(), file.groupId());
        QCOMPARE(Entries(top.filePath("home/Documents")), QStringList{"old.backup.h"});
    }
};

QTEST_GUILESS_MAIN(TstSaveFaults)
#include "tst_savefaults.moc"
