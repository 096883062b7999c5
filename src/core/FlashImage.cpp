// SPDX-License-Identifier: GPL-2.0-or-later
// The firmware readers. ELF after the System V ABI's object file format
// (both classes, both byte orders): allocated sections with contents at
// their addresses, and the object symbols of the symbol tables; a file
// without section headers is read through its loadable segments, at their
// load addresses. Intel HEX after its record format: data (00), end of file
// (01), extended segment (02) and linear (04) addresses, start addresses
// (03, 05) read and set aside. Anything else is a raw image from address 0.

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

// ---------------------------------------------------------------- ELF

constexpr quint16 MachineAvr = 83;
constexpr quint32 SectionSymtab = 2;
constexpr quint32 SectionNobits = 8;
constexpr quint64 SectionAlloc = 0x2;
constexpr quint32 SegmentLoad = 1;
constexpr int SymbolObject = 1;

class TElfReader {
public:
    explicit TElfReader(const QByteArray &Bytes) : FData(reinterpret_cast<const uchar *>(Bytes.constData())), FSize(quint64(Bytes.size())) {}

    TFlashImage Read()
    {
        if (FSize < 16)
            throw TRefusal{Str::ElfHeaderCut};
        F64 = FData[4] == 2;
        FBig = FData[5] == 2;
        if ((FData[4] != 1 && FData[4] != 2) || (FData[5] != 1 && FData[5] != 2))
            throw TRefusal{Str::ElfBadClass};
        if (FSize < (F64 ? 64u : 52u))
            throw TRefusal{Str::ElfHeaderCut};

        TFlashImage image;
        image.Form = TFirmwareForm::Elf;
        image.Alignment = U16(18) == MachineAvr ? 1 : 4;
        const quint64 phoff = F64 ? U64(32) : U32(28);
        const quint64 shoff = F64 ? U64(40) : U32(32);
        const int o = F64 ? 54 : 42;
        const quint64 phentsize = U16(o), phnum = U16(o + 2), shentsize = U16(o + 4), shnum = U16(o + 6);

        if (shnum > 0) {
            CheckTable(shoff, shentsize, shnum, F64 ? 64 : 40, Str::ElfSectionTableOut);
            ReadSections(image, shoff, shentsize, shnum);
        } else if (phnum > 0) {
            CheckTable(phoff, phentsize, phnum, F64 ? 56 : 32, Str::ElfSegmentTableOut);
            ReadSegments(image, phoff, phentsize, phnum);
        }
        std::sort(image.Segments.begin(), image.Segments.end(),
                  [](const TFlashSegment &a, const TFlashSegment &b) { return a.Address < b.Address; });
        for (size_t k = 1; k < image.Segments.size(); ++k) {
            const TFlashSegment &prev = image.Segments[k - 1];
            if (image.Segments[k].Address - prev.Address < quint64(prev.Bytes.size()))
                throw TRefusal{Format(Str::ElfOverlap, {Hex(image.Segments[k].Address)})};
        }
        return image;
    }

private:
    quint64 Get(quint64 At, int Size) const
    {
        quint64 v = 0;
        for (int k = 0; k < Size; ++k) {
            const quint64 b = FData[At + quint64(FBig ? k : Size - 1 - k)];
            v = (v << 8) | b;
        }
        return v;
    }
    quint64 U16(quint64 At) const { return Get(At, 2); }
    quint64 U32(quint64 At) const { return Get(At, 4); }
    quint64 U64(quint64 At) const { return Get(At, 8); }
    // An address-sized field.
    quint64 Word(quint64 At) const { return F64 ? U64(At) : U32(At); }

    // Size bytes at Offset lie inside the file.
    bool Inside(quint64 Offset, quint64 Size) const { return Offset <= FSize && Size <= FSize - Offset; }

    void CheckTable(quint64 Offset, quint64 EntrySize, quint64 Count, quint64 MinEntry, const QString &Message) const
    {
        if (EntrySize < MinEntry || !Inside(Offset, EntrySize * Count))
            throw TRefusal{Format(Message, {Hex(Offset), qint64(Count), qint64(EntrySize)})};
    }

    struct TSection {
        quint32 Type = 0;
        quint64 Flags = 0, Address = 0, Offset = 0, Size = 0, EntrySize = 0;
        quint32 Link = 0;
    };

    TSection Section(quint64 At) const
    {
        // Name and type (4 bytes each), then flags, address, offset and
        // size (a word each), link and info (4 each), alignment and entry
        // size (a word each); a word is 4 or 8 bytes.
        const quint64 w = F64 ? 8 : 4;
        TSection s;
        s.Type = quint32(U32(At + 4));
        s.Flags = Word(At + 8);
        s.Address = Word(At + 8 + w);
        s.Offset = Word(At + 8 + 2 * w);
        s.Size = Word(At + 8 + 3 * w);
        s.Link = quint32(U32(At + 8 + 4 * w));
        s.EntrySize = Word(At + 16 + 5 * w);
        return s;
    }

