// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the finder's gatherers learn about a firmware (references the code
// makes, the layout its toolchain left, its symbols) and the readings of
// the two arrays they propose; the judge (FirmwareJudge.h) weighs them.

#include "FirmwareFinder.h"
#include "FlashImage.h"

#include <QtGlobal>

#include <atomic>
#include <bitset>
#include <optional>
#include <unordered_set>
#include <vector>

namespace firmware {

constexpr int MaxCount = 99; // programs in a set, steps in a program
constexpr quint64 MaxSteps = quint64(MaxCount) * MaxCount;

inline bool IsLength(uchar B)
{
    return B >= 1 && B <= MaxCount;
}

// One way to read the two arrays: Count lengths at Lengths, StepCount
// (their sum) step bytes at Steps.
struct TReading {
    quint64 Lengths = 0;
    int Count = 0;
    quint64 Steps = 0;
    int StepCount = 0;
    quint64 LengthsEnd() const { return Lengths + quint64(Count); }
    quint64 StepsEnd() const { return Steps + quint64(StepCount); }
    bool operator==(const TReading &) const = default;
};

struct TReadingHash {
    size_t operator()(const TReading &R) const
    {
        return std::hash<quint64>()(R.Lengths * 0x9E3779B97F4A7C15ull ^ R.Steps * 31 ^ quint64(R.Count));
    }
};

enum class TCpu { Unknown, Avr, Wide32 };

// How the code reaches an address: the address is only loaded into
// registers; one byte is read there; or an array is read from there, by
// an index or a pointer stepped along (on a 32-bit target: the address
// is a literal pool's word, which is all that can be told).
enum TReach : uint8_t { ReachNone = 0, ReachLoaded = 1, ReachOnce = 2, ReachIndexed = 3 };

// Thrown out of the search when its cancel flag is raised.
struct TCancelled {};

struct TFirmwareFacts {
    explicit TFirmwareFacts(const std::atomic_bool *Cancel) : FCancel(Cancel) {}

    TCpu Cpu = TCpu::Unknown;
    // Arrays start at multiples of it; a compiler pads before one with zeros.
    int Alignment = 1;
    // The AVR's program-memory data: from the end of the vector table to
    // the start-up code (DataEnd; an object may end one zero byte before).
    std::optional<quint64> DataStart, DataEnd;
    // Where the code the references were read from lies.
    std::optional<quint64> CodeStart, CodeEnd;
    // Immediates the code compares with (the AVR's cpi).
    std::bitset<256> Compared;
    // Symbols (indices into the image's) named as the generator names the arrays.
    std::vector<size_t> NamedLengths, NamedSteps;

    // Whether [From, To) lies where the toolchain puts data the code reads:
    // on the AVR, its program-memory data (where known), or beyond the first
    // 64 KB, where far data goes after the code on purpose.
    bool InProgramData(quint64 From, quint64 To) const
    {
        return !DataStart || From >= 0x10000 || (From >= *DataStart && To <= *CodeStart);
    }

    void AddReference(quint64 Address, TReach Reach) { FRefs.push_back({Address, Reach}); }
    // Sorts and joins the references (each address once, its strongest
    // reach), and makes the boundaries: read references, symbol edges and
    // the data's end. Called once the gatherers have all run.
    void Settle(const TFlashImage &Image);

    TReach ReachAt(quint64 Address) const;
    // Array reads' references strictly between From and To.
    qint64 ReadBetween(quint64 From, quint64 To) const;
    // Whether an object starts (or the data ends) at Address: as the code
    // reads it, a symbol, the data's end (Strong), or also where the code
    // only loads a pointer.
    bool IsBound(quint64 Address, bool Strong = false) const;
    // How many strong bounds a byte there are around Address: the chance
    // that a bound falls on it by accident.
    double StrongNear(quint64 Address) const;
    static constexpr quint64 NearBy = 64;
    // The first strong bounds after Address, at most Count of them, up to Limit.
    std::vector<quint64> StrongBoundsAfter(quint64 Address, int Count, quint64 Limit) const;
    struct TRef {
        quint64 Address;
        TReach Reach;
    };
    const std::vector<TRef> &References() const { return FRefs; }

