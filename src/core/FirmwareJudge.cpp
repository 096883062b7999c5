// SPDX-License-Identifier: GPL-2.0-or-later
// The judge: weighs every reading the gatherers proposed and answers a
// set, a choice, or nothing, with the reason in words.
//
// A reading is proved by the firmware when
//  - the ELF file's symbols name both arrays as the generator does, with
//    the sizes the lengths give; or
//  - the code reads both arrays (or the symbols put objects there), each
//    array's end is bounded (by the other array right after it, by an
//    object the code reads or a symbol starting there, by the end of the
//    data), nothing the code reads starts inside either array, nothing of
//    it lies in erased flash, and what it shows outweighs chance: a bit for
//    each length byte (one of 99 values), the size of the steps meeting a
//    bound (the sum checked), the program count the code compares with,
//    editor-made step values, less the bits it takes to pick one of the
//    references that could have started a set.
// The editor-made values count, but never make a proof on their own.
// Readings that share bytes with the best are rivals unless it outweighs
// them clearly; other proved sets are rivals whatever their weight (two
// sets, or a set beside an older one, are listed, never chosen by size);
// copies of one set are one set. Names outrank everything else.

#include "FirmwareEvidence.h"
#include "FirmwareFinder.h"
#include "Format.h"
#include "Strings.h"

#include <algorithm>
#include <cmath>

namespace firmware {

namespace {

constexpr double ProofBits = 20;
constexpr double RivalMargin = 8;
constexpr double MaxStateBits = 16;
constexpr double ListedStateBits = 8;
// Runs of one value this long are erased flash (0xFF) or zeroed space.
constexpr int ErasedRun = 32;
constexpr int ZeroRun = 128;

enum class TEdge { None, Loaded, Once, At, Read, Symbol, Named, Adjacent, Bound, LoadedBound };

bool Strong(TEdge E)
{
    return E == TEdge::Read || E == TEdge::Symbol || E == TEdge::Named;
}

QString Hex(quint64 Value)
{
    return QStringLiteral("0x") + QString::number(Value, 16).toUpper();
}

struct TWeighed {
    TReading R;
    double Bits = 0;
    bool Named = false;
    bool Proved = false;
    // Everything a proof needs but the weight: rival to a proved reading
    // when near its weight.
    bool Structural = false;
    // How many of its arrays' ends something bounds: with both, the sum of
    // the lengths is checked; an overlapping reading with fewer is no rival.
    int Ends = 0;
    bool Listable = false;
    bool Erased = false;
    QString Doubt;
};

class TJudge {
public:
    TJudge(const TFlashImage &Image, const TFirmwareFacts &Facts, const TStepValues &Values,
           const TFirmwareOptions &Options)
        : FImage(Image), FFacts(Facts), FValues(Values), FOptions(Options)
    {
        std::vector<quint64> anchors;
        for (const TFirmwareFacts::TRef &r : Facts.References())
            if (r.Reach == ReachIndexed)
                anchors.push_back(r.Address);
        for (const TFlashSymbol &s : Image.Symbols)
            anchors.push_back(s.Address);
        std::sort(anchors.begin(), anchors.end());
        anchors.erase(std::unique(anchors.begin(), anchors.end()), anchors.end());
        qint64 n = 0, starts = 0;
        for (const quint64 a : anchors) {
            const std::optional<QByteArrayView> b = Image.BytesAt(a, 1);
            if (!b || !InData(a, a + 1))
                continue;
            ++starts;
            n += IsLength(uchar(b->front()));
        }
        FAnchorBits = std::log2(double(std::max<qint64>(1, n)));
        FApartBits = std::log2(double(std::max<qint64>(1, starts)));
    }

