// SPDX-License-Identifier: GPL-2.0-or-later
#include "Ansi.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace {

// Bytes 0x80..0xFF; below 0x80 the code page is ASCII. 0x98 has no letter of
// its own and stands for U+0098, as in ICU's table, so that every byte
// survives a round trip through text.
constexpr std::array<char16_t, 128> High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C,
    0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A,
    0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9,
    0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..я in alphabetical order
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439,
    0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

struct TReverseEntry {
    char16_t Char;
    uint8_t Byte;
};

// The upper half sorted by character, for encoding.
constexpr auto Reverse = [] {
    std::array<TReverseEntry, 128> r{};
    for (size_t i = 0; i < High.size(); ++i)
        r[i] = {High[i], uint8_t(0x80 + i)};
    std::sort(r.begin(), r.end(), [](const TReverseEntry &a, const TReverseEntry &b) { return a.Char < b.Char; });
    return r;
}();

// The byte of a character of the code page, -1 for any other.
int ByteOf(char16_t c)
{
    if (c < 0x80)
        return c;
    if (c >= 0x0410 && c <= 0x044F) // the letters, nearly all of a Russian text
        return 0xC0 + (c - 0x0410);
    const auto it = std::lower_bound(Reverse.begin(), Reverse.end(), c,
                                     [](const TReverseEntry &e, char16_t ch) { return e.Char < ch; });
    return it != Reverse.end() && it->Char == c ? it->Byte : -1;
}

// Invisible format characters (joiners, direction marks, variation
// selectors, the byte-order mark): they carry nothing to show, so they are
// left out instead of becoming a "?" in a name.
bool IsDefaultIgnorable(char32_t c)
{
    static constexpr std::pair<char32_t, char32_t> Ranges[] = {
        {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},
        {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F},
        {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},
        {0xFFF0, 0xFFF8},   {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    if (c < 0x034F)
        return false;
    for (const auto &[first, last] : Ranges)
        if (c >= first && c <= last)
            return true;
    return false;
}

QByteArray Encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes += char(c);
            continue;
        }
        char32_t point = c;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            point = QChar::surrogateToUcs4(c, text[++i].unicode());
        if (IsDefaultIgnorable(point))
            continue;
        // A character beyond the 16-bit range, or an unpaired surrogate, is one "?".
        const int b = point > 0xFFFF ? -1 : ByteOf(char16_t(point));
        bytes += b < 0 ? '?' : char(b);
    }
    return bytes;
}

// Composing costs several times the conversion, and text made only of the
// code page's characters (a name as the document holds it, a generated
// header) is composed already: the code page has no combining marks.
QString Composed(const QString &text)
{
    for (const QChar c : text)
        if (ByteOf(c.unicode()) < 0)
            return text.normalized(QString::NormalizationForm_C);
    return text;
}

} // namespace

QByteArray ToAnsi(const QString &text)
{
    return Encode(Composed(text));
}

QByteArray ToAnsi(const QString &text, qsizetype MaxLength)
{
    const QString composed = Composed(text);
    return Encode(QStringView(composed).left(MaxLength)).left(MaxLength);
}

QString FromAnsi(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = uint8_t(c);
        *out++ = QChar(b < 0x80 ? char16_t(b) : High[b - 0x80]);
    }
    return text;
}
