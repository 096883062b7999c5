// SPDX-License-Identifier: GPL-2.0-or-later
#include "ProgsText.h"

#include "Ansi.h"
#include "Format.h"
#include "Progs.h"
#include "Strings.h"

#include <array>

namespace {

// Turns program steps and names into readable text and back. StepLine reads from a table of 256
// finished lines, while ParseStep takes hex, symbols or both and compares the two through
// ChannelState. EscapedAnsi and EscapedName share Escaped, which looks each byte up in the table
// from AnsiChars; UnescapedName reverses them. Both tables are built on first use, so no set-up
// call is needed. The two parsers return nothing and set Error on bad input, and leave Error alone
// on success.
const char HexDigits[] = "0123456789ABCDEF";

void AppendHex(QString &Out, uint8_t Byte)
{
    Out += QLatin1Char(HexDigits[Byte >> 4]);
    Out += QLatin1Char(HexDigits[Byte & 0xF]);
}

void AppendByteEscape(QString &Out, uint8_t Byte)
{
    Out += QStringLiteral("\\x");
    AppendHex(Out, Byte);
}

// Gives -1 for anything but an ASCII hex digit, so callers check for >= 0 before they use the
// value.
int HexValue(QChar C)
{
    const char16_t u = C.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// What each document byte reads as. A byte is written as itself only when
// it is a visible character that converts back to the same byte; any other
// is escaped, so no name is changed by being written and read back.
struct TAnsiChars {
    std::array<QChar, 256> Char{};
    std::array<bool, 256> Plain{};
};

const TAnsiChars &AnsiChars()
{
    static const TAnsiChars Table = [] {
        TAnsiChars t;
        for (int b = 0; b < 256; ++b) {
            const QByteArray one(1, char(b));
            const QString s = FromAnsi(one);
            // A byte that does not convert to exactly one character keeps Plain false, and so is
            // escaped.
            if (s.size() != 1)
                continue;
            t.Char[size_t(b)] = s[0];
            t.Plain[size_t(b)] = b != '\\' && s[0].category() != QChar::Other_Control && ToAnsi(s) == one;
        }
        return t;
    }();
    return Table;
}

QString Escaped(const QByteArray &Bytes, bool EdgeSpaces)
{
    const TAnsiChars &chars = AnsiChars();
    QString out;
    out.reserve(Bytes.size());
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        const auto b = uint8_t(Bytes[i]);
        const QChar c = chars.Char[b];
        // Escaping the outermost byte is enough: two leading spaces become "\x20" and a plain
        // space, which trimming no longer reaches.
        const bool edge = i == 0 || i == Bytes.size() - 1;
        // Tested before Plain, which is false for the backslash too: otherwise it would come out
        // as "\x5C".
        if (b == '\\')
            out += QStringLiteral("\\\\");
        else if (!chars.Plain[b] || (EdgeSpaces && edge && c.isSpace()))
            AppendByteEscape(out, b);
        else
            out += c;
    }
    return out;
}

QString Symbols(uint8_t Step)
{
    // Skips two spaces, two hex digits and two spaces, so the 6 must follow any change to
    // StepLine's layout.
    return StepLine(Step).mid(6);
}

} // namespace

QString StepLine(uint8_t Step)
{
    static const std::array<QString, 256> Lines = [] {
        std::array<QString, 256> lines;
        for (int b = 0; b < 256; ++b) {
            QString &s = lines[size_t(b)];
            s = QStringLiteral("  ");
            AppendHex(s, uint8_t(b));
            s += u' ';
            for (int c = 1; c <= ChannelCount; ++c) {
                s += u' ';
                s += ChannelSymbol(ChannelState(uint8_t(b), c));
            }
        }
        return lines;
    }();
    return Lines[Step];
}

QString HexByte(uint8_t Byte)
{
    QString out;
    AppendHex(out, Byte);
    return out;
}

QString Shortened(QStringView Text)
{
    // Counted in UTF-16 units, without the ellipsis.
    constexpr qsizetype Max = 40;
    if (Text.size() <= Max)
        return Text.toString();
    // Never half of a character.
    const qsizetype cut = Text[Max - 1].isHighSurrogate() ? Max - 1 : Max;
    return Text.left(cut).toString() + QStringLiteral("…");
}

