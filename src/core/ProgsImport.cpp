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
#include "FileNames.h"
#include "Format.h"
#include "ShownPath.h"
#include "Strings.h"

#include <QStringDecoder>

#include <algorithm>
#include <map>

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

bool IsAsciiSpace(QChar C)
{
    // What \s matches in a regular expression without Unicode properties.
    return C == u' ' || C == u'\t' || C == u'\n' || C == u'\v' || C == u'\f' || C == u'\r';
}

// Text with every space left out equals Bare (which has none); no copy made.
bool EqualsWithoutSpaces(QStringView Text, QStringView Bare, bool PrefixOnly = false)
{
    qsizetype k = 0;
    for (const QChar c : Text) {
        if (c.isSpace())
            continue;
        if (k == Bare.size())
            return PrefixOnly;
        if (c != Bare[k++])
            return false;
    }
    return k == Bare.size();
}

QString WithoutSpaces(QStringView Text)
{
    QString out;
    for (const QChar c : Text)
        if (!c.isSpace())
            out += c;
    return out;
}

bool IsBlank(QStringView Text)
{
    return std::all_of(Text.begin(), Text.end(), [](QChar c) { return c.isSpace(); });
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

// The text as the C compiler reads it, after its second phase: a backslash
// at the end of a line (spaces and tabs may follow it, as compilers allow
// with a warning) joins the next line to it, so that a comment ending in
// one takes the next line in too. The trigraph "??/" means a backslash to
// a compiler that reads trigraphs (C99) and nothing to others (C++17, GNU
// C): one at a line's end makes a header that compilers read differently,
// and Ambiguous tells of it.
QString SpliceLines(const QString &Text, bool &Ambiguous)
{
    Ambiguous = false;
    if (!Text.contains(u'\\') && !Text.contains(u"?\?/"))
        return Text;
    QString out;
    out.reserve(Text.size());
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        const bool backslash = c == u'\\';
        const bool trigraph = c == u'?' && i + 2 < n && Text[i + 1] == u'?' && Text[i + 2] == u'/';
        if (backslash || trigraph) {
            qsizetype k = i + (backslash ? 1 : 3);
            while (k < n && (Text[k] == u' ' || Text[k] == u'\t' || Text[k] == u'\f' || Text[k] == u'\v'))
                ++k;
            if (k < n && (Text[k] == u'\n' || Text[k] == u'\r')) {
                if (trigraph) {
                    Ambiguous = true;
                } else {
                    i = k + (Text[k] == u'\r' && k + 1 < n && Text[k + 1] == u'\n' ? 1 : 0);
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

// The decoded text, whose lines are known by where they start: a line is
// a view into the text, and the next one is found from it. Nothing is kept
// per line, so a file of millions of empty lines costs no more memory than
// its text.
// CR LF as saved, LF after an editor's conversion, CR alone from old tools:
// each ends a line, as each ends a comment line in the generator.
class THeaderText {
public:
    explicit THeaderText(QString Text) : FText(std::move(Text)) {}

    // The line that starts at From, without its line break.
    QStringView Line(qsizetype From) const
    {
        const QStringView text = FText;
        qsizetype to = From;
        while (to < text.size() && text[to] != u'\r' && text[to] != u'\n')
            ++to;
        return text.mid(From, to - From);
    }
    // Where the line after the one at From starts, or -1 after the last line.
    qsizetype Next(qsizetype From) const { return After(From, Line(From)); }
    // The same, for a line already taken.
    qsizetype After(qsizetype From, QStringView Line) const
    {
        const QStringView text = FText;
        qsizetype at = From + Line.size();
        if (at >= text.size())
            return -1;
        if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
            ++at;
        return at + 1;
    }

private:
    QString FText;
};

// One line split at its first "//": the code before it and the comment
// after it. Names and the comment never hold a line break (the generator
// makes them spaces), so a line is the unit.
struct TLine {
    QStringView Code;
    QStringView Comment; // without the "//"
    bool HasComment = false;
};

TLine SplitLine(QStringView Text)
{
    TLine line;
    const qsizetype slash = Text.indexOf(u"//");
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
QStringView CommentText(const TLine &Line)
{
    return Line.Comment.startsWith(u' ') ? Line.Comment.mid(1) : Line.Comment;
}

// One decimal number of 1 to 5 digits at At; moves At past it.
bool Digits(QStringView Text, qsizetype &At, uint &Value)
{
    const qsizetype from = At;
    Value = 0;
    while (At < Text.size() && Text[At] >= u'0' && Text[At] <= u'9' && At - from < 6)
        Value = Value * 10 + uint(Text[At++].unicode() - u'0');
    return At > from && At - from <= 5;
}

// The version line: "// Версия: V; DD.MM.YYYY", with any spaces between
// the parts, read without a regular expression (a file may hold millions
// of lines that look like one).
bool ParseVersion(QStringView Line, TProgSetHeader &Header)
{
    qsizetype at = 0;
    const auto skip = [&] {
        while (at < Line.size() && IsAsciiSpace(Line[at]))
            ++at;
    };
    const auto expect = [&](QStringView Word) {
        if (!Line.mid(at).startsWith(Word))
            return false;
        at += Word.size();
        return true;
    };
    uint version = 0, day = 0, month = 0, year = 0;
    skip();
    if (!expect(u"//"))
        return false;
    skip();
    if (!expect(u"Версия:"))
        return false;
    skip();
    if (!Digits(Line, at, version))
        return false;
    skip();
    if (!expect(u";"))
        return false;
    skip();
    if (!Digits(Line, at, day) || !expect(u".") || !Digits(Line, at, month) || !expect(u".")
        || !Digits(Line, at, year))
        return false;
    skip();
    if (at != Line.size())
        return false;
    if (version > 255 || day > 255 || month > 255 || year > 65535)
        return false;
    Header.Version = uint8_t(version);
    Header.Day = uint8_t(day);
    Header.Month = uint8_t(month);
    Header.SetYear(uint16_t(year));
    return true;
}

// One line's share of an initializer: the code between the braces and
// the line's comment.
struct TSegment {
    QStringView Code;
    TLine Line;
};

// One number in C's notations. The generator's own forms ("0x0A", "12")
// are read here directly, as an array of millions of them must be read
// quickly; anything else goes to the run time's conversion.
uint Number(QStringView Item, bool &Ok)
{
    const bool hex = Item.size() > 2 && Item[0] == u'0' && (Item[1] == u'x' || Item[1] == u'X');
    const bool dec = !Item.isEmpty() && Item[0] >= u'1' && Item[0] <= u'9';
    if ((hex && Item.size() <= 10) || (dec && Item.size() <= 9)) { // no overflow
        uint value = 0;
        for (qsizetype i = hex ? 2 : 0; i < Item.size(); ++i) {
            const char16_t c = Item[i].unicode();
            uint digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                return Item.toUInt(&Ok, 0);
            value = value * (hex ? 16 : 10) + digit;
        }
        Ok = true;
        return value;
    }
    return Item.toUInt(&Ok, 0);
}

// The numbers of one piece of an initializer, each 0..255, in C's notations
// (hex, octal, decimal). Bad is the message template for a wrong item.
std::vector<uint8_t> Numbers(QStringView Code, const QString &Bad)
{
    std::vector<uint8_t> out;
    for (qsizetype from = 0; from <= Code.size();) {
        qsizetype comma = Code.indexOf(u',', from);
        if (comma < 0)
            comma = Code.size();
        const QStringView item = Code.mid(from, comma - from).trimmed();
        from = comma + 1;
        if (item.isEmpty())
            continue;
        bool ok = false;
        const uint value = Number(item, ok);
        if (!ok || value > 255 || item.startsWith(u'+'))
            throw TRefusal{Format(Bad, {item.left(40).toString()})};
        out.push_back(uint8_t(value));
    }
    return out;
}

// How far an attempt got: a later part missing is the better message.
enum class TStage { CreatedBy, Version, Lengths, Steps, Done };

// What the lines after a version line hold: the programs, or how far the
// reading got and why it stopped.
struct TBody {
    TStage Stage = TStage::Lengths;
    QString Why;
    qsizetype LengthsLine = -1; // where the lengths' initializer starts
    qsizetype LengthsEnd = -1; // the line where the lengths' initializer ends
    std::vector<std::pair<QByteArray, std::vector<uint8_t>>> Progs; // name, steps
    std::vector<qsizetype> MaxProgLines; // the "#define MAX_PROG" lines that name the last program read
};

// The reader: every line is looked at once, and what the tries need is
// noted on the way, so that no try reads the rest of the file again: the
// created-by lines, the version lines, the lines whose code opens or
// closes a brace, the "#define MAX_PROG" lines.
class THeaderReader {
public:
    explicit THeaderReader(const QByteArray &Bytes)
        : FText(SpliceLines(DecodeHeader(Bytes), FAmbiguousSplice)), FCreatedBy(Format(Str::GenCreatedBy, {Str::AppTitle})),
          FMark(WithoutSpaces(FCreatedBy))
    {
        const QString maxProgPrefix = WithoutSpaces(Format(Str::GenMaxProg, {qint64(0)}).chopped(1));
        TProgSetHeader probe{};
        for (qsizetype i = 0; i >= 0;) {
            // One look at each character up to the line's comment: the
            // braces of its code, and its first character that is no space.
            const QStringView line = FText.Line(i);
            const qsizetype next = FText.After(i, line);
            bool open = false, close = false, seen = false;
            QChar first;
            for (qsizetype k = 0; k < line.size(); ++k) {
                const QChar c = line[k];
                if (!seen && !c.isSpace()) {
                    first = c;
                    seen = true;
                }
                if (c == u'/' && k + 1 < line.size() && line[k + 1] == u'/')
                    break;
                open = open || c == u'{';
                close = close || c == u'}';
            }
            if (open)
                FOpenLines.push_back(i);
            if (close)
                FCloseLines.push_back(i);
            // The created-by and version lines start with "//", the
            // "#define MAX_PROG" lines with "#".
            if (seen && first == u'/') {
                if (EqualsWithoutSpaces(line, FMark))
                    FCreatedByLines.push_back(i);
                if (line.contains(u"Версия") && ParseVersion(line, probe)) {
                    FVersionLines.push_back(i);
                    if (next >= 0 && IsBlank(FText.Line(next)))
                        FVersionBeforeBlank.push_back(i);
                }
            } else if (seen && first == u'#' && EqualsWithoutSpaces(line, maxProgPrefix, true)) {
                FMaxProgLines.push_back(i);
            }
            i = next;
        }
    }

    std::optional<TImportedSet> Read(QString &Why)
    {
        if (FAmbiguousSplice) {
            Why = Str::ImportTrigraphSplice;
            return std::nullopt;
        }
        // The header and footer lines are the user's and may repeat the
        // created-by line; the first few are tried. The first whose
        // "#define MAX_PROG" agrees with what was read wins, else the first
        // whole set.
        constexpr size_t MaxTries = 8;
        TStage bestStage = TStage::CreatedBy;
        QString bestWhy = Format(Str::ImportNoLine, {FCreatedBy});
        std::optional<std::pair<qsizetype, qsizetype>> first; // created-by line, version line
        for (size_t t = 0; t < FCreatedByLines.size() && t < MaxTries; ++t) {
            const qsizetype start = FCreatedByLines[t];
            const qsizetype version = VersionAfter(start);
            TStage stage = TStage::Version;
            QString why = Str::ImportNoVersion;
            if (version >= 0) {
                const TBody &body = BodyAfter(version);
                stage = body.Stage;
                why = body.Why;
                if (stage == TStage::Done) {
                    if (MaxProgAgrees(body, version))
                        return SetOf(start, version, body);
                    if (!first)
                        first = {start, version};
                }
            }
            if (stage > bestStage) {
                bestStage = stage;
                bestWhy = why;
            }
        }
        if (!first) {
            Why = bestWhy;
            return std::nullopt;
        }
        return SetOf(first->first, first->second, BodyAfter(first->second));
    }

private:
    static qsizetype FirstAfter(const std::vector<qsizetype> &Lines, qsizetype After)
    {
        const auto it = std::upper_bound(Lines.begin(), Lines.end(), After);
        return it == Lines.end() ? -1 : *it;
    }

    // The comment runs from the created-by line to the version line; the
    // real version line is the one followed by the empty line the
    // generator always writes (a comment line may look like one).
    qsizetype VersionAfter(qsizetype Start) const
    {
        const qsizetype real = FirstAfter(FVersionBeforeBlank, Start);
        return real >= 0 ? real : FirstAfter(FVersionLines, Start);
    }

    // The next "{ ... }" after line After, by the code of the lines only
    // (a brace in a name's comment does not count). Fills Segments with the
    // lines it spans and returns its last line, or -1 when there is none.
    // Lines are known by where they start.
    qsizetype FindInitializer(qsizetype After, std::vector<TSegment> &Segments, qsizetype *OpenLine = nullptr) const
    {
        Segments.clear();
        const qsizetype i = FirstAfter(FOpenLines, After);
        if (i < 0)
            return -1;
        if (OpenLine)
            *OpenLine = i;
        const qsizetype open = SplitLine(FText.Line(i)).Code.indexOf(u'{');
        qsizetype last = SplitLine(FText.Line(i)).Code.indexOf(u'}', open + 1) >= 0 ? i : FirstAfter(FCloseLines, i);
        if (last < 0)
            return -1;
        for (qsizetype j = i;; j = FText.Next(j)) {
            const TLine line = SplitLine(FText.Line(j));
            const qsizetype start = j == i ? open + 1 : 0;
            const qsizetype close = line.Code.indexOf(u'}', start);
            const QStringView code = line.Code.mid(start, close < 0 ? -1 : close - start);
            // The brace lines count only for what stands inside the braces:
            // the comment of a "= {  // Шаги программ" line is no program's name.
            if (j == i || close >= 0) {
                if (!IsBlank(code))
                    Segments.push_back({code, line});
            } else if (!IsBlank(code) || line.HasComment) {
                Segments.push_back({code, line}); // blank lines are nothing
            }
            if (j == last)
                return last;
        }
    }

    // What follows a version line depends only on where the lengths'
    // initializer starts, so tries that share it read it once.
    const TBody &BodyAfter(qsizetype Version)
    {
        std::vector<TSegment> segments;
        qsizetype open = -1;
        const qsizetype lengthsEnd = FindInitializer(Version, segments, &open);
        if (const auto known = FBodies.find(open); known != FBodies.end())
            return known->second;
        TBody &body = FBodies[open];
        body.LengthsLine = open;
        body.LengthsEnd = lengthsEnd;
        try {
            ReadBody(lengthsEnd, segments, body);
        } catch (const TRefusal &r) {
            body.Why = r.Why;
            body.Progs.clear();
        }
        return body;
    }

    void ReadBody(qsizetype LengthsEnd, std::vector<TSegment> &Segments, TBody &Body) const
    {
        Body.Stage = TStage::Lengths;
        if (LengthsEnd < 0)
            throw TRefusal{Str::ImportNoLengths};
        std::vector<int> lengths;
        for (const TSegment &s : Segments)
            for (uint8_t n : Numbers(s.Code, Str::ImportBadLength))
                lengths.push_back(n);
        if (lengths.empty())
            throw TRefusal{Str::ImportNoProgs};
        if (lengths.size() > size_t(MaxProgs))
            throw TRefusal{Str::ImportTooManyProgs};

        Body.Stage = TStage::Steps;
        if (FindInitializer(LengthsEnd, Segments) < 0)
            throw TRefusal{Str::ImportNoSteps};
        const std::vector<TSegment> &segments = Segments;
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

        // Each program starts on a line of its own and takes its name from
        // that line's comment (from the first comment of its lines when
        // wrapped); byte-less comment lines in between are passed over,
        // except that a program without steps takes the one where it
        // stands. A program that does not start a line (a hand edit put two
        // on one) and has no comment gets the name a new program gets.
        size_t seg = 0, off = 0;
        const auto skipBare = [&] {
            while (off == 0 && seg < segments.size() && bytes[seg].empty())
                ++seg;
        };
        for (size_t k = 0; k < lengths.size(); ++k) {
            QByteArray name = NewProgHint(int(k) + 1);
            bool named = false;
            const auto takeName = [&] {
                if (!named && segments[seg].Line.HasComment) {
                    name = ToAnsi(CommentText(segments[seg].Line).toString());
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
            Body.Progs.emplace_back(name.left(TProgList::HintMax), std::move(steps));
        }
        const QString maxProg = WithoutSpaces(Format(Str::GenMaxProg, {qint64(Body.Progs.size()) - 1}));
        for (qsizetype i : FMaxProgLines)
            if (i <= LengthsEnd && EqualsWithoutSpaces(FText.Line(i), maxProg))
                Body.MaxProgLines.push_back(i);
        Body.Stage = TStage::Done;
    }

    // "#define MAX_PROG" between the version line and the lengths names
    // the last program read.
    static bool MaxProgAgrees(const TBody &Body, qsizetype Version)
    {
        const qsizetype line = FirstAfter(Body.MaxProgLines, Version);
        return line >= 0 && line <= Body.LengthsEnd;
    }

    TImportedSet SetOf(qsizetype Start, qsizetype Version, const TBody &Body) const
    {
        TImportedSet set;
        TProgSetHeader &header = set.Header;
        header.SetNewDocument(0, QDate(2000, 1, 1));
        ParseVersion(FText.Line(Version), header);
        QStringList comment;
        for (qsizetype i = FText.Next(Start); i >= 0 && i < Version; i = FText.Next(i)) {
            const TLine line = SplitLine(FText.Line(i));
            comment << (line.HasComment && IsBlank(line.Code) ? CommentText(line) : FText.Line(i)).toString();
        }
        header.SetComment(ToAnsi(comment.join(QStringLiteral("\r\n"))));
        for (const auto &[name, steps] : Body.Progs) {
            auto prog = std::make_unique<TProg>();
            prog->SetStepBytes(steps);
            prog->SetHint(name);
            set.Progs.push_back(std::move(prog));
        }
        header.ProgCount = uint8_t(set.Progs.size());
        return set;
    }

    bool FAmbiguousSplice = false; // set before FText is made from the bytes
    THeaderText FText;
    QString FCreatedBy;
    QString FMark;
    std::vector<qsizetype> FCreatedByLines, FVersionLines, FVersionBeforeBlank, FOpenLines, FCloseLines,
        FMaxProgLines;
    std::map<qsizetype, TBody> FBodies; // by the line where the lengths start (-1: none)
};

} // namespace

std::optional<TImportedSet> ReadHeaderText(const QByteArray &Bytes, QString &Why)
{
    if (Bytes.size() > MaxSize) {
        Why = Format(Str::ImportTooLarge, {qint64(MaxSizeMb)});
        return std::nullopt;
    }
    return THeaderReader(Bytes).Read(Why);
}

bool TProgList::ImportHeader(const QString &FileName, const TWarningHandler &Warn)
{
    const std::optional<QByteArray> data = ReadFileHead(FileName, MaxSize + 1);
    if (!data)
        throw EFileError(Format(Str::FileOpenError, {ShownPath(FileName)}));

    QString why;
    std::optional<TImportedSet> set = ReadHeaderText(*data, why);
    if (!set) {
        if (Warn)
            Warn(Format(Str::ImportError, {ShownPath(FileName), why}));
        return false;
    }
    TakeSet(std::move(*set));
    return true;
}

void TProgList::TakeSet(TImportedSet &&Set)
{
    FItems = std::move(Set.Progs);
    FHeader = Set.Header;
    // The set has no program-set file now: a name kept from before would
    // put another file's name on these programs.
    FFileName.clear();
}
