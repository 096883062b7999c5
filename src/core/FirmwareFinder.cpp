// SPDX-License-Identifier: GPL-2.0-or-later
#include "FirmwareFinder.h"

#include "Ansi.h"
#include "Errors.h"
#include "FileNames.h"
#include "Format.h"
#include "ShownPath.h"
#include "Strings.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <map>

namespace {

constexpr int MaxCount = 99; // programs in a set, steps in a program
constexpr int MaxSizeMb = 64;
constexpr qint64 MaxSize = qint64(MaxSizeMb) * 1024 * 1024;
constexpr int KeptTies = 16;
// The sums of the last 99 length bytes, in a ring of a power of two.
constexpr size_t Ring = 128;
constexpr size_t RingMask = Ring - 1;

QString Hex(quint64 Value)
{
    return QStringLiteral("0x") + QString::number(Value, 16).toUpper();
}

bool IsLength(uchar B)
{
    return B >= 1 && B <= MaxCount;
}

// A step byte the channel cycle makes from the three states with every
// inactive channel's direction bit clear: 3^4 = 81 of the 256 values.
constexpr std::array<bool, 256> StateBytes = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b) {
        bool ok = true;
        for (int c = 1; c <= 4; ++c)
            if (!((b >> (8 - c)) & 1) && ((b >> (4 - c)) & 1))
                ok = false;
        t[size_t(b)] = ok;
    }
    return t;
}();

// How much a candidate tells, in hundredths of a bit: a length byte is one
// of 99 values, a step byte one of 81.
qint64 Evidence(qint64 N, qint64 S)
{
    return 137 * N + 166 * S;
}

// A candidate as offsets into one segment.
struct TSpan {
    qsizetype Lengths = 0;
    int N = 0;
    qsizetype Steps = 0;
    int S = 0;
};

// Keeps the most complete candidates: the best, and its equals.
class TBest {
public:
    explicit TBest(std::optional<quint64> At) : FAt(At) {}

    void Offer(const TFlashSegment &Seg, const TSpan &C)
    {
        if (FAt && Seg.Address + quint64(C.Lengths) != *FAt && Seg.Address + quint64(C.Steps) != *FAt)
            return;
        const qint64 key = Evidence(C.N, C.S);
        if (key < FKey)
            return;
        if (key > FKey) {
            FKey = key;
            FFound.clear();
            FTies = 0;
        }
        ++FTies;
        if (FFound.size() < KeptTies) {
            TFirmwareCandidate c;
            c.LengthsAddress = Seg.Address + quint64(C.Lengths);
            c.StepsAddress = Seg.Address + quint64(C.Steps);
            c.Lengths = Seg.Bytes.mid(C.Lengths, C.N);
            c.Steps = Seg.Bytes.mid(C.Steps, C.S);
            FFound.push_back(std::move(c));
        }
    }
    qint64 Key() const { return FKey; }
    const std::vector<TFirmwareCandidate> &Found() const { return FFound; }
    std::optional<quint64> At() const { return FAt; }

private:
    std::optional<quint64> FAt;
    qint64 FKey = -1;
    qint64 FTies = 0;
    std::vector<TFirmwareCandidate> FFound;
};

// The run of length bytes a scan has last met, in either direction, and
// the sums of its last N bytes: a ring keeps the running sum as it stood
// before each of the last 128 bytes taken.
class TLengthWindow {
public:
    // Takes the scan's next byte; false when it is no length and ends the run.
    bool Take(uchar B)
    {
        FRing[size_t(FTaken++) & RingMask] = FSum;
        if (!IsLength(B)) {
            FRun = 0;
            return false;
        }
        FSum += B;
        FRun = std::min(FRun + 1, MaxCount);
        return true;
    }
    int Run() const { return FRun; }
    // The sum of the last N bytes taken, N up to Run().
    quint32 Sum(int N) const { return FSum - FRing[size_t(FTaken - quint64(N)) & RingMask]; }

private:
    std::array<quint32, Ring> FRing{};
    quint32 FSum = 0;
    quint64 FTaken = 0;
    int FRun = 0;
};

