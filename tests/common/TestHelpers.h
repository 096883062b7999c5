// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What many tests need beside the sets: whole files read and written, a
// program run to its end, and a window made the active one.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <functional>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// A file's bytes, or "<cannot open>" (which no test expects as content).
inline QByteArray FileBytes(const QString &Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<cannot open>");
}

inline bool WriteBytes(const QString &Name, const QByteArray &Data)
{
    QFile f(Name);
    return f.open(QIODevice::WriteOnly) && f.write(Data) == Data.size();
}

// Writes the file and gives its name back, for use in an expression.
inline QString WriteFile(const QString &Name, const QByteArray &Data)
{
    if (!WriteBytes(Name, Data))
        qWarning("cannot write %s", qPrintable(Name));
    return Name;
}

// What a folder holds, hidden entries and dangling links too, by name.
inline QStringList Entries(const QString &Dir)
{
    return QDir(Dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

#ifdef Q_OS_UNIX
// The ordinary user the tests act as where they run as root (as CI does).
constexpr uid_t Nobody = 65534;

// Makes this process the ordinary user when it is root: no groups, nobody's
// own. True when it is an ordinary user now.
inline bool BecomeOrdinaryUser()
{
    if (geteuid() != 0)
        return true;
    return setgroups(0, nullptr) == 0 && setgid(Nobody) == 0 && setuid(Nobody) == 0;
}

// Runs Body in a child process, so that its limits, ignored signals and
// user stay there; true when the child ended with 0.
inline bool InChild(const std::function<int()> &Body)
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
#endif

// How a program ended: its exit code (-1 when it crashed or hung), stdout and stderr.
struct TRun {
    int Code = -1;
    QByteArray Out;
    QByteArray Err;
    QString ErrText() const { return QString::fromUtf8(Err); }
};

// Runs Program in Dir (empty: this one) to its end, at most a minute;
// StdoutFile, when given, takes its output.
inline TRun Run(const QString &Program, const QStringList &Args, const QString &Dir,
                const QString &StdoutFile = QString(),
                const QProcessEnvironment &Env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setWorkingDirectory(Dir);
    p.setProcessEnvironment(Env);
    if (!StdoutFile.isEmpty())
        p.setStandardOutputFile(StdoutFile);
    p.start(Program, Args);
    TRun r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.Code = p.exitCode();
    r.Out = p.readAllStandardOutput();
    r.Err = p.readAllStandardError();
    return r;
}

#ifdef QT_WIDGETS_LIB
#include <QWidget>

// Makes Window the active window, as a click on it would, for keys that
// only an active window gets (shortcuts); false when the platform would not.
inline bool ActivateWindow(QWidget *Window, int Timeout = 5000)
{
    Window->activateWindow();
    return QTest::qWaitForWindowActive(Window, Timeout);
}
#endif
