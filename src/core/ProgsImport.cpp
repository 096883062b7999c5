// SPDX-License-Identifier: GPL-2.0-or-later
// The header-file reader: the set back from a qir_prog.h that GenSrc wrote.
// The header and footer lines and the two declaration templates are the
// user's, so the reader anchors on what the generator always writes: the
// created-by line, the comment lines up to the version line, and the two
// initializers after it. Hand edits are read where they still make sense:
// other spacing, lowercase or decimal numbers, a program wrapped over
// several lines, comment lines between the step lines.

#include "Progs.h"

#include "Ansi.h"
#include "Errors.h"
#include "Format.h"
#include "Strings.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// A generated header of the format's largest set is under 400 KB; far more
// than that is no header of ours.
constexpr int MaxSizeMb = 16;
constexpr qint64 MaxSize = qint64(MaxSizeMb) * 1024 * 1024;
constexpr int MaxProgs = 255;

// Thrown inside the reader with the part that is missing or wrong.
struct TRefusal {
    QString Why;
};

// One line split at its first "//": the code before it and the comment
// after it. Names and the comment never hold a line break (the generator
// makes them spaces), so a line is the unit.
struct TLine {
    QString Code;
    QString Comment; // without the "//"
    bool HasComment = false;
};

TLine SplitLine(const QString &Text)
{
    TLine line;
    const qsizetype slash = Text.indexOf(QStringLiteral("//"));
    if (slash < 0) {
        line.Code = Text;
    } else {
        line.Code = Text.left(slash);
        line.Comment = Text.mid(slash + 2);
        line.HasComment = true;
    }
    return line;
}

// The generator writes "// " before a text; hand edits may drop the space.
QString CommentText(const TLine &Line)
{
    return Line.Comment.startsWith(u' ') ? Line.Comment.mid(1) : Line.Comment;
}

QString WithoutSpaces(const QString &Text)
{
    QString out;
    for (const QChar c : Text)
        if (!c.isSpace())
            out += c;
    return out;
}

// The file's text: Windows-1251 as saved by the editor and the tool, or
// UTF-8 when a text editor has converted it (the created-by line tells).
QString DecodeHeader(const QByteArray &Bytes)
{
    const QByteArray utf8Mark = Format(Str::GenCreatedBy, {Str::AppTitle}).toUtf8();
    if (Bytes.startsWith("\xEF\xBB\xBF") || Bytes.contains(utf8Mark)) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(Bytes);
        if (!utf8.hasError())
            return text;
    }
    return FromAnsi(Bytes);
}

// CR LF as saved, LF after an editor's conversion, CR alone from old tools:
// each ends a line, as each ends a comment line in the generator.
QStringList HeaderLines(const QString &Text)
{
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] != u'\r' && Text[i] != u'\n')
            continue;
        lines << Text.mid(from, i - from);
        if (Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
            ++i;
        from = i + 1;
    }
    lines << Text.mid(from);
    return lines;
}

// One line's share of an initializer: the code between the braces and
// the line's comment.
struct TSegment {
    QString Code;
    TLine Line;
};

// The next "{ ... }" at or after line From, by the code of the lines only
// (a brace in a name's comment does not count). Fills Segments with the
// lines it spans and returns the line after it, or -1 when there is none.
qsizetype FindInitializer(const QStringList &Lines, qsizetype From, std::vector<TSegment> &Segments)
{
    Segments.clear();
    qsizetype i = From;
    qsizetype open = -1;
    for (; i < Lines.size(); ++i) {
        open = SplitLine(Lines[i]).Code.indexOf(u'{');
        if (open >= 0)
            break;
    }
    if (open < 0)
        return -1;
    for (qsizetype j = i; j < Lines.size(); ++j) {
        TLine line = SplitLine(Lines[j]);
        const qsizetype start = j == i ? open + 1 : 0;
        const qsizetype close = line.Code.indexOf(u'}', start);
        QString code = line.Code.mid(start, close < 0 ? -1 : close - start);
        // The brace lines count only for what stands inside the braces: the
        // comment of a "= {  // Шаги программ" line is no program's name.
        if (j == i || close >= 0) {
            if (!code.trimmed().isEmpty())
                Segments.push_back({code, line});
        } else if (!code.trimmed().isEmpty() || line.HasComment) {
            Segments.push_back({code, line}); // blank lines are nothing
        }
        if (close >= 0)
            return j + 1;
    }
    return -1;
}

