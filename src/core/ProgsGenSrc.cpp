// The C header generator.

#include "Progs.h"

#include "Ansi.h"
#include "Errors.h"
#include "Format.h"
#include "Strings.h"

#include <QRegularExpression>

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
        const QString comment = FromAnsi(FHeader.Comment());
        const QStringList commentLines = comment.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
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
            QString line;
            line.reserve(6 + 5 * prog->StepCount() + TProgList::HintMax);
            line += QStringLiteral("  ");
            bool first = true;
            for (uint8_t b : prog->StepBytes()) {
                if (!first)
                    line += u',';
                first = false;
                line += QStringLiteral("0x");
                line += QLatin1Char(Hex[b >> 4]);
                line += QLatin1Char(Hex[b & 0xF]);
            }
            // A program without steps (only a file can hold one) gets no
            // ",": a lone comma would leave an empty initializer, which C
            // rejects.
            if (k < Count() - 1 && prog->StepCount() > 0)
                line += u',';
            line += QStringLiteral("  // ");
            line += CommentSafe(FromAnsi(prog->Hint()));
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
