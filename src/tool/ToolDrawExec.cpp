// SPDX-License-Identifier: GPL-2.0-or-later
// The subcommand draw in qirtool: the job goes, already checked, to
// qirtool-draw, which is built from the same sources with the diagram code
// and Qt Gui. Its output and exit code are the command's own.

#include "Tool.h"

#include "ChildLifetime.h"
#include "Format.h"
#include "ShownPath.h"
#include "Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>

namespace {

// In a build folder, or where the two were copied together, the helper is
// beside this program; installed, it lives in the package's folder of
// helpers (QIR_DRAW_HELPER_DIR, relative to this program's folder), off the
// users' PATH. When it is in neither place, the installed one is named.
QString DrawHelperPath(const QString &ProgramDir)
{
    const QDir dir(ProgramDir);
    const QString beside = dir.filePath(QStringLiteral(QIR_DRAW_HELPER));
    if (QFileInfo(beside).isFile())
        return beside;
    return QDir::cleanPath(dir.filePath(QStringLiteral(QIR_DRAW_HELPER_DIR "/" QIR_DRAW_HELPER)));
}

} // namespace

int RunDraw(const TToolArgs &Args)
{
    // Only this command makes an application object: it is what knows the
    // executable's folder on every system, and the other commands start
    // faster without one.
    int argc = 1;
    QByteArray program = Args.Program;
    char *argv[] = {program.data(), nullptr};
    QCoreApplication app(argc, argv);
    const QString helper = DrawHelperPath(QCoreApplication::applicationDirPath());

    QStringList args{QStringLiteral("draw")};
    if (!Args.Output.isEmpty())
        args << QStringLiteral("-o") << Args.Output;
    args << Args.Switches;
    args << QStringLiteral("--") << Args.Files;

    // The helper writes straight to this program's standard streams.
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    // The helper ends with this program.
    TieChildToThisProgram(process);
    process.start(helper, args);
    if (!process.waitForStarted(-1)) {
        // The system's own words where it gave them; a missing file is the
        // usual case and has a message of its own everywhere.
        const QString why = QFileInfo::exists(helper) ? process.errorString() : qt_error_string(ENOENT);
        PrintMessage(Format(Str::ToolDrawHelperError, {ShownPath(helper), why}));
        return ExitError;
    }
    ChildStarted(process);
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit) {
        PrintMessage(Format(Str::ToolDrawHelperCrashed, {ShownPath(helper)}));
        return ExitError;
    }
    return process.exitCode();
}