// The numbers of one piece of an initializer, each 0..255, in C's notations
// (hex, octal, decimal). Bad is the message template for a wrong item.
std::vector<uint8_t> Numbers(const QString &Code, const QString &Bad)
{
    std::vector<uint8_t> out;
    for (const QString &part : Code.split(u',')) {
        const QString item = part.trimmed();
        if (item.isEmpty())
            continue;
        bool ok = false;
        const uint value = item.toUInt(&ok, 0);
        if (!ok || value > 255 || item.startsWith(u'+'))
            throw TRefusal{Format(Bad, {item.left(40)})};
        out.push_back(uint8_t(value));
    }
    return out;
}

// The version line: "// Версия: V; DD.MM.YYYY".
bool ParseVersion(const QString &Line, TProgSetHeader &Header)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*//\\s*Версия:\\s*(\\d{1,5})\\s*;\\s*(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5})\\s*$"));
    const QRegularExpressionMatch m = re.match(Line);
    if (!m.hasMatch())
        return false;
    const uint version = m.captured(1).toUInt(), day = m.captured(2).toUInt(), month = m.captured(3).toUInt(),
               year = m.captured(4).toUInt();
    if (version > 255 || day > 255 || month > 255 || year > 65535)
        return false;
    Header.Version = uint8_t(version);
    Header.Day = uint8_t(day);
    Header.Month = uint8_t(month);
    Header.SetYear(uint16_t(year));
    return true;
}

// How far an attempt got: a later part missing is the better message.
enum class TStage { CreatedBy, Version, Lengths, Steps, Done };

struct TAttempt {
    TStage Stage = TStage::CreatedBy;
    QString Why;
    bool MaxProgAgrees = false; // "#define MAX_PROG" names the last program read
};

// The set from the created-by line at index Start on.
TImportedSet ReadFrom(const QStringList &Lines, qsizetype Start, TAttempt &Attempt)
{
    TImportedSet set;
    TProgSetHeader &header = set.Header;
    header.SetNewDocument(0, QDate(2000, 1, 1));

    // The comment runs from the created-by line to the version line; the
    // real version line is the one followed by the empty line the
    // generator always writes (a comment line may look like one).
    Attempt.Stage = TStage::Version;
    qsizetype version = -1;
    for (qsizetype i = Start + 1; i < Lines.size(); ++i) {
        TProgSetHeader probe = header;
        if (!ParseVersion(Lines[i], probe))
            continue;
        if (version < 0)
            version = i;
        if (i + 1 < Lines.size() && Lines[i + 1].trimmed().isEmpty()) {
            version = i;
            break;
        }
    }
    if (version < 0)
        throw TRefusal{Str::ImportNoVersion};
    ParseVersion(Lines[version], header);
    QStringList comment;
    for (qsizetype i = Start + 1; i < version; ++i) {
        const TLine line = SplitLine(Lines[i]);
        comment << (line.HasComment && line.Code.trimmed().isEmpty() ? CommentText(line) : Lines[i]);
    }
    header.SetComment(ToAnsi(comment.join(QStringLiteral("\r\n"))));

    Attempt.Stage = TStage::Lengths;
    std::vector<TSegment> segments;
    const qsizetype afterLengths = FindInitializer(Lines, version + 1, segments);
    if (afterLengths < 0)
        throw TRefusal{Str::ImportNoLengths};
    std::vector<int> lengths;
    for (const TSegment &s : segments)
        for (uint8_t n : Numbers(s.Code, Str::ImportBadLength))
            lengths.push_back(n);
    if (lengths.empty())
        throw TRefusal{Str::ImportNoProgs};
    if (lengths.size() > size_t(MaxProgs))
        throw TRefusal{Str::ImportTooManyProgs};

    Attempt.Stage = TStage::Steps;
    if (FindInitializer(Lines, afterLengths, segments) < 0)
        throw TRefusal{Str::ImportNoSteps};
    std::vector<std::vector<uint8_t>> bytes;
    qint64 total = 0, wanted = 0;
    for (const TSegment &s : segments) {
        bytes.push_back(Numbers(s.Code, Str::ImportBadStep));
        total += qint64(bytes.back().size());
    }
    for (int n : lengths)
        wanted += n;
    if (total != wanted)
        throw TRefusal{Format(Str::ImportStepsMismatch, {total, wanted})};

    // Each program starts on a line of its own and takes its name from that
    // line's comment (from the first comment of its lines when wrapped);
    // byte-less comment lines in between are passed over, except that a
    // program without steps takes the one where it stands. A program that
    // does not start a line (a hand edit put two on one) and has no comment
    // gets the name a new program gets.
    size_t seg = 0, off = 0;
    const auto skipBare = [&] {
        while (off == 0 && seg < segments.size() && bytes[seg].empty())
            ++seg;
    };
    for (size_t k = 0; k < lengths.size(); ++k) {
        auto prog = std::make_unique<TProg>();
        QByteArray name = NewProgHint(int(k) + 1);
        bool named = false;
        const auto takeName = [&] {
            if (!named && segments[seg].Line.HasComment) {
                name = ToAnsi(CommentText(segments[seg].Line));
                named = true;
            }
        };
        std::vector<uint8_t> steps;
        if (lengths[k] == 0) {
            if (off == 0 && seg < segments.size() && bytes[seg].empty()) {
                takeName();
                ++seg;
            }
        } else {
            while (int(steps.size()) < lengths[k]) {
                skipBare();
                if (off == 0)
                    takeName();
                const std::vector<uint8_t> &line = bytes[seg];
                const size_t take = std::min(line.size() - off, size_t(lengths[k]) - steps.size());
                steps.insert(steps.end(), line.begin() + qsizetype(off), line.begin() + qsizetype(off + take));
                off += take;
                if (off == line.size()) {
                    ++seg;
                    off = 0;
                }
            }
        }
        prog->SetStepBytes(std::move(steps));
        prog->SetHint(name.left(TProgList::HintMax));
        set.Progs.push_back(std::move(prog));
    }
    header.ProgCount = uint8_t(set.Progs.size());
    const QString maxProg = WithoutSpaces(Format(Str::GenMaxProg, {qint64(set.Progs.size()) - 1}));
    for (qsizetype i = version + 1; i < afterLengths && !Attempt.MaxProgAgrees; ++i)
        Attempt.MaxProgAgrees = WithoutSpaces(Lines[i]) == maxProg;
    Attempt.Stage = TStage::Done;
    return set;
}

} // namespace

