// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The document's single-byte code page. Program names and the comment are
// kept as bytes in Windows-1251 and converted only where they meet the
// user interface or the generated text.
//
// The conversion is a table of the code page's 256 characters: every byte
// decodes to one character and that character encodes back to the same
// byte, so a name's bytes may go to a header file as they stand.

#include <QByteArray>
#include <QString>

// Text entering the document: normalised to composed form first (a letter
// typed or pasted as base letter plus combining mark is one character of the
// code page), then one byte per character; what the code page lacks becomes
// "?", and invisible format characters (zero-width joiners, direction marks,
// the byte-order mark) are left out, as ICU's converter does.
QByteArray ToAnsi(const QString &text);
// The same for a field of MaxLength characters: at most the first MaxLength
// characters of the normalised text, and at most MaxLength bytes.
QByteArray ToAnsi(const QString &text, qsizetype MaxLength);
QString FromAnsi(const QByteArray &bytes);
