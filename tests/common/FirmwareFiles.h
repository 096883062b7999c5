// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Firmware files made in the tests: an ELF writer (either class and byte
// order, sections and object symbols), an Intel HEX writer (extended
// linear or segment addresses) and the bytes of foreign code, for the
// targets no compiler here builds and for the refusals.

#include "Progs.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace firmware_files {

// Bytes that stand for code and data around the arrays: a fixed sequence.
inline QByteArray Foreign(int Size, unsigned Seed)
{
    QByteArray out;
    for (int k = 0; k < Size; ++k) {
        Seed = Seed * 1103515245u + 12345u;
        out.append(char(Seed >> 23));
    }
    return out;
}

// The two arrays of a set, as a header declares them.
struct TSetArrays {
    QByteArray Lengths;
    QByteArray Steps;
    bool operator==(const TSetArrays &) const = default;
};

// Program lengths from 1 to Longest, a fixed sequence.
inline std::vector<int> SomeLengths(int Count, unsigned Seed, int Longest = 40)
{
    std::vector<int> out;
    for (int k = 0; k < Count; ++k) {
        Seed = Seed * 1103515245u + 12345u;
        out.push_back(1 + int((Seed >> 16) % unsigned(Longest)));
    }
    return out;
}

// A set as the editor leaves it once its channels have been cycled round
// (each channel of each step 0 to 3 times from "=="): a channel back at
// "==" keeps its direction bit, so the steps take any byte value.
inline TSetArrays EditedSet(const std::vector<int> &Lengths, unsigned Seed)
{
    TSetArrays set;
    for (const int n : Lengths) {
        set.Lengths.append(char(n));
        for (int i = 0; i < n; ++i) {
            uint8_t b = 0;
            for (int c = 1; c <= 4; ++c) {
                Seed = Seed * 1103515245u + 12345u;
                for (unsigned k = (Seed >> 16) % 4; k > 0; --k)
                    b = CycleChannel(b, c);
            }
            set.Steps.append(char(b));
        }
    }
    return set;
}

struct TElfSymbol {
    QByteArray Name;
    quint64 Offset = 0; // into the data section
    quint64 Size = 0;
};

struct TElfLayout {
    bool Is64 = false;
    bool BigEndian = false;
    quint16 Machine = 94; // a 32-bit target's
    quint64 CodeAddress = 0x40100000;
    QByteArray Code;
    quint64 DataAddress = 0x40200000;
    QByteArray Data;
    std::vector<TElfSymbol> Symbols; // none: a stripped file
    // Hostile shapes: the data section's header repeated over the same
    // bytes (at addresses one data size apart), a string table without
    // its closing NUL.
    int DataCopies = 1;
    bool NamesUnended = false;
};

// An executable ELF: header, section headers, then .text, .rodata, the
// symbol and string tables. Section headers come first, so that a cut file
// loses section contents, not the table.
inline QByteArray MakeElf(const TElfLayout &S)
{
    QByteArray out;
    const auto put = [&](QByteArray &To, quint64 V, int Size) {
        for (int k = 0; k < Size; ++k) {
            const int shift = 8 * (S.BigEndian ? Size - 1 - k : k);
            To.append(char((V >> shift) & 0xFF));
        }
    };
    const int word = S.Is64 ? 8 : 4;
    const int ehsize = S.Is64 ? 64 : 52, shentsize = S.Is64 ? 64 : 40, symsize = S.Is64 ? 24 : 16;

    QByteArray strtab("\0", 1), symtab(symsize, '\0');
    for (const TElfSymbol &sym : S.Symbols) {
        const quint64 name = quint64(strtab.size());
        strtab += sym.Name + '\0';
        put(symtab, name, 4);
        if (S.Is64) {
            symtab.append(char(0x11)).append('\0');
            put(symtab, 2, 2);
            put(symtab, S.DataAddress + sym.Offset, 8);
            put(symtab, sym.Size, 8);
        } else {
            put(symtab, S.DataAddress + sym.Offset, 4);
            put(symtab, sym.Size, 4);
            symtab.append(char(0x11)).append('\0');
            put(symtab, 2, 2);
        }
    }
    if (S.NamesUnended)
        strtab = QByteArray(strtab.size(), 'a');
    const QByteArray shstrtab("\0.text\0.rodata\0.symtab\0.strtab\0.shstrtab\0", 41);
    struct TSec {
        quint32 Name, Type;
        quint64 Flags, Addr;
        const QByteArray *Bytes;
        quint32 Link;
        quint64 EntSize;
        bool Copy = false; // the data section's bytes again
    };
    const bool symbols = !S.Symbols.empty();
    std::vector<TSec> secs = {{1, 1, 6, S.CodeAddress, &S.Code, 0, 0}, {7, 1, 2, S.DataAddress, &S.Data, 0, 0}};
    if (symbols) {
        secs.push_back({15, 2, 0, 0, &symtab, 4, quint64(symsize)});
        secs.push_back({23, 3, 0, 0, &strtab, 0, 0});
    }
    for (int k = 1; k < S.DataCopies; ++k)
        secs.push_back({7, 1, 2, S.DataAddress + quint64(k) * quint64(S.Data.size()), &S.Data, 0, 0, true});
    secs.push_back({31, 3, 0, 0, &shstrtab, 0, 0});
    const quint64 shnum = secs.size() + 1;
    quint64 offset = quint64(ehsize) + shnum * quint64(shentsize);
    quint64 dataOffset = 0;

    out += QByteArray("\x7F" "ELF", 4);
    out.append(char(S.Is64 ? 2 : 1)).append(char(S.BigEndian ? 2 : 1)).append(char(1));
    out += QByteArray(9, '\0');
    put(out, 2, 2);         // executable
    put(out, S.Machine, 2);
    put(out, 1, 4);
    put(out, S.CodeAddress, word); // entry
    put(out, 0, word);             // no program headers
    put(out, quint64(ehsize), word);
    put(out, 0, 4);
    put(out, quint64(ehsize), 2);
    put(out, 0, 2);
    put(out, 0, 2);
    put(out, quint64(shentsize), 2);
    put(out, shnum, 2);
    put(out, shnum - 1, 2);
    out += QByteArray(shentsize, '\0');
    for (size_t k = 0; k < secs.size(); ++k) {
        const TSec &s = secs[k];
        const bool copy = s.Copy;
        if (k == 1)
            dataOffset = offset;
        put(out, s.Name, 4);
        put(out, s.Type, 4);
        put(out, s.Flags, word);
        put(out, s.Addr, word);
        put(out, copy ? dataOffset : offset, word);
        put(out, quint64(s.Bytes->size()), word);
        put(out, s.Link, 4);
        put(out, s.Type == 2 ? 1 : 0, 4);
        put(out, 1, word);
        put(out, s.EntSize, word);
        if (!copy)
            offset += quint64(s.Bytes->size());
    }
    for (const TSec &s : secs)
        if (!s.Copy)
            out += *s.Bytes;
    return out;
}