// The shape search over one segment. Every position is looked at a bounded
// number of times: the runs of state bytes and of erased bytes are counted
// once from the end, the sums of the last 99 length bytes are kept in a
// ring, and the longest lengths array that fits before (or after) a
// position is found by halving over at most 99 sums. Of the candidates
// that share their inner edge, the longest holds all others, so only it
// is offered.
class TShapeScan {
public:
    TShapeScan(const TFlashSegment &Seg, int Alignment, TBest &Best)
        : FSeg(Seg), FData(reinterpret_cast<const uchar *>(Seg.Bytes.constData())), FSize(Seg.Bytes.size()),
          FAlign(std::bit_floor(unsigned(std::max(1, Alignment)))), FAlignMask(quint64(FAlign) - 1), FBest(Best)
    {
        // Runs from each position on, capped: no array is longer than 99 x 99.
        // FErasedRun counts one filler byte value repeated.
        FStepRun.assign(size_t(FSize) + 1, 0);
        FErasedRun.assign(size_t(FSize) + 1, 0);
        for (qsizetype i = FSize - 1; i >= 0; --i) {
            const uchar b = FData[i];
            FStepRun[size_t(i)] = StateBytes[b] ? uint16_t(std::min<int>(FStepRun[size_t(i) + 1] + 1, 0xFFFF)) : 0;
            // Filler: erased flash (0xFF) or zeros, one value throughout.
            const bool filler = b == 0xFF || b == 0x00;
            const bool same = i + 1 < FSize && FData[i + 1] == b;
            FErasedRun[size_t(i)] =
                filler ? uint16_t(same ? std::min<int>(FErasedRun[size_t(i) + 1] + 1, 0xFFFF) : 1) : 0;
        }
    }

    void Run()
    {
        LengthsFirst();
        StepsFirst();
    }

private:
    bool Zeros(qsizetype From, qsizetype To) const
    {
        for (qsizetype k = From; k < To; ++k)
            if (FData[k] != 0)
                return false;
        return true;
    }
    bool Aligned(qsizetype At) const { return ((FSeg.Address + quint64(At)) & FAlignMask) == 0; }
    // Steps [At, At + S) are all state bytes and not one filler value
    // throughout (erased flash, zeroed space).
    bool StepsFit(qsizetype At, int S) const
    {
        return At >= 0 && At <= FSize && FStepRun[size_t(At)] >= S && FErasedRun[size_t(At)] < S;
    }

    // Lengths end at E (their last byte E - 1), steps follow after padding.
    void LengthsFirst()
    {
        TLengthWindow lengths;
        for (qsizetype e = 1; e <= FSize; ++e) {
            if (!lengths.Take(FData[e - 1]))
                continue;
            const int run = lengths.Run();
            const auto windowSum = [&](int N) { return lengths.Sum(N); };
            std::optional<TSpan> plain = Longest(e, 0, run, windowSum);
            std::optional<TSpan> padded;
            if (FAlign > 1 && !Aligned(e)) {
                const qsizetype pad = qsizetype(FAlign) - qsizetype((FSeg.Address + quint64(e)) & FAlignMask);
                if (e + pad <= FSize && Zeros(e, e + pad))
                    padded = Longest(e, pad, run, windowSum);
            }
            // A compiler that pads before the second array aligned the first too.
            if (padded && (!plain || Aligned(padded->Lengths)))
                Offer(*padded, e, PadOf(*padded), windowSum);
            else if (plain)
                Offer(*plain, e, 0, windowSum);
        }
    }
    static qsizetype PadOf(const TSpan &C) { return C.Steps - (C.Lengths + C.N); }

