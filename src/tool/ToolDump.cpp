// SPDX-License-Identifier: GPL-2.0-or-later
// The dump listing: the header fields, then every program with one line per
// step, so that a line-based diff of two listings shows what changed. Steps
// and programs are written in the notation the clipboard's text uses, names
// with their edge spaces escaped, so that the programs paste as they are.

#include "Tool.h"

#include "Format.h"
#include "Progs.h"
#include "ProgsText.h"
#include "Strings.h"

namespace {

template <size_t N>
QString HexBytes(const std::array<uint8_t, N> &Bytes)
{
    QStringList out;
    for (const uint8_t b : Bytes)
        out << HexByte(b);
    return out.join(u' ');
}

} // namespace

QString DumpText(const TProgList &List)
{
    const TProgSetHeader &h = List.ProgSetHeader();
    QStringList lines;
    lines << Format(Str::DumpSignature, {EscapedAnsi(QByteArray(h.Signature.data(), 4))});
    lines << Format(Str::DumpVersion, {qint64(h.Version)});
    lines << Format(Str::DumpReserved1, {HexByte(h.Reserved1)});
    lines << Format(Str::DumpDate, {qint64(h.Day), qint64(h.Month), qint64(h.Year())});
    lines << Format(Str::DumpProgCount, {qint64(h.ProgCount)});
    lines << Format(Str::DumpReserved2, {HexBytes(h.Reserved2)});
    lines << Format(Str::DumpCommentLength, {qint64(h.CommentLength)});
    lines << Format(Str::DumpComment, {EscapedAnsi(h.Comment())});
    lines << Format(Str::DumpEndMark, {HexByte(h.EndMark)});

    for (int k = 0; k < List.Count(); ++k) {
        const TProg *prog = List.Progs(k);
        lines << QString();
        AppendProgLines(lines, k, EscapedName(prog->Hint()), prog->StepBytes());
    }
    return lines.join(u'\n') + u'\n';
}
