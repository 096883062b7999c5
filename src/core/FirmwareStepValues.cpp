// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's step values. The channel cycle makes a step byte from the
// three states, so a set as the editor makes it holds mostly the 81
// values with every inactive channel's direction bit clear; a channel
// cycled back to "==" keeps its direction bit, so edited sets hold others
// too. The share of state bytes is one piece of evidence (the judge's),
// never a requirement; here it also proposes readings of such steps next
// to a run of lengths, so that a set the code does not show can still be
// listed (and picked with --at). Zero, all channels "==", is a state but
// also what most data is full of: it counts neither way. States are
// counted through a bit a byte and a running count a 64-byte block: any
// range in constant time.

#include "FirmwareEvidence.h"

#include <array>
#include <bit>

namespace firmware {

namespace {

// What the steps must show to be proposed, in the judge's bits; fewer
// steps, or a single length, never show enough to be worth a line.
constexpr double ProposedStateBits = 8;
constexpr int ProposedSteps = 8;
constexpr quint64 ProposedRun = 2;

} // namespace

// What each byte value is: a state other than zero (1), zero (2), neither.
constexpr std::array<uchar, 256> ByteKinds = [] {
    std::array<uchar, 256> k{};
    for (int b = 0; b < 256; ++b)
        k[size_t(b)] = b == 0 ? 2 : IsStateByte(uchar(b)) ? 1 : 0;
    return k;
}();

TStepValues::TStepValues(const TFlashImage &Image)
{
    for (const TFlashSegment &seg : Image.Segments) {
        const size_t n = size_t(seg.Bytes.size());
        const uchar *b = reinterpret_cast<const uchar *>(seg.Bytes.constData());
        TIndex index{seg.Address, {}, {}};
        for (TCounts *c : {&index.States, &index.Zeros}) {
            c->Bits.assign(n / 64 + 1, 0);
            c->Before.assign(n / 64 + 2, 0);
        }
        for (size_t block = 0; block * 64 < n; ++block) {
            quint64 states = 0, zeros = 0;
            for (size_t k = 0; k < 64 && block * 64 + k < n; ++k) {
                const uchar kind = ByteKinds[b[block * 64 + k]];
                states |= quint64(kind & 1) << k;
                zeros |= quint64(kind >> 1) << k;
            }
            index.States.Bits[block] = states;
            index.Zeros.Bits[block] = zeros;
        }
        for (TCounts *c : {&index.States, &index.Zeros})
            for (size_t k = 0; k < c->Bits.size(); ++k)
                c->Before[k + 1] = c->Before[k] + quint32(std::popcount(c->Bits[k]));
        FSegments.push_back(std::move(index));
    }
}

qint64 TStepValues::TCounts::Between(quint64 From, quint64 To) const
{
    const auto before = [&](quint64 Offset) {
        const size_t block = size_t(Offset / 64);
        const quint64 mask = (quint64(1) << (Offset % 64)) - 1;
        return qint64(Before[block]) + std::popcount(Bits[block] & mask);
    };
    return before(To) - before(From);
}

double TStepValues::Bits(quint64 Address, quint64 Size) const
{
    for (const TIndex &index : FSegments) {
        if (Address < index.Address || Address - index.Address >= quint64(index.States.Bits.size()) * 64)
            continue;
        const quint64 from = Address - index.Address;
        const qint64 states = index.States.Between(from, from + Size), zeros = index.Zeros.Between(from, from + Size);
        return StateBits(states, qint64(Size) - states - zeros);
    }
    return 0;
}

double StateBits(qint64 States, qint64 Others)
{
    // Against other data, where about a third of the bytes are states, a
    // state byte counts for, and any other byte against (edited sets hold
    // some), as the odds of each under either.
    return 1.3 * double(States) - 2.7 * double(Others);
}

void TStepValues::Propose(const TFlashImage &Image, const TFirmwareFacts &Facts, TReadingPool &Pool) const
{
    const quint64 align = quint64(Facts.Alignment);
    for (const TFlashSegment &seg : Image.Segments) {
        const uchar *b = reinterpret_cast<const uchar *>(seg.Bytes.constData());
        const quint64 size = quint64(seg.Bytes.size());
        const auto propose = [&](quint64 L, int N, quint64 T) {
            int s = 0;
            for (int k = 0; k < N; ++k)
                s += b[L + quint64(k)];
            if (s < ProposedSteps || T + quint64(s) > size || Bits(seg.Address + T, quint64(s)) < ProposedStateBits)
                return;
            Pool.Add({seg.Address + L, N, seg.Address + T, s});
        };
        quint64 run = 0;
        for (quint64 at = 0; at <= size; ++at) {
            if ((at & 0xFFFFF) == 0)
                Facts.CheckCancel();
            if (at < size && IsLength(b[at])) {
                ++run;
                continue;
            }
            if (run >= ProposedRun) {
                const quint64 start = at - run, end = at;
                // The longest lengths that end the run, steps after them.
                const quint64 l = AlignUp(seg.Address + end - std::min<quint64>(run, MaxCount), int(align)) - seg.Address;
                const quint64 t = AlignUp(seg.Address + end, int(align)) - seg.Address;
                if (l < end && ZeroPadding(Image, seg.Address + end, seg.Address + t))
                    propose(l, int(end - l), t);
                // The longest lengths that start it, steps before them.
                if ((seg.Address + start) % align == 0) {
                    const int n = int(std::min<quint64>(run, MaxCount));
                    int s = 0;
                    for (int k = 0; k < n; ++k)
                        s += b[start + quint64(k)];
                    for (quint64 pad = 0; pad < align && start >= pad + quint64(s); ++pad) {
                        if (pad > 0 && b[start - pad] != 0)
                            break;
                        const quint64 tb = start - pad - quint64(s);
                        if ((seg.Address + tb) % align == 0 && s >= ProposedSteps
                            && Bits(seg.Address + tb, quint64(s)) >= ProposedStateBits)
                            Pool.Add({seg.Address + start, n, seg.Address + tb, s});
                    }
                }
            }
            run = 0;
        }
    }
}

} // namespace firmware