std::optional<uint8_t> ParseStep(QStringView Text, QString &Error)
{
    const QStringView t = Text.trimmed();
    const auto bad = [&] {
        Error = Format(Str::ClipTextBadStep, {Shortened(t)});
        return std::nullopt;
    };

    // The byte: one or two hex digits, maybe after "0x", then whitespace or the end.
    int byte = -1;
    qsizetype pos = 0;
    {
        const qsizetype first = t.size() >= 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X') ? 2 : 0;
        qsizetype q = first;
        int value = 0;
        // Reading stops at a third digit, which is enough to reject "801" below and keeps value
        // small however long the text is.
        while (q < t.size() && q - first < 3 && HexValue(t[q]) >= 0)
            value = value * 16 + HexValue(t[q++]);
        const qsizetype digits = q - first;
        // When this fails, pos stays 0 and the whole text is tried as symbols, so "80=>======" is
        // refused for its length.
        if (digits >= 1 && digits <= 2 && (q == t.size() || t[q].isSpace())) {
            byte = value;
            pos = q;
        }
    }

    // The symbols: four of "==", "=>", "<=", spaces between them optional.
    QString symbols;
    for (const QChar c : t.mid(pos))
        if (!c.isSpace())
            symbols += c;
    if (symbols.isEmpty())
        return byte >= 0 ? std::optional<uint8_t>(uint8_t(byte)) : bad();
    if (symbols.size() != 2 * ChannelCount)
        return bad();
    uint8_t fromSymbols = 0;
    // Channel c has its on bit at 8 - c and its direction bit at 4 - c: "=> == <= ==" sets bit 7,
    // then bits 5 and 1, giving A2.
    for (int c = 1; c <= ChannelCount; ++c) {
        const QStringView pair = QStringView(symbols).mid(2 * (c - 1), 2);
        if (pair == u"=>")
            fromSymbols = SetBit(fromSymbols, 8 - c);
        else if (pair == u"<=")
            fromSymbols = SetBit(SetBit(fromSymbols, 8 - c), 4 - c);
        else if (pair != u"==")
            return bad();
    }
    if (byte < 0)
        return fromSymbols;
    // States are compared, not bytes: "08 == == == ==" is accepted although the symbols alone give
    // 00, and the byte is returned with its direction bit kept.
    for (int c = 1; c <= ChannelCount; ++c) {
        if (ChannelState(uint8_t(byte), c) != ChannelState(fromSymbols, c)) {
            Error = Format(Str::ClipTextStepMismatch,
                           {HexByte(uint8_t(byte)), Symbols(uint8_t(byte)), Symbols(fromSymbols)});
            return std::nullopt;
        }
    }
    return uint8_t(byte);
}

QString EscapedAnsi(const QByteArray &Bytes)
{
    return Escaped(Bytes, false);
}

QString EscapedName(const QByteArray &Hint)
{
    return Escaped(Hint, true);
}

std::optional<QByteArray> UnescapedName(QStringView Text, QString &Error)
{
    QByteArray out;
    // Start of the plain characters not yet converted; after each escape it moves just past it.
    qsizetype runStart = 0;
    // Plain characters are converted a run at a time, as typed text is.
    const auto flush = [&](qsizetype End) {
        if (End > runStart)
            out += ToAnsi(Text.mid(runStart, End - runStart).toString());
    };
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] != u'\\')
            continue;
        flush(i);
        // The pair is tested first, so "\\x41" reads as a backslash followed by the text "x41".
        if (i + 1 < Text.size() && Text[i + 1] == u'\\') {
            out += '\\';
            i += 1;
        } else if (i + 3 < Text.size() && (Text[i + 1] == u'x' || Text[i + 1] == u'X') && HexValue(Text[i + 2]) >= 0
                   && HexValue(Text[i + 3]) >= 0) {
            // The byte goes in directly, not through ToAnsi, so one without a character of its own
            // survives: "\x4a" gives 4 * 16 + 10 = 74.
            out += char(HexValue(Text[i + 2]) * 16 + HexValue(Text[i + 3]));
            i += 3;
        } else {
            Error = Format(Str::ClipTextBadEscape, {Text.mid(i, 4).toString()});
            return std::nullopt;
        }
        runStart = i + 1;
    }
    // The last run has no backslash after it to trigger its conversion.
    flush(Text.size());
    return out;
}

// Appends without clearing Lines; a program with no steps adds just the two heading lines.
void AppendProgLines(QStringList &Lines, int Number, const QString &Name, const std::vector<uint8_t> &Steps)
{
    Lines << Format(Str::DumpProgram, {qint64(Number), Name});
    Lines << Format(Str::DumpStepCount, {qint64(Steps.size())});
    for (const uint8_t b : Steps)
        Lines << StepLine(b);
}