std::optional<TImportedSet> ReadHeaderText(const QByteArray &Bytes, QString &Why)
{
    if (Bytes.size() > MaxSize) {
        Why = Format(Str::ImportTooLarge, {qint64(MaxSizeMb)});
        return std::nullopt;
    }
    const QStringList lines = HeaderLines(DecodeHeader(Bytes));
    const QString createdBy = Format(Str::GenCreatedBy, {Str::AppTitle});
    const QString mark = WithoutSpaces(createdBy);

    // The header and footer lines are the user's and may repeat the
    // created-by line; each is tried, the first few only (every try reads
    // the rest of the file). The first whose "#define MAX_PROG" agrees
    // with what was read wins, else the first whole set.
    constexpr int MaxTries = 8;
    int tries = 0;
    TAttempt best;
    best.Why = Format(Str::ImportNoLine, {createdBy});
    std::optional<TImportedSet> first;
    for (qsizetype i = 0; i < lines.size() && tries < MaxTries; ++i) {
        if (WithoutSpaces(lines[i]) != mark)
            continue;
        ++tries;
        TAttempt attempt;
        try {
            TImportedSet set = ReadFrom(lines, i, attempt);
            if (attempt.MaxProgAgrees)
                return set;
            if (!first)
                first = std::move(set);
        } catch (const TRefusal &r) {
            attempt.Why = r.Why;
        }
        if (attempt.Stage > best.Stage)
            best = attempt;
    }
    if (!first)
        Why = best.Why;
    return first;
}

bool TProgList::ImportHeader(const QString &FileName, const TWarningHandler &Warn)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(Format(Str::FileOpenError, {FileName}));
    const QByteArray data = file.read(MaxSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw EFileError(Format(Str::FileOpenError, {FileName}));

    QString why;
    std::optional<TImportedSet> set = ReadHeaderText(data, why);
    if (!set) {
        if (Warn)
            Warn(Format(Str::ImportError, {FileName, why}));
        return false;
    }
    FItems = std::move(set->Progs);
    FHeader = set->Header;
    return true;
}
