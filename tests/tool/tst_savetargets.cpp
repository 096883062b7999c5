// SPDX-License-Identifier: GPL-2.0-or-later
// What a save does to each kind of target, through the real qirtool
// (gen -o TARGET) as root or as another user (setpriv), with real owners,
// groups, links, FIFOs, device nodes and file size limits in a temporary
// folder: the content, owner, group, mode, link count and kind of node
// afterwards, the exit code and the message. Names that lead to qirtool's
// own open descriptors, and FIFO readers that leave. The editor shares the
// helper.

#include "FileNames.h"
#include "Format.h"
#include "Progs.h"
#include "Strings.h"
#include "RawFiles.h"
#include "TestHelpers.h"
#include "TestSets.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr gid_t Users = 100; // a group nobody is not in by default

struct TRawRun {
    int Code = -1;
    QString Message; // qirtool's own line, without "qirtool: "
};

// Runs Argv (bytes, as the shell would pass them) as the user given (or
// root), with a file size limit if FileLimit > 0. SIGXFSZ is left at its
// default, as in a user's shell: the program has to ignore it itself.
// SIGPIPE too, unless IgnorePipe (as some parents leave it).
TRawRun RunRaw(const QList<QByteArray> &Argv, uid_t Uid = 0, gid_t Gid = 0, const QList<gid_t> &Groups = {},
               rlim_t FileLimit = 0, bool IgnorePipe = false)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        std::signal(SIGXFSZ, SIG_DFL);
        std::signal(SIGPIPE, IgnorePipe ? SIG_IGN : SIG_DFL);
        if (FileLimit > 0) {
            const rlimit limit{FileLimit, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (Uid != 0) {
            std::vector<gid_t> groups(Groups.begin(), Groups.end());
            if (setgroups(groups.size(), groups.data()) != 0 || setgid(Gid) != 0 || setuid(Uid) != 0)
                _exit(120);
        }
        std::vector<char *> args;
        for (const QByteArray &a : Argv)
            args.push_back(const_cast<char *>(a.constData()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(121);
    }
    close(pipeFds[1]);
    QByteArray err;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;)
        if (n > 0)
            err.append(buffer, n);
        else if (errno != EINTR)
            break;
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    TRawRun r;
    r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    for (const QByteArray &line : err.split('\n'))
        if (line.startsWith("qirtool: "))
            r.Message = QString::fromUtf8(line.mid(9));
    if (r.Message.isEmpty() && !err.isEmpty())
        r.Message = QString::fromUtf8(err);
    return r;
}

QByteArray Bytes(const QString &Name) { return FileNameBytes(Name); }

QString NodeType(mode_t Mode)
{
    if (S_ISREG(Mode))
        return QStringLiteral("file");
    if (S_ISLNK(Mode))
        return QStringLiteral("link");
    if (S_ISFIFO(Mode))
        return QStringLiteral("fifo");
    if (S_ISCHR(Mode))
        return QStringLiteral("chardev");
    return QStringLiteral("other");
}

} // namespace

class TstSaveTargets : public QObject {
    Q_OBJECT

    QTemporaryDir FTop;
    QString FInput;
    QByteArray FExpected; // what gen writes
    const QByteArray FTool = QByteArrayLiteral(QIRTOOL_PATH);

private slots:
    void initTestCase()
    {
        if (geteuid() != 0)
            QSKIP("the targets need other owners, groups and device nodes: run as root (as CI does)");
        // Other users must reach the folders; new files get the usual mode.
        QCOMPARE(chmod(qPrintable(FTop.path()), 0755), 0);
        umask(022);
        QVERIFY(QDir(FTop.path()).mkpath("in"));
        TProgList set;
        FillSet(set, 20, 20);
        FInput = FTop.filePath("in/set.qir");
        set.SaveToFile(FInput);
        const QString reference = FTop.filePath("in/ref.h");
        QCOMPARE(RunRaw({FTool, "gen", Bytes(FInput), "-o", Bytes(reference)}).Code, 0);
        FExpected = FileBytes(reference);
        QVERIFY(FExpected.size() > 2000);
    }

