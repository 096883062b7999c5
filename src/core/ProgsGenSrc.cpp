// The C header generator.

#include "Progs.h"

#include "Ansi.h"
#include "Errors.h"
#include "Format.h"
#include "Strings.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace {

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

// Windows-1251 is one byte per character, so a table of its 256 characters,
// taken once from the codec, decodes a name without opening the codec for
// each of up to 255 names.
QString FromAnsiFast(const QByteArray &Bytes)
{
    static const QString Table = [] {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString t = FromAnsi(all);
        return t.size() == 256 ? t : QString();
    }();
    if (Table.isEmpty())
        return FromAnsi(Bytes);
    QString text(Bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char c : Bytes)
        *out++ = Table[uchar(c)];
    return text;
}

} // namespace

void TProgList::GenSrc(QStringList &Items) const
{
    // Build into a local list and hand it over whole, so the target is
    // touched once; on a template error it keeps what came before that step.
    QStringList out;
    const auto finish = [&] { Items = out; };
    try {
        out += FSrcFileHeader;
        out << Format(Str::GenCreatedBy, {Str::AppTitle});

        // The comment, one "//" line per line of it.
        const QString comment = FromAnsiFast(FHeader.Comment());
        static const QRegularExpression LineBreak(QStringLiteral("\r\n|\r|\n"));
        const QStringList commentLines = comment.split(LineBreak);
        for (const QString &line : commentLines)
            out << QStringLiteral("// ") + CommentSafe(line);

        out << Format(Str::GenVersion,
                      {qint64(FHeader.Version), qint64(FHeader.Day), qint64(FHeader.Month), qint64(FHeader.Year())});
        out << Str::GenIndexComment;
        out << Format(Str::GenMaxProg, {qint64(checkedSub(Count(), 1))});
        out << Str::GenMinProg;
        out << QString();

        out << Format(FSrcFilePrgLenDecl + Str::GenPrgLenComment, {qint64(Count())});
        out << QStringLiteral("{");
        QString lengths = QStringLiteral("  ");
        int total = 0;
        for (int k = 0; k < Count(); ++k) {
            if (k > 0)
                lengths += u',';
            lengths += QString::number(Progs(k)->StepCount());
            total = checkedAdd(total, Progs(k)->StepCount());
        }
        out << lengths;
        out << QStringLiteral("};");
        out << QString();

        out << Format(FSrcFilePrgStpDecl + Str::GenPrgStpComment, {qint64(total)});
        out << QStringLiteral("{");
        static const char Hex[] = "0123456789ABCDEF";
        for (int k = 0; k < Count(); ++k) {
            const TProg *prog = Progs(k);
            const std::vector<uint8_t> &steps = prog->StepBytes();
            const QString hint = CommentSafe(FromAnsiFast(prog->Hint()));
            // A program without steps (only a file can hold one) gets no
            // ",": a lone comma would leave an empty initializer, which C
            // rejects.
            const bool comma = k < Count() - 1 && !steps.empty();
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
            out << line;
        }
        out << QStringLiteral("};");
        out += FSrcFileFooter;
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

QByteArray HeaderFileBytes(const QStringList &Items)
{
    QString text;
    for (const QString &item : Items) {
        text += item;
        text += QStringLiteral("\r\n");
    }
    return ToAnsi(text);
}
