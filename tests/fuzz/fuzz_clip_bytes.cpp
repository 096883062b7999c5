// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz entry: the input as the private clipboard type's bytes through the
// real reader.

#include "ClipChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray data(reinterpret_cast<const char *>(Data), qsizetype(Size));
    const TClipRead read = ClipFromBytes(data);
    if (!read.Clip) {
        CheckRejected(read, Str::ClipDataError.left(Str::ClipDataError.indexOf(u'%')));
        return 0;
    }
    CheckAccepted(read);
    // Every byte was read: the writer gives back as many.
    Check(ClipToBytes(*read.Clip).size() == data.size());
    return 0;
}
