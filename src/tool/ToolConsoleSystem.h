// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the standard streams and the command line are on each system: one
// body per system (ToolConsolePosix.cpp, ToolConsoleWin.cpp) behind the
// portable ToolConsole.h.

#include <QStringList>
#include <QStringView>

#include <cstdio>

QStringList SystemArguments(int Argc, char **Argv);
// No translation of line ends or Ctrl+Z on Stream from here on.
void SetBinaryMode(FILE *Stream);
bool IsSystemCharConsole(FILE *Stream);
bool IsSystemTerminal(FILE *Stream);
// One piece of text to the console behind Stream, all of it or false.
bool WriteConsoleChars(FILE *Stream, QStringView Chars);
