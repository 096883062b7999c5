// SPDX-License-Identifier: GPL-2.0-or-later
// Readings around the addresses the code references. An array the code
// reads starts at a referenced address; its partner lies right after it
// or right before it (but for a 32-bit compiler's zero padding to the
// alignment), or anywhere else the code references whose end is bounded
// (LTO puts other data between). The user's address (--at) is taken as a
// reference too, and then every reading that starts there is proposed.

#include "FirmwareEvidence.h"

#include <unordered_map>

namespace firmware {

namespace {

// Ends tried for a steps array apart from its lengths: the next bounds.
constexpr int EndsTried = 8;
constexpr size_t StartsPerSize = 64;

class TProposer {
public:
    TProposer(const TFlashImage &Image, const TFirmwareFacts &Facts, const TFirmwareOptions &Options, TReadingPool &Pool)
        : FImage(Image), FFacts(Facts), FAt(Options.At), FAtSteps(Options.AtSteps), FPool(Pool), FAlign(Facts.Alignment)
    {
    }

    void Run()
    {
        std::vector<quint64> starts;
        for (const TFirmwareFacts::TRef &r : FFacts.References())
            if (InData(r.Address) && r.Address % quint64(FAlign) == 0 && FImage.SegmentAt(r.Address))
                starts.push_back(r.Address);
        IndexApart(starts);
        for (size_t k = 0; k < starts.size(); ++k) {
            if ((k & 0xFFF) == 0)
                FFacts.CheckCancel();
            FromLengths(starts[k]);
        }
        if (FAt && FAtSteps) {
            Chosen(*FAt, *FAtSteps);
        } else if (FAt) {
            FromLengths(*FAt);
            StepsAt(*FAt);
        }
    }

private:
    bool InData(quint64 A) const { return FFacts.InProgramData(A, A + 1); }

    // Where a steps array from T can end: right at one of the next bounds,
    // or before zero padding to it.
    void IndexApart(const std::vector<quint64> &Starts)
    {
        for (const quint64 t : Starts) {
            for (const quint64 b : FFacts.StrongBoundsAfter(t, EndsTried, t + MaxSteps + quint64(FAlign))) {
                // The linker pads the data to a word before the start-up code.
                const int padding = FFacts.DataEnd == b ? 2 : FAlign;
                for (int pad = 0; pad < padding && b - quint64(pad) > t; ++pad) {
                    if (pad > 0 && !ZeroPadding(FImage, b - quint64(pad), b))
                        break;
                    std::vector<quint64> &list = FApart[b - quint64(pad) - t];
                    if (list.size() < StartsPerSize)
                        list.push_back(t);
                }
            }
        }
    }

    // The lengths run at L, as prefix sums; false when L holds no length.
    bool LengthsAt(quint64 L, std::vector<int> &Sums) const
    {
        const TFlashSegment *seg = FImage.SegmentAt(L);
        Sums.assign(1, 0);
        if (!seg)
            return false;
        const uchar *b = reinterpret_cast<const uchar *>(seg->Bytes.constData());
        for (quint64 at = L - seg->Address; at < quint64(seg->Bytes.size()) && Sums.size() <= size_t(MaxCount); ++at) {
            if (!IsLength(b[at]))
                break;
            Sums.push_back(Sums.back() + b[at]);
        }
        return Sums.size() > 1;
    }

    bool Fits(quint64 A, quint64 Size) const { return FImage.BytesAt(A, Size).has_value(); }

    void Add(const TReading &R)
    {
        if (Fits(R.Lengths, quint64(R.Count)) && Fits(R.Steps, quint64(R.StepCount)))
            FPool.Add(R);
    }

    void FromLengths(quint64 L)
    {
        std::vector<int> sums;
        if (!LengthsAt(L, sums))
            return;
        const bool at = FAt == L;
        for (int n = 1; n < int(sums.size()); ++n) {
            const int s = sums[size_t(n)];
            const quint64 end = L + quint64(n);
            // Lengths, then steps.
            const quint64 after = AlignUp(end, FAlign);
            if (ZeroPadding(FImage, end, after)
                && (at || FFacts.ReachAt(after) != ReachNone || FFacts.IsBound(AlignUp(after + quint64(s), FAlign))))
                Add({L, n, after, s});
            // Steps, then lengths.
            for (int pad = 0; pad < FAlign && L >= quint64(s + pad); ++pad) {
                const quint64 t = L - quint64(pad) - quint64(s);
                if (pad > 0 && !ZeroPadding(FImage, L - quint64(pad), L))
                    break;
                if (t % quint64(FAlign) == 0 && (at || FFacts.ReachAt(t) != ReachNone))
                    Add({L, n, t, s});
            }
            // Apart, both ends bounded.
            if (ZeroPadding(FImage, end, after) && FFacts.IsBound(after)) {
                const auto it = FApart.find(quint64(s));
                if (it != FApart.end())
                    for (const quint64 t : it->second)
                        if (t >= after || t + quint64(s) <= L)
                            Add({L, n, t, s});
            }
        }
    }

