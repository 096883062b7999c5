// SPDX-License-Identifier: GPL-2.0-or-later
// The AVR code gatherer. avr-gcc reaches program-memory data through the
// Z pointer (r31:r30): it loads an array's address with a pair of ldi
// (into Z, or into another pair it then copies to Z with movw), or, for
// an indexed read, adds the index and subtracts the negated address with
// subi/sbci; lpm (elpm with RAMPZ, the third byte, on the large parts)
// then reads the byte. An address read that way with an index, or with a
// pointer stepped through it, is where an array starts; one read once is
// a constant index into some table, anywhere inside it; one only loaded
// (a pointer handed to a function, or a RAM address that looks the same)
// may start anything. The immediates of cpi are kept too: a player
// compares its program number with MAX_PROG.

#include "FirmwareEvidence.h"

#include <array>

namespace firmware {

namespace {

// How far apart the two halves of an address may be loaded, and how far
// after them the read may come, in instructions.
constexpr qsizetype PairWindow = 8;
constexpr qsizetype ReadWindow = 16;
constexpr qsizetype StepWindow = 8;
constexpr int ZLow = 30;

bool IsProgramRead(quint32 W)
{
    // lpm, elpm (r0); lpm/elpm Rd, Z and Z+.
    return W == 0x95C8 || W == 0x95D8 || (W & 0xFE0C) == 0x9004;
}

// A return, a call or a far jump: the pointer is another function's
// business from there. (Branches and rjmp stay in the function, whose
// loop body often follows them.)
bool EndsFunction(quint32 W)
{
    return W == 0x9508 || W == 0x9518 || (W & 0xFE0C) == 0x940C || (W & 0xF000) == 0xD000 || W == 0x9409
           || W == 0x9509 || W == 0x9419 || W == 0x9519;
}

class TAvrScan {
public:
    TAvrScan(const QByteArray &Bytes, quint64 From, quint64 To, TFirmwareFacts &Facts)
        : FData(reinterpret_cast<const uchar *>(Bytes.constData())), FFrom(From / 2), FTo(To / 2), FFacts(Facts)
    {
        FLdi.fill({-1, 0});
        FSub.fill({-1, 0});
        FSbci.fill({-1, 0});
    }

    void Run()
    {
        for (qsizetype i = qsizetype(FFrom); i < qsizetype(FTo); ++i) {
            if ((i & 0xFFFF) == 0)
                FFacts.CheckCancel();
            const quint32 w = Word(i);
            const int d = 16 + int((w >> 4) & 0xF);
            const int k = int(((w >> 4) & 0xF0) | (w & 0xF));
            switch (w & 0xF000) {
            case 0xE000: // ldi
                FLdi[size_t(d - 16)] = {i, k};
                Loaded(i, d);
                break;
            case 0x5000: // subi
                FSub[size_t(d - 16)] = {i, k};
                break;
            case 0x4000: // sbci: the high byte of a subtracted address
                Subtracted(i, d, k);
                break;
            case 0x3000: // cpi
                FFacts.Compared.set(size_t(k));
                break;
            default:
                break;
            }
        }
    }

private:
    struct TLoad {
        qsizetype At;
        int Value;
    };

    quint32 Word(qsizetype I) const { return quint32(FData[2 * I]) | quint32(FData[2 * I + 1]) << 8; }

    const TLoad &Ldi(int Reg) const { return FLdi[size_t(Reg - 16)]; }

    // An ldi into Reg at I: it may complete an address in the pair it
    // belongs to, or add the third byte of a far address to the pair below.
    void Loaded(qsizetype I, int Reg)
    {
        const int low = Reg & ~1;
        const TLoad &lo = Ldi(low), &hi = Ldi(low + 1);
        if (lo.At >= 0 && hi.At >= 0 && std::abs(lo.At - hi.At) <= PairWindow) {
            const quint64 address = quint64(hi.Value) << 8 | quint64(lo.Value);
            FFacts.AddReference(address, ReadsThrough(I, low, false));
            // The third byte loaded just before.
            if (low + 2 < 32 && Ldi(low + 2).At >= 0 && I - Ldi(low + 2).At <= PairWindow)
                Far(I, low, address, Ldi(low + 2).Value);
        }
        if (Reg == low && low >= 18) {
            const TLoad &plo = Ldi(low - 2), &phi = Ldi(low - 1);
            if (plo.At >= 0 && phi.At >= 0 && I - std::min(plo.At, phi.At) <= PairWindow)
                Far(I, low - 2, quint64(phi.Value) << 8 | quint64(plo.Value), Ldi(Reg).Value);
        }
    }

    // A far address of the large parts: its third byte goes to RAMPZ.
    void Far(qsizetype I, int Low, quint64 Address, int Third)
    {
        if (Third > 0 && Third < 4)
            FFacts.AddReference(quint64(Third) << 16 | Address, ReadsThrough(I, Low, false));
    }