    void ReadSections(TFlashImage &Image, quint64 Offset, quint64 EntrySize, quint64 Count)
    {
        std::vector<TSection> sections;
        for (quint64 k = 0; k < Count; ++k) {
            TSection s = Section(Offset + k * EntrySize);
            if (s.Type != SectionNobits && s.Type != 0 && !Inside(s.Offset, s.Size))
                throw TRefusal{Format(Str::ElfSectionOut, {qint64(k), Hex(s.Offset), qint64(s.Size), qint64(FSize)})};
            sections.push_back(s);
        }
        for (const TSection &s : sections) {
            if ((s.Flags & SectionAlloc) && s.Type != SectionNobits && s.Type != 0 && s.Size > 0)
                Image.Segments.push_back({s.Address, Bytes(s.Offset, s.Size)});
        }
        for (quint64 k = 0; k < Count; ++k) {
            const TSection &s = sections[k];
            if (s.Type != SectionSymtab)
                continue;
            const quint64 entry = F64 ? 24 : 16;
            // The names' section is checked here whatever its type: a null
            // or empty-bits section was let through above with any offset.
            if (s.EntrySize < entry || s.Link >= Count || sections[s.Link].Type == SectionNobits
                || !Inside(sections[s.Link].Offset, sections[s.Link].Size))
                throw TRefusal{Format(Str::ElfBadSymtab, {qint64(k)})};
            const TSection &names = sections[s.Link];
            for (quint64 at = s.Offset; s.Offset + s.Size - at >= s.EntrySize; at += s.EntrySize) {
                const quint64 name = U32(at);
                const int info = FData[at + (F64 ? 4 : 12)];
                const quint64 value = F64 ? U64(at + 8) : U32(at + 4);
                const quint64 size = F64 ? U64(at + 16) : U32(at + 8);
                if ((info & 0xF) != SymbolObject || size == 0)
                    continue;
                if (name >= names.Size)
                    throw TRefusal{Format(Str::ElfBadSymtab, {qint64(k)})};
                const char *start = reinterpret_cast<const char *>(FData + names.Offset + name);
                const quint64 room = names.Size - name;
                const quint64 length = quint64(std::find(start, start + room, '\0') - start);
                Image.Symbols.push_back({QByteArray(start, qsizetype(length)), value, size});
            }
        }
    }

    void ReadSegments(TFlashImage &Image, quint64 Offset, quint64 EntrySize, quint64 Count)
    {
        for (quint64 k = 0; k < Count; ++k) {
            const quint64 at = Offset + k * EntrySize;
            if (U32(at) != SegmentLoad)
                continue;
            const quint64 offset = F64 ? U64(at + 8) : U32(at + 4);
            const quint64 physical = F64 ? U64(at + 24) : U32(at + 12);
            const quint64 size = F64 ? U64(at + 32) : U32(at + 16);
            if (!Inside(offset, size))
                throw TRefusal{Format(Str::ElfSegmentOut, {qint64(k), Hex(offset), qint64(size), qint64(FSize)})};
            if (size > 0)
                Image.Segments.push_back({physical, Bytes(offset, size)});
        }
    }

    QByteArray Bytes(quint64 Offset, quint64 Size) const
    {
        return QByteArray(reinterpret_cast<const char *>(FData + Offset), qsizetype(Size));
    }

    const uchar *FData;
    quint64 FSize;
    bool F64 = false;
    bool FBig = false;
};

// ---------------------------------------------------------------- Intel HEX

int HexDigit(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    return -1;
}

