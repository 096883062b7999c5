// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What a file holds, told from its first bytes wherever they say it: an ELF
// file, Intel HEX, a program-set file (its signature) and a header (text
// with the generator's comment, which names the program); only a raw flash
// image, and text or bytes without those marks, go by their names.
// The editor and qirtool both ask here, so that a HEX named .txt opens as a
// firmware and a .qir named .hex as a set everywhere.

#include <QByteArray>
#include <QString>

enum class TFileKind {
    ProgSet,  // starts with the program-set file's signature
    Header,   // the generator's text, or a name of a header (its reader says what is wrong)
    Elf,
    IntelHex,
    RawImage, // bytes without a form, named as a firmware image
    Unknown   // bytes without a form and a name that says nothing
};

// How many first bytes FileKindOf looks at.
constexpr qint64 FileKindHeadSize = 65536;

// The kind of a file whose first bytes are Head (all of a smaller file) and
// whose name is FileName (only its suffix counts, and only for bytes that
// tell nothing).
TFileKind FileKindOf(const QByteArray &Head, const QString &FileName);
// Reads the head of the file; a file that cannot be read goes by its name.
TFileKind FileKindOfFile(const QString &FileName);
// True for the kinds a firmware reader takes.
bool IsFirmwareKind(TFileKind Kind);
// Text a person writes (no control bytes but line breaks, tabs and form
// feeds; at least an eighth ASCII, the rest the ANSI code page's
// letters): no firmware image.
bool IsText(const QByteArray &Head);
