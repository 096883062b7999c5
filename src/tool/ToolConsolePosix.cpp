// SPDX-License-Identifier: GPL-2.0-or-later
// Elsewhere than on Windows the arguments are the locale's bytes (UTF-8),
// the streams never translate, and a terminal reads UTF-8 like a file.

#include "ToolConsoleSystem.h"

#include <unistd.h>

QStringList SystemArguments(int Argc, char **Argv)
{
    QStringList out;
    for (int i = 1; i < Argc; ++i)
        out << QString::fromLocal8Bit(Argv[i]);
    return out;
}

void SetBinaryMode(FILE *) {}

bool IsSystemCharConsole(FILE *) { return false; }

bool IsSystemTerminal(FILE *Stream) { return ::isatty(::fileno(Stream)) == 1; }

bool WriteConsoleChars(FILE *, QStringView) { return false; }
