// SPDX-License-Identifier: GPL-2.0-or-later
// The C header generator.

#include "Progs.h"

#include "Ansi.h"
#include "Errors.h"
#include "Format.h"
#include "Strings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace {

constexpr char Hex[] = "0123456789ABCDEF";

// "0xHH," for every byte value, padded to eight characters so that one
// eight-byte copy writes a step: the steps array is nearly all of a large
// header.
constexpr auto StepItems = [] {
    std::array<std::array<char, 8>, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[size_t(b)] = {'0', 'x', Hex[b >> 4], Hex[b & 0xF], ',', ' ', ' ', ' '};
    return t;
}();

// Makes one line of user text safe to stand behind "//": control characters
// (a CR or LF byte would end the comment early) become spaces, and a line
// that would end in a backslash, or the trigraph "??/" that means one, gets a
// "." after it so that C's line splicing cannot pull the next line into the
// comment. Ordinary text comes through unchanged.
QString CommentSafe(QString Text)
{
    for (QChar &c : Text) {
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F)
            c = u' ';
    }
    qsizetype end = Text.size();
    while (end > 0 && (Text[end - 1] == u' ' || Text[end - 1] == u'\t'))
        --end;
    const QStringView body = QStringView(Text).left(end);
    if (body.endsWith(u'\\') || body.endsWith(u"?\?/"))
        Text += u'.';
    return Text;
}

// A program without steps (only a file can hold one) gets no ",": a lone
// comma would leave an empty initializer, which C rejects.
bool StepsComma(const TProgList &List, int K)
{
    return K < List.Count() - 1 && List.Progs(K)->StepCount() > 0;
}

// The lines up to the opening brace of the steps array. On a template error
// Out keeps the lines made before the failing one.
void GenHead(const TProgList &List, QStringList &Out)
{
    const TProgSetHeader &header = List.ProgSetHeader();
    Out += List.SrcFileHeader();
    Out << Format(Str::GenCreatedBy, {Str::AppTitle});

    // The comment, one "//" line per line of it; CR LF, CR and LF each end a
    // line. Split by hand: a regular expression costs more to set up than
    // the whole comment takes.
    const QString comment = FromAnsi(header.Comment());
    qsizetype from = 0;
    for (qsizetype i = 0;; ++i) {
        if (i == comment.size() || comment[i] == u'\r' || comment[i] == u'\n') {
            Out << QStringLiteral("// ") + CommentSafe(comment.mid(from, i - from));
            if (i == comment.size())
                break;
            if (comment[i] == u'\r' && i + 1 < comment.size() && comment[i + 1] == u'\n')
                ++i;
            from = i + 1;
        }
    }

    Out << Format(Str::GenVersion,
                  {qint64(header.Version), qint64(header.Day), qint64(header.Month), qint64(header.Year())});
    Out << Str::GenIndexComment;
    Out << Format(Str::GenMaxProg, {qint64(checkedSub(List.Count(), 1))});
    Out << Str::GenMinProg;
    Out << QString();

    Out << Format(List.SrcFilePrgLenDecl() + Str::GenPrgLenComment, {qint64(List.Count())});
    Out << QStringLiteral("{");
    QString lengths = QStringLiteral("  ");
    int total = 0;
    for (int k = 0; k < List.Count(); ++k) {
        if (k > 0)
            lengths += u',';
        lengths += QString::number(List.Progs(k)->StepCount());
        total = checkedAdd(total, List.Progs(k)->StepCount());
    }
    Out << lengths;
    Out << QStringLiteral("};");
    Out << QString();

    Out << Format(List.SrcFilePrgStpDecl() + Str::GenPrgStpComment, {qint64(total)});
    Out << QStringLiteral("{");
}

// The lines after the last program's steps.
QStringList GenTail(const TProgList &List)
{
    return QStringList{QStringLiteral("};")} + List.SrcFileFooter();
}

