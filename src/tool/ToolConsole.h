// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// qirtool's arguments and standard streams, the same on every system: the
// arguments as the user typed them, data byte for byte, messages readable
// on the console they go to.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

// The arguments after the program name. Windows hands argv over in the
// ANSI code page, which loses names outside it: there the Unicode command
// line is read instead.
QStringList ToolArguments(int Argc, char **Argv);

// Data to Stream unchanged, whatever mode it was opened in (Windows would
// turn LF into CR LF in text mode); false when not all of it was written.
bool WriteStreamBytes(FILE *Stream, const QByteArray &Data);

// Text to Stream: a Windows console gets the characters themselves, which
// it shows whatever its code page; a file or a pipe gets UTF-8.
void WriteStreamText(FILE *Stream, const QString &Text);
