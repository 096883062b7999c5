// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz entry: the input bytes as a header file through the header reader.
// What it accepts is a set the file format can hold, and generating that
// set and reading the header back gives the same header again.
// Now and then the input stands for a file at the reader's size limit:
// one that starts with the byte 0x01 is a head and a piece, split at the
// next 0x01, and the piece is repeated after the head up to 16 MB, so the
// shapes that are slow only when large (many lines, long lines, huge
// arrays, many created-by lines) are read at the full size too.

#include "Progs.h"

#include <QDate>

namespace {

void Check(bool Condition)
{
    if (!Condition)
        __builtin_trap();
}

constexpr qsizetype SizeLimit = qsizetype(16) * 1024 * 1024;

QByteArray Expanded(const QByteArray &Input)
{
    if (!Input.startsWith('\x01'))
        return Input;
    const qsizetype split = Input.indexOf('\x01', 1);
    if (split < 0 || split + 1 == Input.size())
        return Input;
    QByteArray out = Input.mid(1, split - 1);
    const QByteArray piece = Input.mid(split + 1);
    out.reserve(SizeLimit);
    while (out.size() + piece.size() <= SizeLimit)
        out += piece;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray input = Expanded(QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size)));
    QString why;
    std::optional<TImportedSet> set = ReadHeaderText(input, why);
    if (!set) {
        Check(!why.isEmpty());
        return 0;
    }
    Check(why.isEmpty());
    Check(!set->Progs.empty() && set->Progs.size() <= 255);
    Check(set->Header.ProgCount == set->Progs.size());
    Check(set->Header.HasSignature());
    Check(set->Header.Comment().size() <= TProgSetHeader::CommentMax);

    TProgList list;
    list.Clear();
    for (auto &prog : set->Progs) {
        Check(prog->StepCount() <= 255 && prog->Hint().size() <= TProgList::HintMax);
        list.Add(std::move(prog));
    }
    list.ProgSetHeader() = set->Header;
    const QByteArray file = list.FileBytes();
    Check(file.size() >= 256 + 33 * list.Count());

    // A mend the generator makes (a "." after a trailing backslash) is read
    // back as text, and at the comment's length limit it pushes the last
    // character out; after one round the mends are settled, and from then
    // on a round trip changes nothing.
    const auto roundTrip = [](const QByteArray &Header) {
        QString again;
        std::optional<TImportedSet> back = ReadHeaderText(Header, again);
        Check(back.has_value());
        TProgList next;
        next.Clear();
        for (auto &prog : back->Progs)
            next.Add(std::move(prog));
        next.ProgSetHeader() = back->Header;
        return next.GenSrcFileBytes();
    };
    const QByteArray settled = roundTrip(list.GenSrcFileBytes());
    Check(roundTrip(settled) == settled);
    return 0;
}
