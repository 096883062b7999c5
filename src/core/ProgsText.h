// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The readable notation of steps and program names, shared by qirtool's
// listing and the clipboard's text, so that a step reads the same wherever
// it is shown, mailed or diffed: one line per step, the byte in hex and the
// states of channels 1 to 4 ("  80  => == == =="); in names, control
// characters and the backslash are escapes, so a name keeps to its line.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

// A piece of what the user gave, short enough to quote in a message.
QString Shortened(QStringView Text);

// "80": the byte in two upper-case hex digits.
QString HexByte(uint8_t Byte);

// "  80  => == == ==": two spaces, the byte, two spaces, four symbols.
QString StepLine(uint8_t Step);

// One step as a person writes it: the byte in hex alone ("80", "0x80"),
// the four symbols alone ("=> == <= ==", spaces between them optional), or
// both, which must then agree ("80 => == == =="; a channel shown as "=="
// may have its direction bit set). Whitespace around is ignored. Nothing,
// and Error (in the user's words) set, for anything else.
std::optional<uint8_t> ParseStep(QStringView Text, QString &Error);

// Document bytes (Windows-1251) as readable text: a backslash is "\\"; a
// control character, and a byte the code page has no character for, is
// "\xHH" with the byte's value.
QString EscapedAnsi(const QByteArray &Bytes);
// EscapedAnsi, and whitespace at either end is "\xHH" too, so that the name
// survives a reader (or a mail program) that trims lines.
QString EscapedName(const QByteArray &Hint);
// The reverse of EscapedName: "\\" and "\xHH" (any case) are bytes, every
// other character is converted to Windows-1251 ("?" for one it lacks).
// Nothing, and Error set, for a backslash followed by anything else.
std::optional<QByteArray> UnescapedName(QStringView Text, QString &Error);

// A program as the listing shows it: "Program N: name", "StepCount: S",
// then one StepLine per step. Name is already escaped.
void AppendProgLines(QStringList &Lines, int Number, const QString &Name, const std::vector<uint8_t> &Steps);
