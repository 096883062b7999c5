// SPDX-License-Identifier: GPL-2.0-or-later
// The Intel HEX reader, after the record format: data (00), end of file
// (01), extended segment (02) and linear (04) addresses, start addresses
// (03, 05) read and set aside. Records may come in any order; where two
// give the same address the later one's byte is taken, as a programmer
// writes them in order (a bootloader's version word over its code).

#include "FlashImage.h"

#include "Format.h"
#include "Strings.h"

#include <algorithm>
#include <array>

namespace {

// Reads Intel HEX text into a flash image in two passes. ReadHex first checks each line and
// collects the data records with their full addresses and line numbers, then sorts them by address
// and merges them into segments, where the line numbers settle which byte wins. A malformed line
// throws TRefusal with the user's message, which ReadIntelHexImage turns into Why and an empty
// result.
struct TRefusal {
    QString Why;
};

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
    // Data bytes of all records lie end to end in one array, and a record holds only its offset
    // there, so sorting moves small entries and no bytes.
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
    QByteArray bytes;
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
        // Blank lines are skipped before the check for the end record, so they may follow it; they
        // still count in lineNo.
        if (line.isEmpty())
            continue;
        if (ended)
            throw TRefusal{Format(Str::HexAfterEnd, {lineNo})};
        if (line[0] != ':')
            throw TRefusal{Format(Str::HexBadRecord, {lineNo})};
        bytes.resize((line.size() - 1) / 2);
        char *out = bytes.data();
        for (qsizetype k = 1; k + 1 < line.size(); k += 2) {
            const int hi = HexDigit(line[k]), lo = HexDigit(line[k + 1]);
            if (hi < 0 || lo < 0)
                throw TRefusal{Format(Str::HexBadRecord, {lineNo})};
            *out++ = char(hi * 16 + lo);
        }
        const auto byte = [&](int k) { return int(uchar(bytes[k])); };
        // A whole record is a colon and pairs of digits, so its length is odd. Five bytes are the
        // least: count, two of address, type and checksum. The size test comes before byte(0),
        // which needs a byte to read.
        if (line.size() % 2 == 0 || bytes.size() < 5 || bytes.size() != 5 + byte(0))
            throw TRefusal{Format(Str::HexCutRecord, {lineNo})};
        int sum = 0;
        for (const char b : bytes)
            sum += uchar(b);
        // All bytes, checksum included, must add up to a multiple of 256. For 00 00 00 01 FE the
        // sum is 255; without the last byte it is 1, so the message asks for FF.
        if (sum % 256 != 0) {
            const int want = (256 - (sum - byte(int(bytes.size()) - 1)) % 256) % 256;
            throw TRefusal{Format(Str::HexBadChecksum, {lineNo, QString::asprintf("%02X", byte(int(bytes.size()) - 1)),
                                                        QString::asprintf("%02X", want)})};
        }
        const int count = byte(0), type = byte(3);
        const quint64 offset = quint64(byte(1) * 256 + byte(2));
        switch (type) {
        case 0:
            // The offset has 16 bits, and a record may end exactly at 0x10000 but not pass it: 16
            // bytes at 0xFFF0 are accepted, 17 are refused.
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
            // The new base replaces the old one and holds for the data records that follow. A
            // value of 0x1000 gives 0x10000 in type 2 and 0x10000000 in type 4.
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
    // Without the end record the file may have been cut off between two lines, which no check on a
    // single line can notice.
    if (!ended)
        throw TRefusal{Str::HexNoEnd};

    // By address, and in file order at one address. A record is at most
    // 255 bytes, so one that overlaps the segment being built reaches back
    // less than 256 bytes from its end: those bytes remember the line that
    // gave them, by address modulo 256.
    std::stable_sort(records.begin(), records.end(),
                     [](const TRecord &a, const TRecord &b) { return a.Address < b.Address; });
    TFlashImage image;
    image.Form = TFirmwareForm::IntelHex;
    std::array<qint64, 256> givenBy{};
    const auto gave = [&](quint64 Address, int Size, qint64 Line) {
        for (int k = 0; k < Size; ++k)
            givenBy[size_t((Address + quint64(k)) & 0xFF)] = Line;
    };
    for (const TRecord &r : records) {
        // Touching records count too: the loop below then does nothing and the whole record is
        // appended. Segments therefore come out sorted and apart, with no need of
        // NormalizeSegments.
        if (!image.Segments.empty() && r.Address <= image.Segments.back().End()) {
            TFlashSegment &last = image.Segments.back();
            const quint64 end = last.End();
            for (int k = 0; k < r.Size && r.Address + quint64(k) < end; ++k) {
                const quint64 at = r.Address + quint64(k);
                qint64 &by = givenBy[size_t(at & 0xFF)];
                if (by < r.Line) {
                    last.Bytes[qsizetype(at - last.Address)] = data[r.From + k];
                    by = r.Line;
                }
            }
            if (r.Address + quint64(r.Size) > end) {
                const qsizetype skip = qsizetype(end - r.Address);
                last.Bytes.append(data.constData() + r.From + skip, r.Size - skip);
                gave(end, int(r.Size - skip), r.Line);
            }
            continue;
        }
        image.Segments.push_back({r.Address, data.mid(r.From, r.Size)});
        gave(r.Address, r.Size, r.Line);
    }
    return image;
}

} // namespace

std::optional<TFlashImage> ReadIntelHexImage(const QByteArray &Bytes, QString &Why)
{
    try {
        return ReadHex(Bytes);
    } catch (const TRefusal &r) {
        Why = r.Why;
    }
    return std::nullopt;
}