    // The longest lengths array ending at E whose steps fit at E + Pad.
    template <class TSum> std::optional<TSpan> Longest(qsizetype E, qsizetype Pad, int Run, const TSum &WindowSum) const
    {
        const qsizetype at = E + Pad;
        const int room = at <= FSize ? FStepRun[size_t(at)] : 0;
        if (int(WindowSum(1)) > room)
            return std::nullopt;
        // The whole run fits more often than not: no halving then.
        int lo = int(WindowSum(Run)) <= room ? Run : 1, hi = Run; // WindowSum(lo) fits
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (int(WindowSum(mid)) <= room)
                lo = mid;
            else
                hi = mid - 1;
        }
        TSpan c{E - lo, lo, at, int(WindowSum(lo))};
        if (!StepsFit(c.Steps, c.S))
            return std::nullopt;
        return c;
    }

    template <class TSum> void Offer(const TSpan &C, qsizetype E, qsizetype Pad, const TSum &WindowSum)
    {
        FBest.Offer(FSeg, C);
        // A chosen address inside the lengths array names a smaller set that
        // the longest one holds.
        if (const auto at = FBest.At(); at && *at >= FSeg.Address + quint64(C.Lengths) + 1
                                        && *at < FSeg.Address + quint64(E)) {
            const int n = int(qsizetype(*at - FSeg.Address) < E ? E - qsizetype(*at - FSeg.Address) : 0);
            FBest.Offer(FSeg, {E - n, n, E + Pad, int(WindowSum(n))});
        }
    }

    // Lengths start at C, steps end before it after padding.
    void StepsFirst()
    {
        TLengthWindow lengths;
        for (qsizetype c = FSize - 1; c >= 0; --c) {
            if (!lengths.Take(FData[c]))
                continue;
            const int run = lengths.Run();
            const auto windowSum = [&](int N) { return lengths.Sum(N); };
            std::optional<TSpan> chosen;
            for (qsizetype pad = 0; pad < FAlign && c - pad >= 0; ++pad) {
                if (pad > 0 && (!Aligned(c) || FData[c - pad] != 0))
                    break;
                const std::optional<TSpan> cand = Before(c, pad, run, windowSum);
                if (!cand)
                    continue;
                if (!chosen || (FAlign > 1 && Aligned(cand->Steps) && !Aligned(chosen->Steps)))
                    chosen = cand;
            }
            if (!chosen)
                continue;
            FBest.Offer(FSeg, *chosen);
            if (const auto at = FBest.At(); at && *at != FSeg.Address + quint64(chosen->Lengths)) {
                // A smaller set whose steps start at the chosen address.
                for (int n = chosen->N - 1; n >= 1; --n) {
                    const qsizetype start = chosen->Steps + chosen->S - qsizetype(windowSum(n));
                    if (FSeg.Address + quint64(start) == *at)
                        FBest.Offer(FSeg, {c, n, start, int(windowSum(n))});
                }
            }
        }
    }

    // The longest lengths array starting at C whose steps end at C - Pad.
    template <class TSum> std::optional<TSpan> Before(qsizetype C, qsizetype Pad, int Run, const TSum &WindowSum) const
    {
        const qsizetype end = C - Pad;
        const auto fits = [&](int N) {
            const qsizetype start = end - qsizetype(WindowSum(N));
            return start >= 0 && FStepRun[size_t(start)] >= WindowSum(N);
        };
        if (!fits(1))
            return std::nullopt;
        int lo = fits(Run) ? Run : 1, hi = Run;
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (fits(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        const int s = int(WindowSum(lo));
        TSpan cand{C, lo, end - s, s};
        if (!StepsFit(cand.Steps, cand.S))
            return std::nullopt;
        return cand;
    }

    const TFlashSegment &FSeg;
    const uchar *FData;
    qsizetype FSize;
    int FAlign;
    quint64 FAlignMask;
    TBest &FBest;
    std::vector<uint16_t> FStepRun;
    std::vector<uint16_t> FErasedRun;
};

// The least evidence a shape must give in a search of Bytes bytes: the
// chance that random data forms one is then well under one in a thousand.
qint64 NeededEvidence(quint64 Bytes)
{
    return 100 * (qint64(std::bit_width(Bytes)) + 10);
}

std::optional<TFirmwareCandidate> SymbolCandidate(const TFlashImage &Image, const TFlashSymbol &L, const TFlashSymbol &T)
{
    if (L.Size < 1 || L.Size > MaxCount)
        return std::nullopt;
    const std::optional<QByteArray> lengths = Image.BytesAt(L.Address, L.Size);
    if (!lengths)
        return std::nullopt;
    quint64 sum = 0;
    for (const char b : *lengths) {
        if (!IsLength(uchar(b)))
            return std::nullopt;
        sum += uchar(b);
    }
    if (T.Size != sum)
        return std::nullopt;
    const std::optional<QByteArray> steps = Image.BytesAt(T.Address, T.Size);
    if (!steps)
        return std::nullopt;
    TFirmwareCandidate c;
    c.LengthsAddress = L.Address;
    c.StepsAddress = T.Address;
    c.Lengths = *lengths;
    c.Steps = *steps;
    c.BySymbols = true;
    return c;
}

bool MatchesAt(const TFirmwareCandidate &C, std::optional<quint64> At)
{
    return !At || C.LengthsAddress == *At || C.StepsAddress == *At;
}

// Two objects one right after the other, but for padding to the alignment.
bool Adjacent(quint64 FirstEnd, quint64 Second, int Alignment)
{
    return Second >= FirstEnd && Second - FirstEnd < quint64(std::max(1, Alignment));
}

std::optional<TFirmwareSearch> BySymbols(const TFlashImage &Image, std::optional<quint64> At)
{
    std::multimap<quint64, const TFlashSymbol *> bySize;
    for (const TFlashSymbol &s : Image.Symbols)
        bySize.emplace(s.Size, &s);
    // The generator's default names, whatever lies around them.
    const auto named = [&](const char *Name) -> const TFlashSymbol * {
        for (const TFlashSymbol &s : Image.Symbols)
            if (s.Name == Name)
                return &s;
        return nullptr;
    };
    const TFlashSymbol *defLengths = named("progLength"), *defSteps = named("progSteps");
    if (defLengths && defSteps) {
        if (auto c = SymbolCandidate(Image, *defLengths, *defSteps); c && MatchesAt(*c, At))
            return TFirmwareSearch{TFirmwareFound::Set, {*c}, {}};
    }
    std::vector<TFirmwareCandidate> found;
    qint64 bestKey = -1;
    for (const TFlashSymbol &l : Image.Symbols) {
        if (l.Size < 1 || l.Size > MaxCount)
            continue;
        const std::optional<QByteArray> lengths = Image.BytesAt(l.Address, l.Size);
        if (!lengths)
            continue;
        quint64 sum = 0;
        for (const char b : *lengths)
            sum += uchar(b);
        const auto [from, to] = bySize.equal_range(sum);
        for (auto it = from; it != to; ++it) {
            const TFlashSymbol &t = *it->second;
            if (&t == &l)
                continue;
            if (!Adjacent(l.Address + l.Size, t.Address, Image.Alignment)
                && !Adjacent(t.Address + t.Size, l.Address, Image.Alignment))
                continue;
            std::optional<TFirmwareCandidate> c = SymbolCandidate(Image, l, t);
            if (!c || !MatchesAt(*c, At))
                continue;
            const qint64 key = Evidence(c->Lengths.size(), c->Steps.size());
            if (key > bestKey) {
                bestKey = key;
                found.clear();
            }
            if (key == bestKey)
                found.push_back(std::move(*c));
        }
    }
    if (found.empty())
        return std::nullopt;
    const TFirmwareFound result = found.size() == 1 ? TFirmwareFound::Set : TFirmwareFound::Ambiguous;
    return TFirmwareSearch{result, std::move(found), {}};
}

} // namespace

