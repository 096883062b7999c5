// SPDX-License-Identifier: GPL-2.0-or-later
// The 32-bit literal gatherer. A 32-bit CPU cannot load an address as an
// immediate: its compiler keeps the address in a literal word near the
// code (a literal pool) and loads it from there. Every aligned word that
// holds an aligned address in the flash is taken as such a reference,
// read as the CPU maps the flash: an ELF file's own addresses, and for a
// raw image or a dump the ESP8266's, which maps flash offset 0 at
// 0x40200000.

#include "FirmwareEvidence.h"

#include <QtEndian>

namespace firmware {

namespace {

constexpr quint64 Esp8266Flash = 0x40200000;

} // namespace

void GatherLiterals(const TFlashImage &Image, TFirmwareFacts &Facts)
{
    if (Facts.Cpu != TCpu::Wide32 || Image.Segments.empty())
        return;
    const int width = Image.ElfWordBits == 64 ? 8 : 4;
    const quint64 base = Image.Form == TFirmwareForm::Elf ? 0 : Esp8266Flash;
    const quint64 low = Image.Segments.front().Address + base, high = Image.Segments.back().End() + base;
    const quint64 misaligned = quint64(Facts.Alignment) - 1;
    const auto word = [&](const uchar *At) -> quint64 {
        if (width == 8)
            return Image.BigEndian ? qFromBigEndian<quint64>(At) : qFromLittleEndian<quint64>(At);
        return Image.BigEndian ? qFromBigEndian<quint32>(At) : qFromLittleEndian<quint32>(At);
    };
    for (const TFlashSegment &s : Image.Segments) {
        const uchar *data = reinterpret_cast<const uchar *>(s.Bytes.constData());
        const quint64 size = quint64(s.Bytes.size());
        for (quint64 at = AlignUp(s.Address, width) - s.Address; at + quint64(width) <= size; at += quint64(width)) {
            if ((at & 0xFFFFF) == 0)
                Facts.CheckCancel();
            const quint64 v = word(data + at);
            if (v < low || v >= high || ((v - base) & misaligned) != 0)
                continue;
            if (Image.SegmentAt(v - base))
                Facts.AddReference(v - base, ReachIndexed);
        }
    }
}

} // namespace firmware