    TFirmwareSearch Decide(const TReadingPool &Pool)
    {
        std::vector<TWeighed> all;
        all.reserve(Pool.Readings().size());
        size_t k = 0;
        for (const TReading &r : Pool.Readings()) {
            if ((k++ & 0xFFF) == 0)
                FFacts.CheckCancel();
            all.push_back(Weigh(r));
        }
        std::sort(all.begin(), all.end(), [](const TWeighed &a, const TWeighed &b) {
            if (a.Proved != b.Proved)
                return a.Proved;
            if (a.Structural != b.Structural)
                return a.Structural;
            if (a.Bits != b.Bits)
                return a.Bits > b.Bits;
            return a.R.Lengths != b.R.Lengths ? a.R.Lengths < b.R.Lengths : a.R.Steps < b.R.Steps;
        });
        return FOptions.At ? DecideAt(all) : DecideFree(all, Pool.Crowded());
    }

private:
    bool InData(quint64 From, quint64 To) const { return FFacts.InProgramData(From, To); }

    const TFlashSymbol *SymbolAt(quint64 A, quint64 Size, size_t *Index = nullptr) const
    {
        const auto &s = FImage.Symbols;
        auto it = std::lower_bound(s.begin(), s.end(), std::pair(A, Size), [](const TFlashSymbol &x, std::pair<quint64, quint64> k) {
            return x.Address != k.first ? x.Address < k.first : x.Size < k.second;
        });
        if (it == s.end() || it->Address != A || it->Size != Size)
            return nullptr;
        if (Index)
            *Index = size_t(it - s.begin());
        return &*it;
    }

    bool SymbolStartsInside(quint64 From, quint64 To) const
    {
        const auto &s = FImage.Symbols;
        const auto it = std::upper_bound(s.begin(), s.end(), From,
                                         [](quint64 a, const TFlashSymbol &x) { return a < x.Address; });
        return it != s.end() && it->Address < To;
    }

    TEdge Start(quint64 A, quint64 Size, const std::vector<size_t> &Named) const
    {
        size_t index = 0;
        TEdge e = TEdge::None;
        if (SymbolAt(A, Size, &index)) {
            e = TEdge::Symbol;
            // Another object of the same place and size may carry the name.
            for (const size_t n : Named)
                if (FImage.Symbols[n].Address == A && FImage.Symbols[n].Size == Size)
                    e = TEdge::Named;
        }
        if (e == TEdge::None) {
            const TReach reach = FFacts.ReachAt(A);
            e = reach == ReachIndexed ? TEdge::Read
                : reach == ReachOnce  ? TEdge::Once
                : reach == ReachLoaded ? TEdge::Loaded
                                       : TEdge::None;
        }
        if (e < TEdge::At && (FOptions.At == A || FOptions.AtSteps == A))
            e = TEdge::At;
        return e;
    }

    // What bounds an array that ends at End: an object of its own place and
    // size, its partner right after it, or a bound after zero padding.
    TEdge End(quint64 Begin, quint64 End, quint64 Partner) const
    {
        if (SymbolAt(Begin, End - Begin))
            return TEdge::Symbol;
        const quint64 next = AlignUp(End, FFacts.Alignment);
        if (!ZeroPadding(FImage, End, next))
            return TEdge::None;
        if (next == Partner)
            return TEdge::Adjacent;
        if (FFacts.IsBound(next, true))
            return TEdge::Bound;
        // The linker pads the data to a word before the start-up code.
        if (FFacts.DataEnd && End + 1 == *FFacts.DataEnd && ZeroPadding(FImage, End, End + 1))
            return TEdge::Bound;
        return FFacts.IsBound(next) ? TEdge::LoadedBound : TEdge::None;
    }

    // Inside a long run of erased (0xFF) or zeroed bytes, across A.
    bool InFill(quint64 A) const
    {
        if (A == 0)
            return false;
        const std::optional<QByteArrayView> pair = FImage.BytesAt(A - 1, 2);
        if (!pair || (*pair)[0] != (*pair)[1] || (uchar((*pair)[0]) != 0xFF && (*pair)[0] != 0))
            return false;
        const char v = (*pair)[0];
        const int need = uchar(v) == 0xFF ? ErasedRun : ZeroRun;
        const TFlashSegment *seg = FImage.SegmentAt(A);
        const quint64 at = A - seg->Address;
        quint64 from = at - 1, to = at + 1;
        while (from > 0 && to - from < quint64(need) && seg->Bytes[qsizetype(from - 1)] == v)
            --from;
        while (to < quint64(seg->Bytes.size()) && to - from < quint64(need) && seg->Bytes[qsizetype(to)] == v)
            ++to;
        return to - from >= quint64(need);
    }

