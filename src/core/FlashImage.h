// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A compiled firmware as the flash holds it: bytes at addresses, and the
// symbols where an ELF file has them. The form (ELF, Intel HEX, a raw
// image) is known by the content, never by the name. Malformed input is
// refused with what and where; nothing is guessed around. Every reader
// keeps its memory within a small multiple of the file's size: the loaded
// bytes are at most the file's, and symbol names are read where they lie.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

enum class TFirmwareForm { Elf, IntelHex, Raw };

struct TFlashSegment {
    quint64 Address = 0;
    QByteArray Bytes;
    quint64 End() const { return Address + quint64(Bytes.size()); }
};

// A data object of an ELF file's symbol tables: where it lies and how big
// it is; its name is NameLength bytes at NameAt in the image's Names.
struct TFlashSymbol {
    quint64 Address = 0;
    quint64 Size = 0;
    qsizetype NameAt = 0;
    int NameLength = 0;
};

constexpr quint16 ElfMachineAvr = 83;

struct TFlashImage {
    TFirmwareForm Form = TFirmwareForm::Raw;
    // The ELF file's machine and word size; 0 for the other forms, whose
    // CPU only the code itself can tell.
    quint16 ElfMachine = 0;
    int ElfWordBits = 0;
    bool BigEndian = false;
    // Sorted by address; no two overlap or touch (touching ones are one).
    std::vector<TFlashSegment> Segments;
    // Data objects with a size, sorted by address.
    std::vector<TFlashSymbol> Symbols;
    // The bytes the symbols' names are read from (the ELF file's own).
    QByteArray Names;

    QByteArrayView Name(const TFlashSymbol &Symbol) const;
    // The segment that holds Address, if one does.
    const TFlashSegment *SegmentAt(quint64 Address) const;
    // The Size bytes at Address, when one segment holds them all.
    std::optional<QByteArrayView> BytesAt(quint64 Address, quint64 Size) const;
    quint64 ByteCount() const;
};

// The image in Bytes; nothing and the reason in Why (in the user's words)
// for a file that is no firmware or is malformed.
std::optional<TFlashImage> ReadFlashImage(const QByteArray &Bytes, QString &Why);
// Flash as a board gives it: Bytes from Address on, nothing known of it.
TFlashImage RawFlashImage(const QByteArray &Bytes, quint64 Address = 0);

// The readers one by one, for the fuzz targets and the tests.
std::optional<TFlashImage> ReadElfImage(const QByteArray &Bytes, QString &Why);
std::optional<TFlashImage> ReadIntelHexImage(const QByteArray &Bytes, QString &Why);

// Sorts segments by address, refuses overlapping ones (Why, with the first
// address twice given) and joins touching ones. For the readers.
bool NormalizeSegments(std::vector<TFlashSegment> &Segments, quint64 &OverlapAt);
