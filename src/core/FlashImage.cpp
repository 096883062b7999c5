// SPDX-License-Identifier: GPL-2.0-or-later
// The form of a firmware by its content (FileKind), the raw image, and what
// every image answers: its segments by address and its symbols' names.

#include "FlashImage.h"

#include "FileKind.h"
#include "Strings.h"

#include <algorithm>

// Turns a file's bytes into a flash image and answers lookups in it. ReadFlashImage chooses a
// reader by the file's first bytes, and what no reader claims and is not text becomes one raw
// segment. SegmentAt and BytesAt rely on segments sorted by address without overlaps, the order
// NormalizeSegments establishes. Name and BytesAt return views into the image's own bytes, so the
// image must outlive them unchanged.
QByteArrayView TFlashImage::Name(const TFlashSymbol &Symbol) const
{
    return QByteArrayView(Names.constData() + Symbol.NameAt, Symbol.NameLength);
}

const TFlashSegment *TFlashImage::SegmentAt(quint64 Address) const
{
    // Finds the first segment that starts after Address, so the one before it is the only
    // candidate. With segments 0x100-0x1FF and 0x400-0x4FF, address 0x250 steps back to the first
    // and fails the End test, as it lies in the gap.
    auto it = std::upper_bound(Segments.begin(), Segments.end(), Address,
                               [](quint64 a, const TFlashSegment &s) { return a < s.Address; });
    if (it == Segments.begin())
        return nullptr;
    --it;
    return Address < it->End() ? &*it : nullptr;
}

std::optional<QByteArrayView> TFlashImage::BytesAt(quint64 Address, quint64 Size) const
{
    const TFlashSegment *s = SegmentAt(Address);
    // Compares Size with the room left in the segment instead of adding it to Address, where a
    // huge Size could wrap around and pass.
    if (!s || Size > s->End() - Address)
        return std::nullopt;
    return QByteArrayView(s->Bytes.constData() + (Address - s->Address), qsizetype(Size));
}

quint64 TFlashImage::ByteCount() const
{
    quint64 n = 0;
    for (const TFlashSegment &s : Segments)
        n += quint64(s.Bytes.size());
    return n;
}

// Comparing each segment with the last joined one is enough, because the list is sorted and the
// joined ones are already apart. On false, earlier elements may have been moved out of Segments,
// so the caller must drop the list.
bool NormalizeSegments(std::vector<TFlashSegment> &Segments, quint64 &OverlapAt)
{
    std::stable_sort(Segments.begin(), Segments.end(),
                     [](const TFlashSegment &a, const TFlashSegment &b) { return a.Address < b.Address; });
    std::vector<TFlashSegment> joined;
    for (TFlashSegment &s : Segments) {
        // Empty segments go first, so that they neither count as overlaps nor stay in the result.
        if (s.Bytes.isEmpty())
            continue;
        if (!joined.empty()) {
            TFlashSegment &last = joined.back();
            if (s.Address < last.End()) {
                OverlapAt = s.Address;
                return false;
            }
            if (s.Address == last.End()) {
                last.Bytes += s.Bytes;
                continue;
            }
        }
        joined.push_back(std::move(s));
    }
    Segments = std::move(joined);
    return true;
}

TFlashImage RawFlashImage(const QByteArray &Bytes, quint64 Address)
{
    TFlashImage image;
    image.Form = TFirmwareForm::Raw;
    if (!Bytes.isEmpty())
        image.Segments.push_back({Address, Bytes});
    return image;
}

std::optional<TFlashImage> ReadFlashImage(const QByteArray &Bytes, QString &Why)
{
    if (Bytes.isEmpty()) {
        Why = Str::FirmwareEmpty;
        return std::nullopt;
    }
    const QByteArray head = Bytes.left(FileKindHeadSize);
    switch (FileKindOf(head, QString())) {
    case TFileKind::Elf:
        return ReadElfImage(Bytes, Why);
    case TFileKind::IntelHex:
        return ReadIntelHexImage(Bytes, Why);
    case TFileKind::ProgSet:
        Why = Str::FirmwareIsProgSet;
        return std::nullopt;
    case TFileKind::Header:
        Why = Str::FirmwareIsText;
        return std::nullopt;
    case TFileKind::RawImage:
    case TFileKind::Unknown:
        break;
    }
    // A raw image has no mark of its own and would accept anything, so text has to be turned away
    // before this last resort.
    if (IsText(head)) {
        Why = Str::FirmwareIsText;
        return std::nullopt;
    }
    return RawFlashImage(Bytes);
}