    // The readings with their lengths at L and their steps at T: those
    // where one array follows the other (but for padding), else any.
    void Chosen(quint64 L, quint64 T)
    {
        std::vector<int> sums;
        if (!LengthsAt(L, sums))
            return;
        std::vector<TReading> next, apart;
        for (int n = 1; n < int(sums.size()); ++n) {
            const TReading r{L, n, T, sums[size_t(n)]};
            if (T < r.LengthsEnd() && r.StepsEnd() > L)
                continue;
            // Right next to each other, or after zero padding to a word.
            const bool touching = T == r.LengthsEnd() || L == r.StepsEnd()
                                  || (T == AlignUp(r.LengthsEnd(), FAlign) && ZeroPadding(FImage, r.LengthsEnd(), T))
                                  || (L == AlignUp(r.StepsEnd(), FAlign) && ZeroPadding(FImage, r.StepsEnd(), L));
            (touching ? next : apart).push_back(r);
        }
        for (const TReading &r : next.empty() ? apart : next)
            Add(r);
    }

    // Every reading whose steps start at T: lengths right before (or
    // before padding), right after, or apart and bounded.
    void StepsAt(quint64 T)
    {
        const TFlashSegment *seg = FImage.SegmentAt(T);
        if (!seg)
            return;
        const uchar *b = reinterpret_cast<const uchar *>(seg->Bytes.constData());
        const quint64 first = seg->Address, last = seg->End();
        for (int pad = 0; pad < FAlign && T >= first + quint64(pad); ++pad) {
            const quint64 end = T - quint64(pad);
            if (pad > 0 && b[end - first] != 0)
                break;
            int sum = 0;
            for (quint64 l = end; l > first && end - l < quint64(MaxCount) && IsLength(b[l - 1 - first]); --l) {
                sum += b[l - 1 - first];
                if ((l - 1) % quint64(FAlign) == 0)
                    Add({l - 1, int(end - (l - 1)), T, sum});
            }
        }
        std::vector<int> sums;
        for (quint64 l = AlignUp(T + 1, FAlign); l < last && l <= T + MaxSteps + quint64(FAlign); l += quint64(FAlign)) {
            if (!IsLength(b[l - first]) || !LengthsAt(l, sums))
                continue;
            for (int n = 1; n < int(sums.size()); ++n) {
                const quint64 end = T + quint64(sums[size_t(n)]);
                if (end <= l && l - end < quint64(FAlign) && ZeroPadding(FImage, end, l))
                    Add({l, n, T, sums[size_t(n)]});
            }
        }
        for (const TFirmwareFacts::TRef &r : FFacts.References()) {
            if (r.Address % quint64(FAlign) != 0 || !LengthsAt(r.Address, sums))
                continue;
            for (int n = 1; n < int(sums.size()); ++n) {
                const quint64 after = AlignUp(r.Address + quint64(n), FAlign);
                const quint64 stepsEnd = T + quint64(sums[size_t(n)]);
                if (FFacts.IsBound(after) && FFacts.IsBound(AlignUp(stepsEnd, FAlign))
                    && (T >= after || stepsEnd <= r.Address))
                    Add({r.Address, n, T, sums[size_t(n)]});
            }
        }
    }

    const TFlashImage &FImage;
    const TFirmwareFacts &FFacts;
    std::optional<quint64> FAt, FAtSteps;
    TReadingPool &FPool;
    int FAlign;
    std::unordered_map<quint64, std::vector<quint64>> FApart;
};

} // namespace

void ProposeFromReferences(const TFlashImage &Image, const TFirmwareFacts &Facts, const TFirmwareOptions &Options,
                           TReadingPool &Pool)
{
    TProposer(Image, Facts, Options, Pool).Run();
}

} // namespace firmware
