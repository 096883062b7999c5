// SPDX-License-Identifier: GPL-2.0-or-later
// The layout gatherer: which CPU the code is for and what its toolchain
// made of the flash. An ELF file names its machine; other forms are AVR
// code when they start with the AVR's vector table (a jump per interrupt).
// There, avr-gcc's linker puts program-memory data right after the vector
// table (and its switch tables and trampolines), then the constructor
// table and the start-up code the reset vector jumps to: the data lies
// between, byte arrays packed without padding. A 32-bit target aligns its
// arrays to a word.

#include "FirmwareEvidence.h"

namespace firmware {

namespace {

constexpr int MinVectors = 8;
// The erased flash (0xFF) after a program: a run this long ends its code.
constexpr int ErasedRun = 64;
constexpr int MaxConstructors = 64;

quint32 Word16(const QByteArray &Bytes, qsizetype At)
{
    return quint32(uchar(Bytes[At])) | quint32(uchar(Bytes[At + 1])) << 8;
}

struct TVectors {
    quint64 End = 0;   // the first byte after the table
    quint64 Reset = 0; // where the reset vector jumps
};

// jmp k: 1001 010k kkkk 110k, then 16 bits of k (a word address).
bool IsJmp(quint32 W)
{
    return (W & 0xFE0E) == 0x940C;
}

// rjmp k: 1100 kkkk kkkk kkkk, k a signed word offset.
bool IsRjmp(quint32 W)
{
    return (W & 0xF000) == 0xC000;
}

std::optional<TVectors> AvrVectors(const TFlashImage &Image)
{
    if (Image.Segments.empty() || Image.Segments.front().Address != 0)
        return std::nullopt;
    const QByteArray &b = Image.Segments.front().Bytes;
    TVectors v;
    int n = 0;
    if (b.size() >= 4 && IsJmp(Word16(b, 0))) {
        while (qsizetype(4 * n + 4) <= b.size() && IsJmp(Word16(b, 4 * n)))
            ++n;
        const quint32 w = Word16(b, 0);
        v.Reset = ((quint64((w >> 4) & 0x1F) << 17) | (quint64(w & 1) << 16) | Word16(b, 2)) * 2;
        v.End = quint64(4 * n);
    } else if (b.size() >= 2 && IsRjmp(Word16(b, 0))) {
        while (qsizetype(2 * n + 2) <= b.size() && IsRjmp(Word16(b, 2 * n)))
            ++n;
        const int k = int(Word16(b, 0) & 0xFFF);
        v.Reset = quint64(1 + (k >= 0x800 ? k - 0x1000 : k)) * 2;
        v.End = quint64(2 * n);
    }
    if (n < MinVectors)
        return std::nullopt;
    return v;
}

} // namespace

void GatherLayout(const TFlashImage &Image, TFirmwareFacts &Facts)
{
    const std::optional<TVectors> vectors = AvrVectors(Image);
    if (Image.Form == TFirmwareForm::Elf)
        Facts.Cpu = Image.ElfMachine == ElfMachineAvr ? TCpu::Avr : TCpu::Wide32;
    else
        Facts.Cpu = vectors ? TCpu::Avr : TCpu::Wide32;
    Facts.Alignment = Facts.Cpu == TCpu::Avr ? 1 : 4;
    if (Facts.Cpu != TCpu::Avr || !vectors)
        return;

    const QByteArray &b = Image.Segments.front().Bytes;
    const quint64 size = quint64(b.size());
    if (vectors->Reset <= vectors->End || vectors->Reset >= size)
        return;
    // The code runs until erased flash (a dump's) or the segment's end; a
    // bootloader beyond is not this program's code.
    quint64 codeEnd = size;
    int run = 0;
    for (quint64 at = vectors->Reset; at < size; ++at) {
        run = uchar(b[qsizetype(at)]) == 0xFF ? run + 1 : 0;
        if (run == ErasedRun) {
            codeEnd = at + 1 - ErasedRun;
            break;
        }
    }
    // The constructor table before the start-up code: words that are
    // addresses in the code.
    quint64 end = vectors->Reset;
    for (int k = 0; k < MaxConstructors && end >= vectors->End + 2; ++k) {
        const quint64 target = quint64(Word16(b, qsizetype(end - 2))) * 2;
        if (target < vectors->Reset || target >= codeEnd)
            break;
        end -= 2;
    }
    Facts.DataStart = vectors->End;
    Facts.DataEnd = end;
    Facts.CodeStart = vectors->Reset;
    Facts.CodeEnd = codeEnd;
}

} // namespace firmware
