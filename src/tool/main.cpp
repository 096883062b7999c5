// SPDX-License-Identifier: GPL-2.0-or-later
// qirtool: new, gen, check, dump, draw and import of program-set files from the command line.

#include "Tool.h"
#include "ToolConsole.h"

#include <QString>

char *ToolProgramName = nullptr;

int main(int argc, char **argv)
{
    ToolProgramName = argv[0];
    // No QCoreApplication: files and code pages need none, and the tool
    // starts faster without one. Only draw makes one, itself: a
    // QCoreApplication in qirtool, a QGuiApplication in qirtool-draw.
    // No setlocale either: nothing the other commands print depends on the
    // C library's locale, and loading it costs every run.
    return RunTool(ToolArguments(argc, argv));
}