    bool OneFillValue(const TReading &R) const
    {
        const QByteArrayView steps = *FImage.BytesAt(R.Steps, quint64(R.StepCount));
        const char v = steps.front();
        return R.StepCount >= 8 && (uchar(v) == 0xFF || v == 0)
               && std::all_of(steps.begin(), steps.end(), [v](char c) { return c == v; });
    }

    // A length byte is one of 99 values; one that repeats the length before
    // it, as data tables do, tells half as much.
    double LengthBits(const TReading &R) const
    {
        const QByteArrayView lengths = *FImage.BytesAt(R.Lengths, quint64(R.Count));
        double bits = 0;
        for (qsizetype k = 0; k < lengths.size(); ++k)
            bits += k > 0 && lengths[k] == lengths[k - 1] ? 0.5 : 1.0;
        return bits;
    }

    // The steps' size meets a bound: a sum of that size is one of about
    // 4 S values, and where bounds lie close together, one of them falls
    // on it by accident as often as they lie. The bound that checks a set
    // of steps right before its lengths is the code's read of the steps.
    double SumBits(const TReading &R, TEdge StepsEnd) const
    {
        const double sum = std::log2(double(R.StepCount)) + 2;
        switch (StepsEnd) {
        case TEdge::Symbol:
            return sum;
        case TEdge::Adjacent:
            return std::min(sum, -std::log2(FFacts.StrongNear(R.Steps)));
        case TEdge::Bound:
            return std::min(sum, -std::log2(FFacts.StrongNear(AlignUp(R.StepsEnd(), FFacts.Alignment))));
        default:
            return 0;
        }
    }

    TWeighed Weigh(const TReading &R) const
    {
        TWeighed w;
        w.R = R;
        const TEdge ls = Start(R.Lengths, quint64(R.Count), FFacts.NamedLengths);
        const TEdge ss = Start(R.Steps, quint64(R.StepCount), FFacts.NamedSteps);
        const TEdge le = End(R.Lengths, R.LengthsEnd(), R.Steps);
        // The steps' end checks the sum of the lengths: only a bound as
        // sure as the code's reads counts there.
        TEdge se = End(R.Steps, R.StepsEnd(), R.Lengths);
        if (se == TEdge::LoadedBound)
            se = TEdge::None;
        const bool adjacent = le == TEdge::Adjacent || se == TEdge::Adjacent;
        w.Ends = (le != TEdge::None) + (se != TEdge::None);
        const bool counted = FFacts.Cpu == TCpu::Avr && R.Count >= 3
                             && (FFacts.Compared[size_t(R.Count)] || FFacts.Compared[size_t(R.Count - 1)]);
        const double states = std::clamp(FValues.Bits(R.Steps, quint64(R.StepCount)), 0.0, MaxStateBits);
        w.Bits = LengthBits(R) + SumBits(R, se) + (le != TEdge::None ? 2 : 0) + (adjacent ? 1 : 0) + (counted ? 1 : 0)
                 + states - FAnchorBits - (adjacent || se == TEdge::Symbol ? 0 : FApartBits);
        w.Named = ls == TEdge::Named && ss == TEdge::Named;
        w.Erased = InFill(R.Steps) || InFill(R.StepsEnd()) || OneFillValue(R);

        // Where the code reads data every few bytes (the AVR's program-memory
        // data in its first 64 KB), one bound is no proof: both ends must be
        // bounded. Elsewhere references are few, and arrays that follow
        // each other are bounded by that.
        const bool dense = FFacts.Cpu == TCpu::Avr && std::min(R.Lengths, R.Steps) < 0x10000;
        const bool bounded = (le != TEdge::None && se != TEdge::None) || (adjacent && !dense);
        const bool inside = (FFacts.Cpu == TCpu::Avr
                             && FFacts.ReadBetween(R.Lengths, R.LengthsEnd()) + FFacts.ReadBetween(R.Steps, R.StepsEnd()) > 0)
                            || SymbolStartsInside(R.Lengths, R.LengthsEnd()) || SymbolStartsInside(R.Steps, R.StepsEnd());
        const bool outside = !InData(R.Lengths, R.LengthsEnd()) || !InData(R.Steps, R.StepsEnd());
        if (w.Erased)
            w.Doubt = Str::DoubtErased;
        else if (w.Named)
            w.Proved = true;
        else if (!Strong(ls) || !Strong(ss))
            w.Doubt = ls == TEdge::Once || ss == TEdge::Once       ? Str::DoubtReadOnce
                      : ls == TEdge::Loaded || ss == TEdge::Loaded ? Str::DoubtOnlyLoaded
                                                                   : Str::DoubtNotRead;
        else if (!bounded)
            w.Doubt = Str::DoubtUnbounded;
        else if (inside)
            w.Doubt = Str::DoubtInside;
        else if (outside)
            w.Doubt = Str::DoubtOutside;
        else if (w.Bits < ProofBits)
            w.Doubt = Str::DoubtSmall;
        else
            w.Proved = true;
        w.Structural = w.Proved || w.Doubt == Str::DoubtSmall;
        w.Listable = !w.Erased && !outside && (w.Proved || ls != TEdge::None || ss != TEdge::None || states >= ListedStateBits);
        return w;
    }