TFirmwareSearch FindProgArrays(const TFlashImage &Image, std::optional<quint64> At)
{
    if (std::optional<TFirmwareSearch> bySymbols = BySymbols(Image, At))
        return std::move(*bySymbols);

    TBest best(At);
    quint64 total = 0;
    for (const TFlashSegment &seg : Image.Segments) {
        total += quint64(seg.Bytes.size());
        TShapeScan(seg, Image.Alignment, best).Run();
    }
    TFirmwareSearch search;
    if (best.Found().empty()) {
        search.Result = TFirmwareFound::NoSet;
        search.Why = At ? Format(Str::FirmwareNothingAt, {Hex(*At)}) : Str::FirmwareNoArrays;
        return search;
    }
    if (!At && best.Key() < NeededEvidence(total)) {
        search.Result = TFirmwareFound::NoSet;
        search.Why = Format(Str::FirmwareWeak, {CandidateText(best.Found().front())});
        search.Candidates = best.Found();
        return search;
    }
    search.Candidates = best.Found();
    search.Result = search.Candidates.size() == 1 ? TFirmwareFound::Set : TFirmwareFound::Ambiguous;
    return search;
}

TFirmwareSearch SearchFirmware(const QByteArray &Bytes, std::optional<quint64> At)
{
    TFirmwareSearch search;
    std::optional<TFlashImage> image = ReadFlashImage(Bytes, search.Why);
    if (!image) {
        search.Result = TFirmwareFound::Unreadable;
        return search;
    }
    return FindProgArrays(*image, At);
}

