// The dump listing: the header fields, then every program with one line per
// step, so that a line-based diff of two listings shows what changed.

#include "Tool.h"

#include "Ansi.h"
#include "Format.h"
#include "Progs.h"
#include "Strings.h"

namespace {

const char Hex[] = "0123456789ABCDEF";

void AppendHex(QString &Out, uint8_t Byte)
{
    Out += QLatin1Char(Hex[Byte >> 4]);
    Out += QLatin1Char(Hex[Byte & 0xF]);
}

// Keeps every text on its own line: line breaks and other control
// characters, and the backslash itself, are written as escapes.
QString Escaped(const QString &Text)
{
    QString out;
    out.reserve(Text.size());
    for (const QChar c : Text) {
        if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += QStringLiteral("\\x");
            AppendHex(out, uint8_t(c.unicode()));
        } else {
            out += c;
        }
    }
    return out;
}

template <size_t N>
QString HexBytes(const std::array<uint8_t, N> &Bytes)
{
    QString out;
    for (size_t i = 0; i < N; ++i) {
        if (i > 0)
            out += u' ';
        AppendHex(out, Bytes[i]);
    }
    return out;
}

QString HexByte(uint8_t Byte)
{
    QString out;
    AppendHex(out, Byte);
    return out;
}

} // namespace

QString DumpText(const TProgList &List)
{
    const TProgSetHeader &h = List.ProgSetHeader();
    QStringList lines;
    lines << Format(Str::DumpSignature, {Escaped(QString::fromLatin1(h.Signature.data(), 4))});
    lines << Format(Str::DumpVersion, {qint64(h.Version)});
    lines << Format(Str::DumpReserved1, {HexByte(h.Reserved1)});
    lines << Format(Str::DumpDate, {qint64(h.Day), qint64(h.Month), qint64(h.Year())});
    lines << Format(Str::DumpProgCount, {qint64(h.ProgCount)});
    lines << Format(Str::DumpReserved2, {HexBytes(h.Reserved2)});
    lines << Format(Str::DumpCommentLength, {qint64(h.CommentLength)});
    lines << Format(Str::DumpComment, {Escaped(FromAnsi(h.Comment()))});
    lines << Format(Str::DumpEndMark, {HexByte(h.EndMark)});

    QString symbols[256];
    for (int b = 0; b < 256; ++b) {
        QString &s = symbols[b];
        s = QStringLiteral("  ");
        AppendHex(s, uint8_t(b));
        s += u' ';
        for (int c = 1; c <= ChannelCount; ++c) {
            s += u' ';
            s += ChannelSymbol(ChannelState(uint8_t(b), c));
        }
    }
    for (int k = 0; k < List.Count(); ++k) {
        const TProg *prog = List.Progs(k);
        lines << QString();
        lines << Format(Str::DumpProgram, {qint64(k), Escaped(FromAnsi(prog->Hint()))});
        lines << Format(Str::DumpStepCount, {qint64(prog->StepCount())});
        for (uint8_t b : prog->StepBytes())
            lines << symbols[b];
    }
    return lines.join(u'\n') + u'\n';
}
