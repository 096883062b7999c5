// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz entry: the input bytes through each firmware reader (ELF, Intel HEX)
// and through the whole search. A reader refuses with a reason or gives
// segments in address order that neither overlap nor touch; every
// candidate is a set the editor holds, the list is capped, a found set
// makes a document the file format can write.

#include "FirmwareFinder.h"
#include "FirmwareMessages.h"
#include "FirmwareSet.h"

namespace {

void Check(bool Condition)
{
    if (!Condition)
        __builtin_trap();
}

void CheckImage(const std::optional<TFlashImage> &Image, const QString &Why)
{
    if (!Image) {
        Check(!Why.isEmpty());
        return;
    }
    for (size_t k = 1; k < Image->Segments.size(); ++k) {
        const TFlashSegment &prev = Image->Segments[k - 1];
        Check(Image->Segments[k].Address > prev.Address + quint64(prev.Bytes.size()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray input(reinterpret_cast<const char *>(Data), qsizetype(Size));
    QString why;
    CheckImage(ReadElfImage(input, why), why);
    why.clear();
    CheckImage(ReadIntelHexImage(input, why), why);

    const TFirmwareSearch search = SearchFirmware(input);
    Check(int(search.Candidates.size()) <= TFirmwareOptions().MaxListed);
    // Every candidate is a set the editor can hold.
    for (const TFirmwareCandidate &c : search.Candidates) {
        Check(!c.Lengths.isEmpty() && c.Lengths.size() <= 99);
        qsizetype sum = 0;
        for (const char n : c.Lengths) {
            Check(uchar(n) >= 1 && uchar(n) <= 99);
            sum += uchar(n);
        }
        Check(sum == c.Steps.size());
    }
    switch (search.Result) {
    case TFirmwareFound::Unreadable:
    case TFirmwareFound::NoSet:
        Check(!search.Why.isEmpty());
        break;
    case TFirmwareFound::Ambiguous:
        Check(search.Candidates.size() >= 2);
        for (const TFirmwareCandidate &c : search.Candidates)
            Check(!c.Doubt.isEmpty());
        break;
    case TFirmwareFound::Cancelled: // nothing asked for it
        Check(false);
        break;
    case TFirmwareFound::Set: {
        Check(search.Candidates.size() == 1 && search.Candidates.front().Doubt.isEmpty());
        const TFirmwareCandidate &c = search.Candidates.front();
        TProgList list;
        list.TakeSet(RecoveredSet(c, QStringLiteral("firmware.bin"), QDate(2026, 12, 16)));
        Check(list.Count() == c.Lengths.size());
        Check(list.FileBytes().size() == 256 + 33 * list.Count() + c.Steps.size());
        break;
    }
    }
    Check(!FirmwareRefusal(search, QStringLiteral("firmware.bin")).isEmpty());
    return 0;
}
