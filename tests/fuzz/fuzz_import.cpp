// Fuzz entry: the input bytes as a header file through the header reader.
// What it accepts is a set the file format can hold, and generating that
// set and reading the header back gives the same header again.

#include "Progs.h"

#include <QDate>

namespace {

void Check(bool Condition)
{
    if (!Condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray input(reinterpret_cast<const char *>(Data), qsizetype(Size));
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

    // Within the generator's mends, a round trip changes nothing.
    const QByteArray header = list.GenSrcFileBytes();
    QString again;
    std::optional<TImportedSet> back = ReadHeaderText(header, again);
    Check(back.has_value());
    TProgList second;
    second.Clear();
    for (auto &prog : back->Progs)
        second.Add(std::move(prog));
    second.ProgSetHeader() = back->Header;
    Check(second.GenSrcFileBytes() == header);
    return 0;
}