// One line of the steps array: the program's bytes, the comma after them,
// and its name as a comment.
QString StepLine(const TProgList &List, int K)
{
    const std::vector<uint8_t> &steps = List.Progs(K)->StepBytes();
    const QString hint = CommentSafe(FromAnsi(List.Progs(K)->Hint()));
    const bool comma = StepsComma(List, K);
    static constexpr char16_t Tail[] = u"  // ";
    const qsizetype size = 2 + (steps.empty() ? 0 : 5 * qsizetype(steps.size()) - 1) + (comma ? 1 : 0)
                           + qsizetype(std::size(Tail) - 1) + hint.size();
    // Written straight into a line of the final size: this loop is
    // nearly all of the generator's time.
    QString line(size, Qt::Uninitialized);
    QChar *p = line.data();
    *p++ = u' ';
    *p++ = u' ';
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0)
            *p++ = u',';
        *p++ = u'0';
        *p++ = u'x';
        *p++ = QLatin1Char(Hex[steps[i] >> 4]);
        *p++ = QLatin1Char(Hex[steps[i] & 0xF]);
    }
    if (comma)
        *p++ = u',';
    for (size_t i = 0; i + 1 < std::size(Tail); ++i)
        *p++ = Tail[i];
    std::copy(hint.cbegin(), hint.cend(), p);
    return line;
}

// CommentSafe on the bytes of a name, which go to the file as they stand:
// every byte of the code page decodes to one character that encodes back to
// it, ASCII as ASCII and nothing else below 0x80 (Ansi.h). Returns the end.
char *AppendSafeName(char *Out, const QByteArray &Name)
{
    char *begin = Out;
    for (const char ch : Name) {
        const auto b = uint8_t(ch);
        *Out++ = (b < 0x20 && b != '\t') || b == 0x7F ? ' ' : ch;
    }
    const char *end = Out;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    const qsizetype n = end - begin;
    if ((n >= 1 && end[-1] == '\\') || (n >= 3 && end[-3] == '?' && end[-2] == '?' && end[-1] == '/'))
        *Out++ = '.';
    return Out;
}

} // namespace

void TProgList::GenSrc(QStringList &Items) const
{
    // Build into a local list and hand it over whole, so the target is
    // touched once; on a template error it keeps what came before that step.
    QStringList out;
    try {
        GenHead(*this, out);
        for (int k = 0; k < Count(); ++k)
            out << StepLine(*this, k);
        out += GenTail(*this);
    } catch (...) {
        Items = out;
        throw;
    }
    Items = out;
}

QByteArray TProgList::GenSrcFileBytes() const
{
    QStringList head;
    GenHead(*this, head);
    QByteArray out = HeaderFileBytes(head);
    const QByteArray tail = HeaderFileBytes(GenTail(*this));

    // The steps array straight into bytes: at the format's limit it is most
    // of the file, and the command line makes it on every build.
    qsizetype size = out.size();
    for (const auto &prog : FItems)
        size += 2 + 5 * qsizetype(prog->StepCount()) + 1 + 5 + prog->Hint().size() + 1 + 2;
    const qsizetype start = out.size();
    // Room for the tail too, so the buffer is never moved (and its
    // pages never touched twice) on the way.
    out.reserve(size + tail.size());
    out.resize(size);
    char *p = out.data() + start;
    for (int k = 0; k < Count(); ++k) {
        const TProg &prog = *FItems[size_t(k)];
        *p++ = ' ';
        *p++ = ' ';
        // Every item with its comma; the last one keeps it only when
        // another program follows. Each copy writes three characters
        // beyond its item; the room for the comma and "  // " that
        // follow takes them, and they are overwritten.
        for (uint8_t b : prog.StepBytes()) {
            std::memcpy(p, StepItems[b].data(), 8);
            p += 5;
        }
        if (!prog.StepBytes().empty() && !StepsComma(*this, k))
            --p;
        std::memcpy(p, "  // ", 5);
        p = AppendSafeName(p + 5, prog.Hint());
        *p++ = '\r';
        *p++ = '\n';
    }
    out.truncate(p - out.constData());

    out += tail;
    return out;
}

QString HeaderFileText(const QStringList &Items)
{
    QString text;
    for (const QString &item : Items) {
        text += item;
        text += QStringLiteral("\r\n");
    }
    return text;
}

QByteArray HeaderFileBytes(const QStringList &Items)
{
    return ToAnsi(HeaderFileText(Items));
}

QByteArray SourceTextBytes(const QString &Text)
{
    QString crlf = Text;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    return ToAnsi(crlf);
}

TSrcSettings TProgList::SrcSettings() const
{
    return {FSrcFileHeader, FSrcFileFooter, FSrcFilePrgLenDecl, FSrcFilePrgStpDecl};
}

void TProgList::SetSrcSettings(const TSrcSettings &Value)
{
    FSrcFileHeader = Value.FileHeader;
    FSrcFileFooter = Value.FileFooter;
    FSrcFilePrgLenDecl = Value.PrgLenDecl;
    FSrcFilePrgStpDecl = Value.PrgStpDecl;
}
