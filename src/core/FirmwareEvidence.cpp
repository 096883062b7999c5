// SPDX-License-Identifier: GPL-2.0-or-later
#include "FirmwareEvidence.h"

#include <algorithm>

namespace firmware {

// References are sorted by address and equal ones folded into one that keeps the greatest reach;
// the bounds are then built from them. The lookups below bisect these vectors, so they hold only
// once this has run after the last AddReference.
void TFirmwareFacts::Settle(const TFlashImage &Image)
{
    std::sort(FRefs.begin(), FRefs.end(), [](const TRef &a, const TRef &b) { return a.Address < b.Address; });
    std::vector<TRef> joined;
    for (const TRef &r : FRefs) {
        if (!joined.empty() && joined.back().Address == r.Address)
            joined.back().Reach = std::max(joined.back().Reach, r.Reach);
        else
            joined.push_back(r);
    }
    FRefs = std::move(joined);
    // One entry longer than FRefs: entry k counts the indexed reads among the first k references.
    // Reaches indexed, loaded, indexed give 0, 1, 1, 2, so a range's count is one subtraction.
    FReadBefore.assign(FRefs.size() + 1, 0);
    for (size_t k = 0; k < FRefs.size(); ++k)
        FReadBefore[k + 1] = FReadBefore[k] + (FRefs[k].Reach == ReachIndexed);

    FStrong.clear();
    for (const TRef &r : FRefs)
        if (r.Reach == ReachIndexed)
            FStrong.push_back(r.Address);
    // A symbol bounds at both edges, so its end counts even where no other object starts.
    for (const TFlashSymbol &s : Image.Symbols) {
        FStrong.push_back(s.Address);
        FStrong.push_back(s.Address + s.Size);
    }
    // Where the program-memory data ends, where the program ends (far data
    // lies last), where the loaded bytes end.
    for (const std::optional<quint64> &end : {DataEnd, CodeEnd})
        if (end)
            FStrong.push_back(*end);
    for (const TFlashSegment &s : Image.Segments)
        FStrong.push_back(s.End());
    // A pointer only loaded (a string handed to a print function) may
    // start an object too, or be a RAM address that looks the same; a byte
    // read once may be an object's first.
    FBounds = FStrong;
    for (const TRef &r : FRefs)
        if (r.Reach != ReachIndexed)
            FBounds.push_back(r.Address);
    // Binary search needs the order, and StrongNear counts entries, so an address left in twice
    // would make bounds look denser than they are.
    for (std::vector<quint64> *v : {&FStrong, &FBounds}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
}

TReach TFirmwareFacts::ReachAt(quint64 Address) const
{
    const auto it = std::lower_bound(FRefs.begin(), FRefs.end(), Address,
                                     [](const TRef &r, quint64 a) { return r.Address < a; });
    return it != FRefs.end() && it->Address == Address ? it->Reach : ReachNone;
}

qint64 TFirmwareFacts::ReadBetween(quint64 From, quint64 To) const
{
    // With both ends left out, one byte holds nothing; this also keeps To - 1 from wrapping at
    // zero.
    if (To <= From + 1)
        return 0;
    const auto after = [&](quint64 A) {
        return size_t(std::upper_bound(FRefs.begin(), FRefs.end(), A,
                                       [](quint64 a, const TRef &r) { return a < r.Address; })
                      - FRefs.begin());
    };
    // For From 100 and To 104 this counts the reads at 101 to 103; one at an array's own start
    // does not count.
    return qint64(FReadBefore[after(To - 1)] - FReadBefore[after(From)]);
}

bool TFirmwareFacts::IsBound(quint64 Address, bool Strong) const
{
    const std::vector<quint64> &v = Strong ? FStrong : FBounds;
    return std::binary_search(v.begin(), v.end(), Address);
}

double TFirmwareFacts::StrongNear(quint64 Address) const
{
    const quint64 from = Address > NearBy ? Address - NearBy : 0;
    const auto first = std::lower_bound(FStrong.begin(), FStrong.end(), from);
    const auto last = std::lower_bound(first, FStrong.end(), Address + NearBy);
    // Counting at least one bound keeps the judge's logarithm finite: none nearby gives 1/128, or
    // 7 bits, and four give 1/32, or 5 bits.
    return double(std::max<qint64>(1, last - first)) / double(2 * NearBy);
}

std::vector<quint64> TFirmwareFacts::StrongBoundsAfter(quint64 Address, int Count, quint64 Limit) const
{
    std::vector<quint64> out;
    for (auto it = std::upper_bound(FStrong.begin(), FStrong.end(), Address);
         it != FStrong.end() && *it <= Limit && int(out.size()) < Count; ++it)
        out.push_back(*it);
    return out;
}

bool ZeroPadding(const TFlashImage &Image, quint64 From, quint64 To)
{
    // An empty range passes without asking the image for bytes.
    if (From == To)
        return true;
    const std::optional<QByteArrayView> pad = Image.BytesAt(From, To - From);
    return pad && std::all_of(pad->begin(), pad->end(), [](char c) { return c == 0; });
}

} // namespace firmware