    // One row per kind of target (setuid apart from setgid: a user's write
    // clears it). "target" is the name given to -o (in the
    // row's own folder "t"), "real" the file that holds the bytes; owner,
    // group and mode are the real file's after the save; -1: not checked.
    void targets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("user");    // who saves: 0 root, else nobody (with the group users)
        QTest::addColumn<QString>("content"); // new | old | none | piped
        QTest::addColumn<int>("owner");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("links");
        QTest::addColumn<QString>("node"); // of the target name, not followed
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message"); // with %T for the target name
        const QString none;
        const int any = -1;
        QTest::newRow("regular") << "regular" << 0 << "new" << 0 << 0 << 0640 << 1 << "file" << 0 << none;
        QTest::newRow("group-shared, setgid") << "shared" << int(Nobody) << "new" << int(Nobody) << int(Users) << 02664
                                              << 1 << "file" << 0 << none;
        QTest::newRow("setuid, saved by its owner") << "setuid" << int(Nobody) << "new" << int(Nobody) << int(Nobody)
                                                    << 04755 << 1 << "file" << 0 << none;
        QTest::newRow("another user's, saved by root")
            << "foreign" << 0 << "new" << int(Nobody) << int(Nobody) << 0600 << 1 << "file" << 0 << none;
        // A file the user may not write is not replaced, though the folder
        // is the user's; root keeps its rights.
        QTest::newRow("read-only, saved by its owner")
            << "readonly" << int(Nobody) << "old" << int(Nobody) << int(Nobody) << 0444 << 1 << "file" << 2
            << Format(Str::FileErrorWithReason, {Format(Str::FileCreateError, {"%T"}), qt_error_string(EACCES)});
        QTest::newRow("read-only, saved by root") << "rootreadonly" << 0 << "new" << 0 << 0 << 0444 << 1 << "file" << 0
                                                  << none;
        QTest::newRow("hard-linked") << "hardlink" << 0 << "new" << 0 << 0 << 0644 << 2 << "file" << 0 << none;
        QTest::newRow("symlink to another folder")
            << "symlink" << 0 << "new" << 0 << 0 << 0644 << 1 << "link" << 0 << none;
        QTest::newRow("symlink loop") << "loop" << 0 << "none" << any << any << any << 1 << "link" << 2
                                      << Format(Str::SaveLinkLoop, {"%T", qt_error_string(ELOOP)});
        QTest::newRow("FIFO") << "fifo" << 0 << "piped" << 0 << 0 << 0644 << 1 << "fifo" << 0 << none;
        QTest::newRow("character device (full)") << "chardev" << 0 << "none" << 0 << 0 << 0644 << 1 << "chardev" << 2
                                                 << Format(Str::FileWriteError, {"%T"});
        QTest::newRow("socket") << "socket" << 0 << "none" << any << any << any << 1 << "other" << 2
                                << Format(Str::SaveNotRegularFile, {"%T", Str::NodeSocket});
        QTest::newRow("250-byte name") << "long" << 0 << "new" << 0 << 0 << 0644 << 1 << "file" << 0 << none;
        QTest::newRow("name not UTF-8") << "notutf8" << 0 << "old" << 0 << 0 << 0644 << 1 << "file" << 2
                                        << Format(Str::ToolNameNotUtf8, {"%T"});
        QTest::newRow("write-only folder") << "writeonly" << int(Nobody) << "new" << int(Nobody) << int(Nobody)
                                           << 0644 << 1 << "file" << 0 << none;
    }

    void targets()
    {
        QFETCH(QString, kind);
        QFETCH(int, user);
        QFETCH(QString, content);
        QFETCH(int, owner);
        QFETCH(int, group);
        QFETCH(int, mode);
        QFETCH(int, links);
        QFETCH(QString, node);
        QFETCH(int, code);
        QFETCH(QString, message);

        const QString dir = FTop.filePath(kind);
        QVERIFY(QDir(FTop.path()).mkpath(kind + "/t"));
        const QString t = dir + "/t";
        QByteArray target = Bytes(t + "/y.h");
        QByteArray real = target;
        QStringList entries{"y.h"}; // what the folder "t" holds afterwards
        const QByteArray old = "old bytes\n";
        const auto makeOld = [&](const QByteArray &Path, mode_t Mode, uid_t Uid, gid_t Gid) {
            const int fd = open(Path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const bool ok = fd >= 0 && write(fd, old.constData(), size_t(old.size())) == old.size()
                            && fchown(fd, Uid, Gid) == 0 && fchmod(fd, Mode) == 0;
            if (fd >= 0)
                close(fd);
            return ok;
        };
        std::thread reader;
        QByteArray piped;

        if (kind == u"regular") {
            QVERIFY(makeOld(target, 0640, 0, 0));
        } else if (kind == u"shared") {
            // nobody's folder, whose new files would get nobody's group.
            QCOMPARE(chown(qPrintable(t), Nobody, Nobody), 0);
            QVERIFY(makeOld(target, 02664, Nobody, Users));
        } else if (kind == u"setuid") {
            QCOMPARE(chown(qPrintable(t), Nobody, Nobody), 0);
            QVERIFY(makeOld(target, 04755, Nobody, Nobody));
        } else if (kind == u"readonly") {
            QCOMPARE(chown(qPrintable(t), Nobody, Nobody), 0);
            QVERIFY(makeOld(target, 0444, Nobody, Nobody));
        } else if (kind == u"rootreadonly") {
            QVERIFY(makeOld(target, 0444, 0, 0));
        } else if (kind == u"foreign") {
            QVERIFY(makeOld(target, 0600, Nobody, Nobody));
        } else if (kind == u"hardlink") {
            QVERIFY(makeOld(real = Bytes(t + "/a.h"), 0644, 0, 0));
            QCOMPARE(link(real.constData(), target.constData()), 0);
            entries = QStringList{"a.h", "y.h"};
        } else if (kind == u"symlink") {
            QVERIFY(QDir(dir).mkdir("real"));
            QVERIFY(makeOld(real = Bytes(dir + "/real/x.h"), 0644, 0, 0));
            QCOMPARE(symlink("../real/x.h", target.constData()), 0);
        } else if (kind == u"loop") {
            QCOMPARE(symlink("z.h", target.constData()), 0);
            QCOMPARE(symlink("y.h", Bytes(t + "/z.h").constData()), 0);
            entries = QStringList{"y.h", "z.h"};
        } else if (kind == u"fifo") {
            QCOMPARE(mkfifo(target.constData(), 0644), 0);
            reader = std::thread([&piped, target] { piped = RawFileBytes(target); });
        } else if (kind == u"chardev") {
            QCOMPARE(mknod(target.constData(), S_IFCHR | 0644, makedev(1, 7)), 0); // a copy of /dev/full
        } else if (kind == u"socket") {
            QCOMPARE(mknod(target.constData(), S_IFSOCK | 0644, 0), 0);
        } else if (kind == u"long") {
            target = real = Bytes(t + u'/' + QString(248, u'n') + ".h");
            QCOMPARE(target.size() - t.size() - 1, 250);
            QVERIFY(makeOld(target, 0644, 0, 0));
            entries = QStringList{QString(248, u'n') + ".h"};
            // Saved over twice: the second save replaces the first's file.
            QCOMPARE(RunRaw({FTool, "gen", Bytes(FInput), "-o", target}).Code, 0);
        } else if (kind == u"notutf8") {
            // The name Qt would read instead: an unrelated file, not to be touched.
            real = Bytes(t + QStringLiteral("/a\uFFFD.h"));
            QVERIFY(makeOld(real, 0644, 0, 0));
            target = t.toUtf8() + "/a\xff.h";
            entries = QStringList{QStringLiteral("a\uFFFD.h")};
        } else if (kind == u"writeonly") {
            QCOMPARE(chown(qPrintable(t), Nobody, Nobody), 0);
            QCOMPARE(chmod(qPrintable(t), 0333), 0);
        }

        const TRawRun r = user == 0 ? RunRaw({FTool, "gen", Bytes(FInput), "-o", target})
                                    : RunRaw({FTool, "gen", Bytes(FInput), "-o", target}, uid_t(user), Nobody, {Users});
        if (reader.joinable()) {
            // Unblocks the reader if the tool never opened the FIFO: a writer
            // that comes and goes gives it the end of the data. Closed before
            // the join, or a reader still reading would wait for it forever.
            const int fd = open(target.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
            reader.join();
        }
        QCOMPARE(chmod(qPrintable(t), 0755), 0);

        QCOMPARE(r.Code, code);
        QCOMPARE(r.Message, QString(message).replace(QStringLiteral("%T"), ShownFileName(target)));
        struct stat ls {};
        QCOMPARE(lstat(target.constData(), &ls) == 0 ? NodeType(ls.st_mode) : QStringLiteral("absent"),
                 kind == u"notutf8" ? QStringLiteral("absent") : node);
        QCOMPARE(Entries(t), entries);
        if (kind == u"symlink")
            QCOMPARE(Entries(dir + "/real"), QStringList{"x.h"});

        struct stat st {};
        if (content == u"new")
            QCOMPARE(FileBytes(FileNameFromBytes(real)), FExpected);
        else if (content == u"old")
            QCOMPARE(FileBytes(FileNameFromBytes(real)), old);
        else if (content == u"piped")
            QCOMPARE(piped, FExpected);
        if (owner >= 0) {
            QCOMPARE(stat(real.constData(), &st), 0);
            QCOMPARE(int(st.st_uid), owner);
            QCOMPARE(int(st.st_gid), group);
            QCOMPARE(QString::number(st.st_mode & 07777, 8), QString::number(mode, 8));
            QCOMPARE(int(st.st_nlink), links);
        }
    }

    // Each way a save can cross a file size limit (ulimit -f, SIGXFSZ at
    // its default in the shell): the write fails with EFBIG, the old file
    // stays, the message says so in the system's words, nothing is killed.
    void sizeLimit_data()
    {
        QTest::addColumn<bool>("hardLinked");
        QTest::newRow("new file beside the old one") << false;
        QTest::newRow("rewrite in place (hard-linked)") << true;
    }
    void sizeLimit()
    {
        QFETCH(bool, hardLinked);
        const QString dir = FTop.filePath(hardLinked ? "limit-inplace" : "limit-rename");
        QVERIFY(QDir().mkpath(dir));
        const QString name = dir + "/y.h";
        const QByteArray old(1500, 'o');
        QVERIFY(WriteBytes(name, old));
        if (hardLinked)
            QCOMPARE(link(qPrintable(name), qPrintable(dir + "/a.h")), 0);
        const TRawRun r = RunRaw({FTool, "gen", Bytes(FInput), "-o", Bytes(name)}, 0, 0, {}, 1024);
        QCOMPARE(r.Code, 2);
        QCOMPARE(r.Message,
                 Format(Str::FileErrorWithReason, {Format(Str::FileWriteError, {name}), qt_error_string(EFBIG)}));
        QCOMPARE(FileBytes(name), old);
        QCOMPARE(Entries(dir), hardLinked ? QStringList({"a.h", "y.h"}) : QStringList{"y.h"});
    }

    // A name that leads to one of qirtool's own open descriptors
    // (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is written through it, as
    // cat writes: into a pipe, or where a group of commands has got to in
    // its file, never as a new file in that file's place. So too for the
    // ordinary user whose output is a file it could not open itself. A
    // descriptor open for reading only is refused. In the scripts %T runs
    // qirtool gen on the set (as nobody where the row says), %O is the
    // output file (holding "old" at first), %C takes qirtool's exit code.
    void ownDescriptors_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("asNobody");
        QTest::addColumn<QByteArray>("before"); // %O's content around qirtool's, or its whole content
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("code");
        const QByteArray none;
        QTest::newRow("/dev/stdout, a pipe") << "{ %T -o /dev/stdout; echo $? > %C; } | cat > %O" << false << none
                                             << none << 0;
        QTest::newRow("/dev/stdout, in a group of commands")
            << "{ echo a; %T -o /dev/stdout; echo $? > %C; echo b; } > %O" << false << QByteArray("a\n")
            << QByteArray("b\n") << 0;
        QTest::newRow("/dev/stdout, in a group of commands, as nobody")
            << "{ echo a; %T -o /dev/stdout; echo $? > %C; echo b; } > %O" << true << QByteArray("a\n")
            << QByteArray("b\n") << 0;
        QTest::newRow("/dev/fd/3") << "{ echo a >&3; %T -o /dev/fd/3; echo $? > %C; } 3> %O" << false
                                   << QByteArray("a\n") << none << 0;
        QTest::newRow("/proc/self/fd/1, appended to, as nobody") << "{ %T -o /proc/self/fd/1; echo $? > %C; } >> %O"
                                                                 << true << QByteArray("old\n") << none << 0;
        QTest::newRow("/dev/stdin, read only") << "%T -o /dev/stdin < %O; echo $? > %C" << false
                                               << QByteArray("old\n") << none << 2;
    }
    void ownDescriptors()
    {
        QFETCH(QString, script);
        QFETCH(bool, asNobody);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(int, code);
        static int row = 0;
        const QString dir = FTop.filePath(QStringLiteral("fd%1").arg(++row));
        QVERIFY(QDir().mkpath(dir));
        const QString out = dir + "/out.h";
        const QString codeFile = dir + "/code";
        QVERIFY(WriteBytes(out, "old\n"));
        const QString tool = (asNobody ? QStringLiteral("setpriv --reuid=nobody --regid=nogroup --clear-groups ")
                                       : QString())
                             + QString::fromUtf8(FTool) + " gen " + FInput;
        const QByteArray sh = script.replace("%T", tool).replace("%O", out).replace("%C", codeFile).toUtf8();
        const TRawRun r = RunRaw({"/bin/sh", "-c", sh});
        QCOMPARE(r.Code, 0);
        QCOMPARE(FileBytes(codeFile).trimmed().toInt(), code);
        if (code == 0) {
            QCOMPARE(r.Message, QString());
            QCOMPARE(FileBytes(out), before + FExpected + after);
        } else {
            QCOMPARE(r.Message, Format(Str::FileErrorWithReason,
                                       {Format(Str::FileCreateError, {"/dev/stdin"}), qt_error_string(EBADF)}));
            QCOMPARE(FileBytes(out), before);
        }
        QCOMPARE(Entries(dir), QStringList({"code", "out.h"}));
    }

    // A FIFO whose reader takes a byte and leaves while qirtool still has
    // much to write: qirtool ends as Unix tools end on a closed pipe
    // (SIGPIPE), or, where that signal is ignored, says the write failed;
    // it never reports success.
    void fifoReaderLeaves_data()
    {
        QTest::addColumn<bool>("ignored");
        QTest::newRow("SIGPIPE at its default") << false;
        QTest::newRow("SIGPIPE ignored") << true;
    }
    void fifoReaderLeaves()
    {
        QFETCH(bool, ignored);
        const QString dir = FTop.filePath(ignored ? "leaves-ignored" : "leaves");
        QVERIFY(QDir().mkpath(dir));
        TProgList set;
        FillSet(set, 99, 99);
        const QString input = dir + "/big.qir";
        set.SaveToFile(input);
        const QByteArray fifo = Bytes(dir + "/out.h");
        QCOMPARE(mkfifo(fifo.constData(), 0644), 0);
        // There before qirtool, with room for one page: far less than the
        // header. (Not inherited: qirtool must not be a reader itself.)
        const int fd = open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(fcntl(fd, F_SETPIPE_SZ, 4096), 4096);
        std::thread reader([fd] {
            pollfd p{fd, POLLIN, 0};
            char byte;
            if (poll(&p, 1, 20000) == 1)
                (void)read(fd, &byte, 1);
            close(fd);
        });
        const TRawRun r = RunRaw({FTool, "gen", Bytes(input), "-o", fifo}, 0, 0, {}, 0, ignored);
        reader.join();
        QCOMPARE(r.Code, ignored ? 2 : 128 + SIGPIPE);
        QCOMPARE(r.Message, ignored ? Format(Str::FileErrorWithReason, {Format(Str::FileWriteError, {ShownFileName(fifo)}),
                                                                       qt_error_string(EPIPE)})
                                    : QString());
    }

    // qirtool draw's helper ends with qirtool: killed while the helper
    // waits to write (a FIFO without reader), qirtool leaves no helper.
    void drawHelperEndsWithTool()
    {
        const QString dir = FTop.filePath("draw");
        QVERIFY(QDir().mkpath(dir));
        const QByteArray fifo = Bytes(dir + "/out.emf");
        QCOMPARE(mkfifo(fifo.constData(), 0644), 0);
        const pid_t tool = fork();
        if (tool == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(FTool.constData(), FTool.constData(), "draw", qPrintable(FInput), "-o", fifo.constData(),
                  static_cast<char *>(nullptr));
            _exit(121);
        }
        // The helper is qirtool's child; once it runs its own program, the
        // tie to its parent is made.
        const QString children = QStringLiteral("/proc/%1/task/%1/children").arg(tool);
        pid_t helper = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                helper = FileBytes(children).trimmed().split(' ').first().toInt();
                return helper > 0
                       && QFileInfo(QStringLiteral("/proc/%1/exe").arg(helper)).symLinkTarget().endsWith("qirtool-draw");
            },
            20000));
        QCOMPARE(kill(tool, SIGKILL), 0);
        int status = 0;
        QCOMPARE(waitpid(tool, &status, 0), tool);
        // Gone, or a zombie that nobody has reaped yet: ended either way.
        const auto ended = [helper] {
            const QByteArray stat = FileBytes(QStringLiteral("/proc/%1/stat").arg(helper));
            return stat.isEmpty() || stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z";
        };
        QVERIFY(QTest::qWaitFor(ended, 10000));
        // Nobody writes the output any more.
        const int fd = open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        char byte;
        QTest::qWait(500);
        QCOMPARE(read(fd, &byte, 1), ssize_t(0));
        close(fd);
    }
};

QTEST_GUILESS_MAIN(TstSaveTargets)
#include "tst_savetargets.moc"
