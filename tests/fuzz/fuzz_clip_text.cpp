// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz entry: the input as clipboard text through the real reader. Text
// comes as UTF-8 from one system's clipboard and as UTF-16 from another's,
// which may hold unpaired surrogates; both are tried.

#include "ClipChecks.h"

#include <cstring>

namespace {

void ReadText(const QString &Text)
{
    const TClipRead read = ClipFromText(Text);
    if (read.Clip)
        CheckAccepted(read);
    else
        CheckRejected(read, Str::ClipTextError.left(Str::ClipTextError.indexOf(u'%')), Str::ClipEmpty);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const auto *chars = reinterpret_cast<const char *>(Data);
    ReadText(QString::fromUtf8(chars, qsizetype(Size)));
    if (Size % 2 == 0) {
        // Copied, since the input need not be aligned for 16-bit reads.
        QString utf16(qsizetype(Size / 2), Qt::Uninitialized);
        std::memcpy(utf16.data(), Data, Size);
        ReadText(utf16);
    }
    return 0;
}