    bool SameContents(const TReading &A, const TReading &B) const
    {
        return A.Count == B.Count && A.StepCount == B.StepCount
               && *FImage.BytesAt(A.Lengths, quint64(A.Count)) == *FImage.BytesAt(B.Lengths, quint64(B.Count))
               && *FImage.BytesAt(A.Steps, quint64(A.StepCount)) == *FImage.BytesAt(B.Steps, quint64(B.StepCount));
    }

    static bool Overlap(const TReading &A, const TReading &B)
    {
        const auto meet = [](quint64 a0, quint64 a1, quint64 b0, quint64 b1) { return a0 < b1 && b0 < a1; };
        return meet(A.Lengths, A.LengthsEnd(), B.Lengths, B.LengthsEnd()) || meet(A.Lengths, A.LengthsEnd(), B.Steps, B.StepsEnd())
               || meet(A.Steps, A.StepsEnd(), B.Lengths, B.LengthsEnd()) || meet(A.Steps, A.StepsEnd(), B.Steps, B.StepsEnd());
    }

    TFirmwareCandidate Candidate(const TWeighed &W) const
    {
        TFirmwareCandidate c;
        c.LengthsAddress = W.R.Lengths;
        c.StepsAddress = W.R.Steps;
        c.Lengths = FImage.BytesAt(W.R.Lengths, quint64(W.R.Count))->toByteArray();
        c.Steps = FImage.BytesAt(W.R.Steps, quint64(W.R.StepCount))->toByteArray();
        c.Proved = W.Proved;
        c.Doubt = W.Doubt;
        return c;
    }

    // The list: the given readings first, then the others that show
    // something, best first: those that fall short of a proof only by
    // weight up to half the room, then the others; capped, the rest counted.
    void List(TFirmwareSearch &Search, const std::vector<TWeighed> &First, const std::vector<TWeighed> &Rest) const
    {
        std::vector<const TWeighed *> near, other;
        for (const TWeighed &w : Rest)
            if (w.Listable)
                (w.Structural ? near : other).push_back(&w);
        std::vector<const TWeighed *> order;
        for (const TWeighed &w : First)
            order.push_back(&w);
        const qsizetype room = std::max<qsizetype>(0, FOptions.MaxListed - qsizetype(order.size()));
        const qsizetype nearFirst =
            std::min(qsizetype(near.size()), std::max(room / 2, room - qsizetype(other.size())));
        order.insert(order.end(), near.begin(), near.begin() + nearFirst);
        order.insert(order.end(), other.begin(), other.end());
        order.insert(order.end(), near.begin() + nearFirst, near.end());
        for (const TWeighed *w : order) {
            if (int(Search.Candidates.size()) < FOptions.MaxListed)
                Search.Candidates.push_back(Candidate(*w));
            else
                ++Search.Unlisted;
        }
    }

    TFirmwareSearch SetOf(const TWeighed &W) const
    {
        TFirmwareSearch s;
        s.Result = TFirmwareFound::Set;
        s.Candidates.push_back(Candidate(W));
        s.Candidates.front().Doubt.clear();
        return s;
    }