    // subi Low, lo8(-x); sbci Low + 1, hi8(-x) [; sbci Low + 2, hh8(-x)].
    void Subtracted(qsizetype I, int D, int K)
    {
        FSbci[size_t(D - 16)] = {I, K};
        if ((D & 1) == 1) {
            const TLoad &lo = FSub[size_t(D - 1 - 16)];
            if (lo.At == I - 1) {
                const quint64 negated = quint64(K) << 8 | quint64(lo.Value);
                FFacts.AddReference((0x10000 - negated) & 0xFFFF, ReadsThrough(I, D - 1, true));
            }
        } else if (D >= 18) {
            const TLoad &lo = FSub[size_t(D - 2 - 16)], &mid = FSbci[size_t(D - 1 - 16)];
            if (lo.At == I - 2 && mid.At == I - 1) {
                const quint64 negated = quint64(K) << 16 | quint64(mid.Value) << 8 | quint64(lo.Value);
                const quint64 address = (0x1000000 - negated) & 0xFFFFFF;
                if (address >= 0x10000)
                    FFacts.AddReference(address, ReadsThrough(I, D - 2, true));
            }
        }
    }

    // How the code goes on with an address loaded into the pair Low,
    // Low + 1 at I: reads program memory through it (lpm or elpm, once the
    // pair is Z or is copied there) as an array, stepping or indexing the
    // pointer (Indexed: the address came with its index already); reads
    // one byte there (a constant index into some table); or neither.
    TReach ReadsThrough(qsizetype I, int Low, bool Indexed) const
    {
        int reg = Low;
        bool read = false, moved = Indexed;
        qsizetype last = I + ReadWindow;
        for (qsizetype j = I + 1; j < qsizetype(FTo) && j <= last; ++j) {
            const quint32 w = Word(j);
            if (reg == ZLow && IsProgramRead(w)) {
                if (moved || IsPostIncrement(w))
                    return ReachIndexed;
                // A loop steps the pointer after the read.
                if (!read)
                    last = std::max(last, j + StepWindow);
                read = true;
                continue;
            }
            if (w == (0x01F0 | quint32(reg / 2))) { // movw r31:r30, the pair
                reg = ZLow;
                continue;
            }
            if (Moves(w, reg)) {
                if (read)
                    return ReachIndexed;
                moved = true;
                continue;
            }
            const bool loadsZ = (w & 0xF000) == 0xE000 && ((w >> 4) & 0xE) == 0xE; // ldi r30 or r31
            const bool copiesToZ = (w & 0xFFF0) == 0x01F0;
            if ((reg == ZLow && (loadsZ || copiesToZ)) || EndsFunction(w))
                break;
        }
        return read ? ReachOnce : ReachLoaded;
    }

    // lpm or elpm Rd, Z+.
    static bool IsPostIncrement(quint32 W) { return (W & 0xFE0D) == 0x9005; }

    // Adds to or steps the pointer in the pair Low, Low + 1: add/adc, adiw/sbiw, subi/sbci.
    static bool Moves(quint32 W, int Low)
    {
        const int d5 = int((W >> 4) & 0x1F), d4 = 16 + int((W >> 4) & 0xF);
        if ((W & 0xFC00) == 0x0C00)
            return d5 == Low;
        if ((W & 0xFC00) == 0x1C00)
            return d5 == Low + 1;
        if ((W & 0xFE00) == 0x9600)
            return 24 + 2 * int((W >> 4) & 3) == Low;
        if ((W & 0xF000) == 0x5000)
            return d4 == Low;
        if ((W & 0xF000) == 0x4000)
            return d4 == Low + 1;
        return false;
    }

    const uchar *FData;
    quint64 FFrom, FTo;
    TFirmwareFacts &FFacts;
    std::array<TLoad, 16> FLdi;
    std::array<TLoad, 16> FSub;
    std::array<TLoad, 16> FSbci;
};

} // namespace

void GatherAvrCode(const TFlashImage &Image, TFirmwareFacts &Facts)
{
    if (Facts.Cpu != TCpu::Avr)
        return;
    if (Facts.CodeStart && Facts.CodeEnd) {
        // The program's own code, not a bootloader's after erased flash.
        const TFlashSegment &s = Image.Segments.front();
        TAvrScan(s.Bytes, *Facts.CodeStart, *Facts.CodeEnd, Facts).Run();
        return;
    }
    for (const TFlashSegment &s : Image.Segments)
        if (s.Address % 2 == 0)
            TAvrScan(s.Bytes, 0, quint64(s.Bytes.size()) & ~quint64(1), Facts).Run();
}

} // namespace firmware