TFlashImage ReadHex(const QByteArray &Text)
{
    struct TRecord {
        quint64 Address;
        qsizetype From; // into data
        int Size;
        qint64 Line;
    };
    std::vector<TRecord> records;
    QByteArray data;
    quint64 base = 0;
    bool ended = false;
    qint64 lineNo = 0;
    qsizetype pos = 0;
    const qsizetype n = Text.size();
    while (pos < n) {
        qsizetype end = Text.indexOf('\n', pos);
        if (end < 0)
            end = n;
        qsizetype stop = end;
        while (stop > pos && (Text[stop - 1] == '\r' || Text[stop - 1] == ' ' || Text[stop - 1] == '\t'))
            --stop;
        ++lineNo;
        const QByteArrayView line(Text.constData() + pos, stop - pos);
        pos = end + 1;
        if (line.isEmpty())
            continue;
        if (ended)
            throw TRefusal{Format(Str::HexAfterEnd, {lineNo})};
        if (line[0] != ':')
            throw TRefusal{Format(Str::HexBadRecord, {lineNo})};
        QByteArray bytes;
        for (qsizetype k = 1; k + 1 < line.size(); k += 2) {
            const int hi = HexDigit(line[k]), lo = HexDigit(line[k + 1]);
            if (hi < 0 || lo < 0)
                throw TRefusal{Format(Str::HexBadRecord, {lineNo})};
            bytes.append(char(hi * 16 + lo));
        }
        const auto byte = [&](int k) { return int(uchar(bytes[k])); };
        if (line.size() % 2 == 0 || bytes.size() < 5 || bytes.size() != 5 + byte(0))
            throw TRefusal{Format(Str::HexCutRecord, {lineNo})};
        int sum = 0;
        for (const char b : bytes)
            sum += uchar(b);
        if (sum % 256 != 0) {
            const int want = (256 - (sum - byte(bytes.size() - 1)) % 256) % 256;
            throw TRefusal{Format(Str::HexBadChecksum,
                                  {lineNo, QString::asprintf("%02X", byte(bytes.size() - 1)), QString::asprintf("%02X", want)})};
        }
        const int count = byte(0), type = byte(3);
        const quint64 offset = quint64(byte(1) * 256 + byte(2));
        switch (type) {
        case 0:
            if (offset + quint64(count) > 0x10000)
                throw TRefusal{Format(Str::HexWraps, {lineNo})};
            if (count > 0) {
                records.push_back({base + offset, data.size(), count, lineNo});
                data.append(bytes.constData() + 4, count);
            }
            break;
        case 1:
            if (count != 0)
                throw TRefusal{Format(Str::HexBadRecord, {lineNo})};
            ended = true;
            break;
        case 2:
        case 4:
            if (count != 2)
                throw TRefusal{Format(Str::HexBadRecord, {lineNo})};
            base = quint64(byte(4) * 256 + byte(5)) << (type == 2 ? 4 : 16);
            break;
        case 3:
        case 5:
            if (count != 4)
                throw TRefusal{Format(Str::HexBadRecord, {lineNo})};
            break;
        default:
            throw TRefusal{Format(Str::HexBadType, {lineNo, QString::asprintf("%02X", type)})};
        }
    }
    if (!ended)
        throw TRefusal{Str::HexNoEnd};

    std::stable_sort(records.begin(), records.end(),
                     [](const TRecord &a, const TRecord &b) { return a.Address < b.Address; });
    TFlashImage image;
    image.Form = TFirmwareForm::IntelHex;
    for (size_t k = 0; k < records.size(); ++k) {
        const TRecord &r = records[k];
        if (!image.Segments.empty()) {
            TFlashSegment &last = image.Segments.back();
            const quint64 lastEnd = last.Address + quint64(last.Bytes.size());
            if (r.Address < lastEnd)
                throw TRefusal{Format(Str::HexOverlap, {r.Line, Hex(r.Address)})};
            if (r.Address == lastEnd) {
                last.Bytes.append(data.constData() + r.From, r.Size);
                continue;
            }
        }
        image.Segments.push_back({r.Address, data.mid(r.From, r.Size)});
    }
    return image;
}

bool LooksLikeHex(const QByteArray &Bytes)
{
    for (const char c : Bytes) {
        if (c == ':')
            return true;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return false;
}

// Text a person reads: no control bytes but line breaks and tabs.
bool IsText(const QByteArray &Bytes)
{
    return std::all_of(Bytes.begin(), Bytes.end(), [](char c) {
        const uchar b = uchar(c);
        return b >= 0x20 ? b != 0x7F : (b == '\n' || b == '\r' || b == '\t');
    });
}

template <class TRead> std::optional<TFlashImage> Guarded(TRead Read, QString &Why)
{
    try {
        return Read();
    } catch (const TRefusal &r) {
        Why = r.Why;
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> TFlashImage::BytesAt(quint64 Address, quint64 Size) const
{
    for (const TFlashSegment &s : Segments) {
        if (Address >= s.Address && Address - s.Address <= quint64(s.Bytes.size())
            && Size <= quint64(s.Bytes.size()) - (Address - s.Address))
            return s.Bytes.mid(qsizetype(Address - s.Address), qsizetype(Size));
    }
    return std::nullopt;
}

std::optional<TFlashImage> ReadElfImage(const QByteArray &Bytes, QString &Why)
{
    return Guarded([&] { return TElfReader(Bytes).Read(); }, Why);
}

std::optional<TFlashImage> ReadIntelHexImage(const QByteArray &Bytes, QString &Why)
{
    return Guarded([&] { return ReadHex(Bytes); }, Why);
}

std::optional<TFlashImage> ReadFlashImage(const QByteArray &Bytes, QString &Why)
{
    if (Bytes.isEmpty()) {
        Why = Str::FirmwareEmpty;
        return std::nullopt;
    }
    if (Bytes.startsWith("\x7F" "ELF"))
        return ReadElfImage(Bytes, Why);
    if (LooksLikeHex(Bytes))
        return ReadIntelHexImage(Bytes, Why);
    if (IsText(Bytes)) {
        Why = Str::FirmwareIsText;
        return std::nullopt;
    }
    TFlashImage image;
    image.Form = TFirmwareForm::Raw;
    image.Alignment = 4;
    image.Segments.push_back({0, Bytes});
    return image;
}
