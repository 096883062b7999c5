// SPDX-License-Identifier: GPL-2.0-or-later
// qirtool: new, gen, check, dump, draw and import of program-set files from the command line.

#include "Tool.h"
#include "ToolConsole.h"

#include "FileNames.h"
#include "Format.h"
#include "Strings.h"

#include <QString>

#include <csignal>

int main(int argc, char **argv)
{
#ifdef SIGXFSZ
    // Past a file size limit a write then fails with EFBIG, which the save
    // handles as any full disk, instead of the signal ending the program
    // in the middle of a rewrite.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // No QCoreApplication: files and code pages need none, and the tool
    // starts faster without one. Only draw makes one, itself: a
    // QCoreApplication in qirtool, a QGuiApplication in qirtool-draw.
    // No setlocale either: nothing the other commands print depends on the
    // C library's locale, and loading it costs every run.
#ifdef Q_OS_UNIX
    // Read as text, such a name would name another file (every stray byte
    // becomes U+FFFD): it is refused, never mapped.
    for (int i = 1; i < argc; ++i) {
        if (!IsFaithfulName(QByteArray(argv[i]))) {
            PrintMessage(Format(Str::ToolNameNotUtf8, {ShownFileName(QByteArray(argv[i]))}));
            return ExitError;
        }
    }
#endif
    return RunTool(ToolArguments(argc, argv), QByteArray(argv[0]));
}
