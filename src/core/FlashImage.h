// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A compiled firmware as the flash holds it: bytes at addresses, and the
// symbols where an ELF file has them. The form (ELF, Intel HEX, a raw
// image) is known by the content, never by the name. Malformed input is
// refused with what and where; nothing is guessed around.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

enum class TFirmwareForm { Elf, IntelHex, Raw };

struct TFlashSegment {
    quint64 Address = 0;
    QByteArray Bytes;
};

struct TFlashSymbol {
    QByteArray Name;
    quint64 Address = 0;
    quint64 Size = 0;
};

struct TFlashImage {
    TFirmwareForm Form = TFirmwareForm::Raw;
    // The alignment a compiler may give the second of two byte arrays by
    // padding between them: 1 on the AVR, a word on 32-bit targets.
    int Alignment = 1;
    // Sorted by address; no two overlap.
    std::vector<TFlashSegment> Segments;
    // Data objects with a size.
    std::vector<TFlashSymbol> Symbols;

    // The Size bytes at Address, when one segment holds them all.
    std::optional<QByteArray> BytesAt(quint64 Address, quint64 Size) const;
};

// The image in Bytes; nothing and the reason in Why (in the user's words)
// for a file that is no firmware or is malformed.
std::optional<TFlashImage> ReadFlashImage(const QByteArray &Bytes, QString &Why);

// The readers one by one, for the fuzz targets and the tests.
std::optional<TFlashImage> ReadElfImage(const QByteArray &Bytes, QString &Why);
std::optional<TFlashImage> ReadIntelHexImage(const QByteArray &Bytes, QString &Why);