    TFirmwareSearch DecideFree(std::vector<TWeighed> &All, bool Crowded) const
    {
        TFirmwareSearch search;
        if (All.empty() || !All.front().Proved) {
            search.Why = Crowded ? Str::FirmwareCrowded : Str::FirmwareNoArrays;
            List(search, {}, All);
            if (!search.Candidates.empty() && !Crowded)
                search.Why = Str::FirmwareNotProved;
            return search;
        }
        const TWeighed &best = All.front();
        std::vector<TWeighed> rivals, rest;
        for (size_t k = 1; k < All.size(); ++k) {
            TWeighed w = All[k];
            const bool overlapping = Overlap(w.R, best.R);
            const bool rival = !(best.Named && !w.Named) && !SameContents(w.R, best.R)
                               && ((w.Proved && !overlapping)
                                   || (overlapping && w.Structural && w.Ends >= best.Ends
                                       && w.Bits >= best.Bits - RivalMargin));
            if (rival) {
                w.Doubt = overlapping ? Str::DoubtOverlap : Str::DoubtRival;
                rivals.push_back(std::move(w));
            } else {
                rest.push_back(std::move(w));
            }
        }
        if (rivals.empty() && !Crowded)
            return SetOf(best);
        TWeighed first = best;
        first.Doubt = Crowded ? Str::FirmwareCrowded
                              : (Overlap(rivals.front().R, best.R) ? Str::DoubtOverlap : Str::DoubtRival);
        search.Result = TFirmwareFound::Ambiguous;
        search.Why = Crowded ? Str::FirmwareCrowded : QString();
        rivals.insert(rivals.begin(), first);
        List(search, rivals, {});
        return search;
    }

    TFirmwareSearch DecideAt(std::vector<TWeighed> &All) const
    {
        const quint64 at = *FOptions.At;
        const std::optional<quint64> steps = FOptions.AtSteps;
        std::vector<TWeighed> there;
        for (const TWeighed &w : All)
            if (steps ? w.R.Lengths == at && w.R.Steps == *steps : w.R.Lengths == at || w.R.Steps == at)
                there.push_back(w);
        TFirmwareSearch search;
        search.Why = Format(Str::FirmwareNothingAt, {Hex(at)});
        std::stable_partition(there.begin(), there.end(), [](const TWeighed &w) { return !w.Erased; });
        std::stable_sort(there.begin(), there.end(), [](const TWeighed &a, const TWeighed &b) {
            if (a.Erased != b.Erased)
                return !a.Erased;
            if (a.Named != b.Named)
                return a.Named;
            return a.Structural != b.Structural ? a.Structural : a.Bits > b.Bits;
        });
        if (there.empty())
            return search;
        if (there.front().Erased) {
            List(search, there, {});
            return search;
        }
        const TWeighed &best = there.front();
        std::vector<TWeighed> tied{best};
        for (size_t k = 1; k < there.size(); ++k)
            if (!there[k].Erased && !SameContents(there[k].R, best.R) && !(best.Named && !there[k].Named)
                && !(best.Structural && !there[k].Structural) && there[k].Bits >= best.Bits - RivalMargin)
                tied.push_back(there[k]);
        if (tied.size() == 1)
            return SetOf(best);
        for (TWeighed &w : tied)
            w.Doubt = Str::DoubtSameAddress;
        search.Result = TFirmwareFound::Ambiguous;
        search.Why = Format(Str::FirmwareTiedAt, {Hex(at)});
        List(search, tied, {});
        return search;
    }

    const TFlashImage &FImage;
    const TFirmwareFacts &FFacts;
    const TStepValues &FValues;
    const TFirmwareOptions &FOptions;
    // What it takes to pick a set's lengths among the array starts that
    // hold a length, and its steps among all, when they lie apart.
    double FAnchorBits = 0;
    double FApartBits = 0;
};

} // namespace

TFirmwareSearch Judge(const TFlashImage &Image, const TFirmwareFacts &Facts, const TReadingPool &Pool,
                      const TStepValues &Values, const TFirmwareOptions &Options)
{
    return TJudge(Image, Facts, Values, Options).Decide(Pool);
}

} // namespace firmware