// The ESP8266 reads its flash mapped at this address: a raw image's or a
// dump's offset 0 is there.
constexpr quint64 Esp8266Flash = 0x40200000;

// A 32-bit target's flash as its compiler lays it out: foreign code, a
// literal pool holding the address (as the CPU maps the flash: Base plus
// the offset) of each object the code reads (those in Read; all when it is
// empty), then the objects, each at a multiple of 4 after zero padding,
// then more foreign code. Offsets: where each object lies in the image.
struct TWideImage {
    QByteArray Bytes;
    std::vector<quint64> Offsets;
};

struct TWideLayout {
    std::vector<QByteArray> Objects;
    std::vector<size_t> Read;
    int CodeBefore = 3000;
    int CodeAfter = 2000;
    unsigned Seed = 1;
    quint64 Base = Esp8266Flash;
    int Word = 4;
    bool BigEndian = false;
};

inline TWideImage MakeWideImage(const TWideLayout &S)
{
    std::vector<size_t> read = S.Read;
    if (read.empty())
        for (size_t k = 0; k < S.Objects.size(); ++k)
            read.push_back(k);
    TWideImage w;
    const auto align = [](qsizetype A) { return (A + 3) / 4 * 4; };
    qsizetype at = align(S.CodeBefore + qsizetype(S.Word * read.size()));
    for (const QByteArray &o : S.Objects) {
        w.Offsets.push_back(quint64(at));
        at = align(at + o.size());
    }
    w.Bytes = Foreign(S.CodeBefore, S.Seed);
    for (const size_t k : read)
        for (int b = 0; b < S.Word; ++b) {
            const int shift = 8 * (S.BigEndian ? S.Word - 1 - b : b);
            w.Bytes.append(char(((S.Base + w.Offsets[k]) >> shift) & 0xFF));
        }
    for (size_t k = 0; k < S.Objects.size(); ++k) {
        w.Bytes.append(QByteArray(qsizetype(w.Offsets[k]) - w.Bytes.size(), '\0'));
        w.Bytes += S.Objects[k];
    }
    w.Bytes.append(QByteArray(align(w.Bytes.size()) - w.Bytes.size(), '\0'));
    w.Bytes += Foreign(S.CodeAfter, S.Seed + 1);
    return w;
}

enum class THexAddressing { Linear, Segment };

// Intel HEX of Bytes at Address: 16 data bytes a record, an extended
// address record wherever the upper address changes, the end record.
inline QByteArray MakeHex(const QByteArray &Bytes, quint64 Address, THexAddressing Mode = THexAddressing::Linear)
{
    QByteArray out;
    const auto record = [&](int Type, quint32 Offset, const QByteArray &Data) {
        QByteArray r;
        r.append(char(Data.size())).append(char(Offset >> 8)).append(char(Offset & 0xFF)).append(char(Type));
        r += Data;
        int sum = 0;
        for (const char c : r)
            sum += uchar(c);
        r.append(char((256 - sum % 256) % 256));
        out += ':' + r.toHex().toUpper() + "\r\n";
    };
    qint64 upper = -1;
    for (qsizetype k = 0; k < Bytes.size(); k += 16) {
        const quint64 at = Address + quint64(k);
        const qint64 u = qint64(at >> 16);
        if (u != upper) {
            upper = u;
            const quint32 v = Mode == THexAddressing::Linear ? quint32(u) : quint32(u << 12);
            record(Mode == THexAddressing::Linear ? 4 : 2, 0, QByteArray().append(char(v >> 8)).append(char(v & 0xFF)));
        }
        const qsizetype n = std::min<qsizetype>(16, std::min<qsizetype>(Bytes.size() - k, 0x10000 - qsizetype(at & 0xFFFF)));
        record(0, quint32(at & 0xFFFF), Bytes.mid(k, n));
        if (n < 16)
            k -= 16 - n;
    }
    record(1, 0, {});
    return out;
}

} // namespace firmware_files
