// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// qirtool's arguments and standard streams, the same on every system: the
// arguments as the user typed them, data byte for byte, text readable on
// the console it goes to.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdio>

// The arguments after the program name. Windows hands argv over in the
// ANSI code page, which loses names outside it: there the Unicode command
// line is read instead.
QStringList ToolArguments(int Argc, char **Argv);

// Data to Stream unchanged, whatever mode it was opened in (Windows would
// turn LF into CR LF in text mode); false when not all of it was written.
bool WriteStreamBytes(FILE *Stream, const QByteArray &Data);

// True when Stream is a console that takes characters rather than bytes (a
// Windows console, which shows characters whatever its code page). A file,
// a pipe, and a terminal that reads UTF-8 are not.
bool IsCharConsole(FILE *Stream);

// True when Stream goes to a terminal or console a person reads, not to a
// file or a pipe: only there does a long job show its progress.
bool IsTerminal(FILE *Stream);

// Text to a console that takes characters, in pieces that never part a
// surrogate pair; false when the console refused any of it.
bool WriteConsoleText(FILE *Stream, QStringView Text);

// Text to Stream: a console that takes characters gets the characters; a
// file, a pipe or a terminal gets UTF-8. False when not all of it was written.
bool WriteStreamText(FILE *Stream, const QString &Text);

// How many UTF-16 units of Text, at most Max (at least 2), one console
// write takes: never the first half of a surrogate pair without the second.
qsizetype ConsoleChunkLength(QStringView Text, qsizetype Max);