    // Throws TCancelled when the caller asked to stop.
    void CheckCancel() const
    {
        if (FCancel && FCancel->load(std::memory_order_relaxed))
            throw TCancelled{};
    }

private:
    const std::atomic_bool *FCancel;
    std::vector<TRef> FRefs;
    std::vector<quint32> FReadBefore; // array reads' references before each of FRefs
    std::vector<quint64> FStrong;
    std::vector<quint64> FBounds;
};

// The readings proposed so far, each once; too many to weigh and the
// search is Crowded, which no set can be proved in.
class TReadingPool {
public:
    static constexpr size_t MaxReadings = 1u << 18;
    void Add(const TReading &R)
    {
        if (FReadings.size() >= MaxReadings) {
            if (!FReadings.count(R))
                FCrowded = true;
            return;
        }
        FReadings.insert(R);
    }
    bool Crowded() const { return FCrowded; }
    const std::unordered_set<TReading, TReadingHash> &Readings() const { return FReadings; }

private:
    std::unordered_set<TReading, TReadingHash> FReadings;
    bool FCrowded = false;
};

// A's address rounded up to the alignment.
inline quint64 AlignUp(quint64 A, int Alignment)
{
    const quint64 a = quint64(Alignment);
    return (A + a - 1) / a * a;
}

// Zero bytes only in [From, To) (padding), within one segment.
bool ZeroPadding(const TFlashImage &Image, quint64 From, quint64 To);

// The gatherers, each in a file of its own; they run in this order.
// The CPU, the alignment and, on the AVR, where program-memory data and code lie.
void GatherLayout(const TFlashImage &Image, TFirmwareFacts &Facts);
// The AVR code's references (addresses loaded into a pointer and read
// through it) and the immediates it compares with.
void GatherAvrCode(const TFlashImage &Image, TFirmwareFacts &Facts);
// A 32-bit target's literal words that hold addresses in its flash.
void GatherLiterals(const TFlashImage &Image, TFirmwareFacts &Facts);
// The symbols: the generator's array names, and pairs of objects whose
// sizes and contents fit.
void GatherSymbols(const TFlashImage &Image, TFirmwareFacts &Facts, TReadingPool &Pool);
// Readings around the referenced addresses (and the user's addresses).
void ProposeFromReferences(const TFlashImage &Image, const TFirmwareFacts &Facts, const TFirmwareOptions &Options,
                           TReadingPool &Pool);

// The editor's step values: which bytes are states of the three channel
// symbols, counted fast over any range; readings of such steps next to
// lengths, proposed for the list only.
class TStepValues {
public:
    explicit TStepValues(const TFlashImage &Image);
    // What the Size step bytes at Address (in one segment) tell, in bits.
    double Bits(quint64 Address, quint64 Size) const;
    void Propose(const TFlashImage &Image, const TFirmwareFacts &Facts, TReadingPool &Pool) const;

private:
    // Bytes that pass a test, counted over any range in constant time.
    struct TCounts {
        qint64 Between(quint64 From, quint64 To) const;
        std::vector<quint64> Bits;   // one bit a byte
        std::vector<quint32> Before; // set bits before each 64-byte block
    };
    struct TIndex {
        quint64 Address;
        TCounts States;
        TCounts Zeros;
    };
    std::vector<TIndex> FSegments;
};

// What States state bytes and Others (neither states nor zero) among steps
// tell, in bits: for a set of editor-made steps (positive), against one.
double StateBits(qint64 States, qint64 Others);

// A step byte with every inactive channel's direction bit clear, as the
// three states make it: 81 of the 256 values.
constexpr bool IsStateByte(uchar B)
{
    // A direction bit (low nibble) only where its channel is active (high nibble).
    return (B & 0x0F & ~(B >> 4)) == 0;
}

// The name a symbol's source gave the object: C++ names demangled to the
// last name of their scope (statics, namespaces), suffixes the compiler
// adds (".lto_priv.0", ".constprop.1", ".1234") left out.
QByteArrayView SourceName(QByteArrayView Symbol);

} // namespace firmware

namespace firmware {

// The judge: every reading in Pool weighed; the set, the candidates, or
// nothing, with the reason.
TFirmwareSearch Judge(const TFlashImage &Image, const TFirmwareFacts &Facts, const TReadingPool &Pool,
                      const TStepValues &Values, const TFirmwareOptions &Options);

} // namespace firmware
