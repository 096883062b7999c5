// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz entry: the input bytes as a header file through the header reader.
// What it accepts is a set the file format can hold, and generating that
// set and reading the header back gives the same header again.
// Now and then the input stands for a large file: one that starts with the
// byte 0x01 is a size byte, a head and a piece, split at the next 0x01, and
// the piece is repeated after the head up to that size, so the shapes that
// are slow only when large (many lines, long lines, huge arrays, many
// created-by lines) are read large too. The size byte 0xFF means the
// reader's own limit of 16 MB; any other value 4 KB to 1 MB. The seeds ask
// for 1 MB: what the fuzzer makes of them keeps their size byte, and at
// 16 MB it ran one input a second (bench_import reads the shapes at 16 MB).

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
    if (!Input.startsWith('\x01') || Input.size() < 2)
        return Input;
    const auto sizeByte = uint8_t(Input[1]);
    const qsizetype size = sizeByte == 0xFF ? SizeLimit : qsizetype(4096) << (sizeByte % 9);
    const qsizetype split = Input.indexOf('\x01', 2);
    if (split < 0 || split + 1 == Input.size())
        return Input;
    QByteArray out = Input.mid(2, split - 2);
    const QByteArray piece = Input.mid(split + 1);
    out.reserve(qMax(size, out.size()));
    while (out.size() + piece.size() <= size)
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
