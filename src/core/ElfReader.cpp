// SPDX-License-Identifier: GPL-2.0-or-later
// The ELF reader, after the System V ABI's object file format (both
// classes, both byte orders). An executable's flash is what its loadable
// segments put there, at their load (physical) addresses, as a programmer
// writes it: initialised data after the code, not at its RAM address. A
// file without loadable contents is read through its allocated sections.
// The object symbols of the symbol tables come along, their names read in
// place (at most MaxNameLength bytes each).

#include "FlashImage.h"

#include "Format.h"
#include "Strings.h"

#include <algorithm>

namespace {

QString Hex(quint64 Value)
{
    return QStringLiteral("0x") + QString::number(Value, 16).toUpper();
}

struct TRefusal {
    QString Why;
};

constexpr quint32 SectionSymtab = 2;
constexpr quint32 SectionNobits = 8;
constexpr quint64 SectionAlloc = 0x2;
constexpr quint32 SegmentLoad = 1;
constexpr int SymbolObject = 1;
// Longer names are no array's: they are cut, which no search by name needs.
constexpr int MaxNameLength = 512;

class TElfReader {
public:
    explicit TElfReader(const QByteArray &Bytes)
        : FFile(Bytes), FData(reinterpret_cast<const uchar *>(Bytes.constData())), FSize(quint64(Bytes.size()))
    {
    }

    TFlashImage Read()
    {
        if (FSize < 16)
            throw TRefusal{Str::ElfHeaderCut};
        if ((FData[4] != 1 && FData[4] != 2) || (FData[5] != 1 && FData[5] != 2))
            throw TRefusal{Str::ElfBadClass};
        F64 = FData[4] == 2;
        FBig = FData[5] == 2;
        if (FSize < (F64 ? 64u : 52u))
            throw TRefusal{Str::ElfHeaderCut};

        TFlashImage image;
        image.Form = TFirmwareForm::Elf;
        image.ElfMachine = quint16(U16(18));
        image.ElfWordBits = F64 ? 64 : 32;
        image.BigEndian = FBig;
        const quint64 phoff = Word(F64 ? 32 : 28);
        const quint64 shoff = Word(F64 ? 40 : 32);
        const int o = F64 ? 54 : 42;
        const quint64 phentsize = U16(o), phnum = U16(o + 2), shentsize = U16(o + 4), shnum = U16(o + 6);

        std::vector<TSection> sections;
        if (shnum > 0) {
            CheckTable(shoff, shentsize, shnum, F64 ? 64 : 40, Str::ElfSectionTableOut);
            sections = Sections(shoff, shentsize, shnum);
        }
        if (phnum > 0) {
            CheckTable(phoff, phentsize, phnum, F64 ? 56 : 32, Str::ElfSegmentTableOut);
            ReadSegments(image, phoff, phentsize, phnum);
        }
        if (image.Segments.empty())
            ReadSections(image, sections);
        quint64 overlap = 0;
        if (!NormalizeSegments(image.Segments, overlap))
            throw TRefusal{Format(Str::ElfOverlap, {Hex(overlap)})};
        ReadSymbols(image, sections);
        return image;
    }

private:
    quint64 Get(quint64 At, int Size) const
    {
        quint64 v = 0;
        for (int k = 0; k < Size; ++k)
            v = (v << 8) | FData[At + quint64(FBig ? k : Size - 1 - k)];
        return v;
    }
    quint64 U16(quint64 At) const { return Get(At, 2); }
    quint64 U32(quint64 At) const { return Get(At, 4); }
    // An address-sized field.
    quint64 Word(quint64 At) const { return Get(At, F64 ? 8 : 4); }

    // Size bytes at Offset lie inside the file.
    bool Inside(quint64 Offset, quint64 Size) const { return Offset <= FSize && Size <= FSize - Offset; }

    void CheckTable(quint64 Offset, quint64 EntrySize, quint64 Count, quint64 MinEntry, const QString &Message) const
    {
        if (EntrySize < MinEntry || !Inside(Offset, EntrySize * Count))
            throw TRefusal{Format(Message, {Hex(Offset), qint64(Count), qint64(EntrySize)})};
    }

    // The loaded bytes are copied out of the file: never more of them than
    // the file holds, however many headers name the same bytes.
    void Load(TFlashImage &Image, quint64 Address, quint64 Offset, quint64 Size)
    {
        FLoaded += Size;
        if (FLoaded > FSize)
            throw TRefusal{Str::ElfLoadedTwice};
        Image.Segments.push_back({Address, QByteArray(reinterpret_cast<const char *>(FData + Offset), qsizetype(Size))});
    }

    struct TSection {
        quint32 Type = 0;
        quint64 Flags = 0, Address = 0, Offset = 0, Size = 0, EntrySize = 0;
        quint32 Link = 0;
        bool HasBytes() const { return Type != SectionNobits && Type != 0; }
    };