TFirmwareSearch SearchFirmwareFile(const QString &FileName, std::optional<quint64> At)
{
    const std::optional<QByteArray> data = ReadFileHead(FileName, MaxSize + 1);
    if (!data)
        throw EFileError(Format(Str::FileOpenError, {ShownPath(FileName)}));
    if (data->size() > MaxSize) {
        TFirmwareSearch search;
        search.Result = TFirmwareFound::Unreadable;
        search.Why = Format(Str::FirmwareTooLarge, {qint64(MaxSizeMb)});
        return search;
    }
    return SearchFirmware(*data, At);
}

QString CandidateText(const TFirmwareCandidate &Candidate)
{
    return Format(Str::FirmwareCandidate, {Hex(Candidate.LengthsAddress), Hex(Candidate.StepsAddress),
                                           qint64(Candidate.Lengths.size()), qint64(Candidate.Steps.size())});
}

QString FirmwareRefusal(const TFirmwareSearch &Search, const QString &FileName)
{
    const QString shown = ShownPath(FileName);
    switch (Search.Result) {
    case TFirmwareFound::Unreadable:
        return Format(Str::FirmwareError, {shown, Search.Why});
    case TFirmwareFound::Ambiguous: {
        QString text = Format(Str::FirmwareAmbiguous, {shown});
        for (const TFirmwareCandidate &c : Search.Candidates)
            text += QStringLiteral("\n  ") + CandidateText(c);
        return text;
    }
    case TFirmwareFound::NoSet:
    case TFirmwareFound::Set:
        break;
    }
    return Format(Str::FirmwareNoSet, {shown, Search.Why});
}

TImportedSet RecoveredSet(const TFirmwareCandidate &Candidate, const QString &FileName, const QDate &Today)
{
    TImportedSet set;
    qsizetype at = 0;
    for (qsizetype k = 0; k < Candidate.Lengths.size(); ++k) {
        const int n = uchar(Candidate.Lengths[k]);
        auto prog = std::make_unique<TProg>();
        prog->SetHint(NewProgHint(int(k) + 1));
        std::vector<uint8_t> steps(Candidate.Steps.begin() + at, Candidate.Steps.begin() + at + n);
        prog->SetStepBytes(std::move(steps));
        at += n;
        set.Progs.push_back(std::move(prog));
    }
    set.Header.SetNewDocument(int(set.Progs.size()), Today);
    const QByteArray comment = ToAnsi(Format(Str::FirmwareComment, {QFileInfo(FileName).fileName(),
                                                                    Hex(Candidate.LengthsAddress),
                                                                    Hex(Candidate.StepsAddress)}));
    if (comment.size() <= TProgSetHeader::CommentMax)
        set.Header.SetComment(comment);
    return set;
}

std::optional<quint64> ParseAddress(const QString &Text)
{
    bool ok = false;
    const QString t = Text.trimmed();
    const quint64 v = t.startsWith(u"0x", Qt::CaseInsensitive) ? t.mid(2).toULongLong(&ok, 16) : t.toULongLong(&ok, 10);
    if (!ok || t.isEmpty() || t.startsWith(u'+') || t.startsWith(u'-') || t.mid(2).startsWith(u'+'))
        return std::nullopt;
    return v;
}