    std::vector<TSection> Sections(quint64 Offset, quint64 EntrySize, quint64 Count) const
    {
        // Name and type (4 bytes each), then flags, address, offset and
        // size (a word each), link and info (4 each), alignment and entry
        // size (a word each); a word is 4 or 8 bytes.
        const quint64 w = F64 ? 8 : 4;
        std::vector<TSection> sections;
        sections.reserve(size_t(Count));
        for (quint64 k = 0; k < Count; ++k) {
            const quint64 at = Offset + k * EntrySize;
            TSection s;
            s.Type = quint32(U32(at + 4));
            s.Flags = Word(at + 8);
            s.Address = Word(at + 8 + w);
            s.Offset = Word(at + 8 + 2 * w);
            s.Size = Word(at + 8 + 3 * w);
            s.Link = quint32(U32(at + 8 + 4 * w));
            s.EntrySize = Word(at + 16 + 5 * w);
            if (s.HasBytes() && !Inside(s.Offset, s.Size))
                throw TRefusal{Format(Str::ElfSectionOut, {qint64(k), Hex(s.Offset), qint64(s.Size), qint64(FSize)})};
            sections.push_back(s);
        }
        return sections;
    }

    void ReadSections(TFlashImage &Image, const std::vector<TSection> &Sections)
    {
        for (const TSection &s : Sections)
            if ((s.Flags & SectionAlloc) && s.HasBytes() && s.Size > 0)
                Load(Image, s.Address, s.Offset, s.Size);
    }

    void ReadSegments(TFlashImage &Image, quint64 Offset, quint64 EntrySize, quint64 Count)
    {
        for (quint64 k = 0; k < Count; ++k) {
            const quint64 at = Offset + k * EntrySize;
            if (U32(at) != SegmentLoad)
                continue;
            const quint64 offset = F64 ? Get(at + 8, 8) : U32(at + 4);
            const quint64 physical = F64 ? Get(at + 24, 8) : U32(at + 12);
            const quint64 size = F64 ? Get(at + 32, 8) : U32(at + 16);
            if (!Inside(offset, size))
                throw TRefusal{Format(Str::ElfSegmentOut, {qint64(k), Hex(offset), qint64(size), qint64(FSize)})};
            if (size > 0)
                Load(Image, physical, offset, size);
        }
    }

    void ReadSymbols(TFlashImage &Image, const std::vector<TSection> &Sections) const
    {
        const quint64 entry = F64 ? 24 : 16;
        for (size_t k = 0; k < Sections.size(); ++k) {
            const TSection &s = Sections[k];
            if (s.Type != SectionSymtab)
                continue;
            // The names' section is checked here whatever its type: a null
            // or empty-bits section was let through above with any offset.
            if (s.EntrySize < entry || s.Link >= Sections.size() || !Sections[s.Link].HasBytes())
                throw TRefusal{Format(Str::ElfBadSymtab, {qint64(k)})};
            const TSection &names = Sections[s.Link];
            for (quint64 at = s.Offset; s.Offset + s.Size - at >= s.EntrySize; at += s.EntrySize) {
                const quint64 name = U32(at);
                const int info = FData[at + (F64 ? 4 : 12)];
                const quint64 value = F64 ? Get(at + 8, 8) : U32(at + 4);
                const quint64 size = F64 ? Get(at + 16, 8) : U32(at + 8);
                if ((info & 0xF) != SymbolObject || size == 0)
                    continue;
                if (name >= names.Size)
                    throw TRefusal{Format(Str::ElfBadSymtab, {qint64(k)})};
                const char *start = reinterpret_cast<const char *>(FData + names.Offset + name);
                const qsizetype room = qsizetype(std::min<quint64>(names.Size - name, MaxNameLength));
                const qsizetype length = qsizetype(std::find(start, start + room, '\0') - start);
                Image.Symbols.push_back({value, size, qsizetype(names.Offset + name), int(length)});
            }
        }
        if (!Image.Symbols.empty())
            Image.Names = FFile;
        std::sort(Image.Symbols.begin(), Image.Symbols.end(), [](const TFlashSymbol &a, const TFlashSymbol &b) {
            return a.Address != b.Address ? a.Address < b.Address : a.Size < b.Size;
        });
    }

    const QByteArray &FFile;
    const uchar *FData;
    quint64 FSize;
    quint64 FLoaded = 0;
    bool F64 = false;
    bool FBig = false;
};

} // namespace

std::optional<TFlashImage> ReadElfImage(const QByteArray &Bytes, QString &Why)
{
    try {
        return TElfReader(Bytes).Read();
    } catch (const TRefusal &r) {
        Why = r.Why;
    }
    return std::nullopt;
}
