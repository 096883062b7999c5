// SPDX-License-Identifier: GPL-2.0-or-later
// The clipboard's two forms of a copy.
//
// Private bytes (ClipMimeType), the .qir file's program blocks behind a
// small header, so that names and steps come back byte for byte:
//
//   offset  size  content
//   0       4     "QIRC"
//   4       1     kind: 'S' steps, 'P' programs
//   5       1     block count N: 1 for steps, 1 to 255 for programs
//   6       ...   N blocks, each as in a .qir file: a 32-byte record (byte 0
//                 step count S, bytes 1-2 zero, byte 3 name length L <= 28,
//                 bytes 4.. the name, then zeros), S step bytes, one 0x0D
//
// The steps of a steps copy are one block without a name and with at least
// one step. Nothing follows the last block. As in a file, bytes 1-2 and the
// record after the name are not read.
//
// Text (text/plain), the notation of qirtool's listing. Written as:
//
//   steps:     one StepLine per step          "  80  => == == =="
//   programs:  per program, a blank line between two of them,
//                "Program N: name"            N counts from 0, as in the listing
//                "StepCount: S"
//                one StepLine per step
//
// Read, line by line (lines end at LF, CR LF or CR; whitespace around a line
// is ignored, blank lines are skipped, a byte-order mark first is skipped):
//
//   text      := step-line+ | program+
//   program   := header [count-line] step-line*
//   header    := "Program" N ":" name      keyword in any case, N decimal
//                                          digits (not checked otherwise),
//                                          spaces allowed around N and ":"
//   count-line:= "StepCount" ":" S         right after its header; S must
//                                          equal the program's step lines
//   step-line := see ParseStep: hex byte, four symbols, or both agreeing
//   name      := see UnescapedName; cut to 28 bytes as the name editor cuts
//
// At most 255 steps in a row and 255 programs, so that every text read can
// be put back as bytes. The first line that breaks a rule rejects the whole
// text, with its number and what was expected.

#include "ProgsClipboard.h"

#include "Errors.h"
#include "Format.h"
#include "ProgsText.h"
#include "Strings.h"

#include <cstring>

namespace {

constexpr char Signature[4] = {'Q', 'I', 'R', 'C'};
constexpr char KindSteps = 'S';
constexpr char KindProgs = 'P';
constexpr int HeaderSize = 6;
// What one byte of a block record can count.
constexpr int FormMax = 255;
// The keywords of the text form (any case when read), as the listing writes them.
constexpr QStringView HeaderWord = u"Program";
constexpr QStringView StepCountWord = u"StepCount";

QByteArray CutHint(const QByteArray &Hint)
{
    return Hint.left(TProgList::HintMax);
}

void CheckWritable(const TClip &Clip)
{
    const auto bad = [](size_t Count) { return Count < 1 || Count > size_t(FormMax); };
    if (Clip.Kind == TClipKind::Steps) {
        if (bad(Clip.Steps.size()))
            throw ERangeError();
        return;
    }
    if (bad(Clip.Progs.size()))
        throw ERangeError();
    for (const TClipProg &prog : Clip.Progs)
        if (prog.Steps.size() > size_t(FormMax))
            throw ERangeError();
}

TClipRead Rejected(const QString &Message)
{
    return {std::nullopt, Message};
}

TClipRead DataRejected(const QString &Detail)
{
    return Rejected(Format(Str::ClipDataError, {Detail}));
}

// Decimal digits from Pos on; their number (0 for none).
qsizetype SkipDigits(QStringView Text, qsizetype &Pos)
{
    const qsizetype start = Pos;
    while (Pos < Text.size() && Text[Pos] >= u'0' && Text[Pos] <= u'9')
        ++Pos;
    return Pos - start;
}

void SkipSpaces(QStringView Text, qsizetype &Pos)
{
    while (Pos < Text.size() && Text[Pos].isSpace())
        ++Pos;
}

// The position after "Keyword" + Expected, allowing spaces before it, or -1.
qsizetype After(QStringView Line, qsizetype Pos, QChar Expected)
{
    SkipSpaces(Line, Pos);
    return Pos < Line.size() && Line[Pos] == Expected ? Pos + 1 : -1;
}

// The text reader's state between lines.
class TTextReader {
public:
    TClipRead Read(const QString &Text);

private:
    bool ReadLine(QStringView Line);
    bool ReadHeader(QStringView Line);
    bool ReadStepCount(QStringView Line);
    bool ReadStep(QStringView Line);
    bool EndProgram();
    bool Fail(const QString &Detail, int LineNumber = 0);

    enum class TMode { Nothing, Steps, Progs } FMode = TMode::Nothing;
    TClip FClip;
    int FLine = 0;
    bool FRightAfterHeader = false;
    int FDeclaredSteps = -1; // from the program's StepCount line, if any
    int FDeclaredLine = 0;
    QString FError;
};

TClipRead TTextReader::Read(const QString &Text)
{
    const QStringView text(Text);
    // A byte-order mark, which some editors put first, is not part of a line.
    qsizetype start = text.startsWith(QChar(QChar::ByteOrderMark)) ? 1 : 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        ++FLine;
        if (!ReadLine(text.mid(start, end - start)))
            return Rejected(FError);
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    if (!EndProgram())
        return Rejected(FError);
    if (FMode == TMode::Nothing)
        return Rejected(Str::ClipEmpty);
    FClip.Kind = FMode == TMode::Steps ? TClipKind::Steps : TClipKind::Progs;
    return {std::move(FClip), QString()};
}

bool TTextReader::Fail(const QString &Detail, int LineNumber)
{
    FError = Format(Str::ClipTextError, {qint64(LineNumber ? LineNumber : FLine), Detail});
    return false;
}

bool TTextReader::ReadLine(QStringView Line)
{
    const QStringView t = Line.trimmed();
    if (t.isEmpty())
        return true;
    if (t.startsWith(HeaderWord, Qt::CaseInsensitive))
        return ReadHeader(t);
    if (t.startsWith(StepCountWord, Qt::CaseInsensitive))
        return ReadStepCount(t);
    return ReadStep(t);
}

bool TTextReader::ReadHeader(QStringView Line)
{
    if (FMode == TMode::Steps)
        return Fail(Str::ClipTextProgAfterSteps);
    if (!EndProgram())
        return false;
    qsizetype pos = HeaderWord.size();
    SkipSpaces(Line, pos);
    const qsizetype nameStart = SkipDigits(Line, pos) > 0 ? After(Line, pos, u':') : -1;
    if (nameStart < 0)
        return Fail(Format(Str::ClipTextBadHeader, {Shortened(Line)}));
    if (FClip.Progs.size() >= size_t(FormMax))
        return Fail(Format(Str::ClipTextTooManyProgs, {qint64(FormMax)}));
    QString error;
    const std::optional<QByteArray> hint = UnescapedName(Line.mid(nameStart).trimmed(), error);
    if (!hint)
        return Fail(error);
    FMode = TMode::Progs;
    FClip.Progs.push_back({CutHint(*hint), {}});
    FRightAfterHeader = true;
    FDeclaredSteps = -1;
    return true;
}

bool TTextReader::ReadStepCount(QStringView Line)
{
    if (!FRightAfterHeader)
        return Fail(Str::ClipTextStepCountMisplaced);
    qsizetype pos = After(Line, StepCountWord.size(), u':');
    if (pos >= 0)
        SkipSpaces(Line, pos);
    const qsizetype start = pos;
    const qsizetype digits = pos >= 0 ? SkipDigits(Line, pos) : 0;
    // Nine digits always fit an int.
    if (digits == 0 || digits > 9 || pos != Line.size())
        return Fail(Format(Str::ClipTextBadStepCount, {Shortened(Line)}));
    FDeclaredSteps = Line.mid(start, digits).toInt();
    FDeclaredLine = FLine;
    FRightAfterHeader = false;
    return true;
}

bool TTextReader::ReadStep(QStringView Line)
{
    QString error;
    const std::optional<uint8_t> step = ParseStep(Line, error);
    if (!step)
        return Fail(error);
    if (FMode == TMode::Nothing)
        FMode = TMode::Steps;
    std::vector<uint8_t> &steps = FMode == TMode::Steps ? FClip.Steps : FClip.Progs.back().Steps;
    if (steps.size() >= size_t(FormMax))
        return Fail(Format(Str::ClipTextTooManySteps, {qint64(FormMax)}));
    steps.push_back(*step);
    FRightAfterHeader = false;
    return true;
}

// A program's StepCount line, if it had one, must match its steps.
bool TTextReader::EndProgram()
{
    if (FMode != TMode::Progs || FDeclaredSteps < 0)
        return true;
    const auto actual = qint64(FClip.Progs.back().Steps.size());
    if (FDeclaredSteps != actual)
        return Fail(Format(Str::ClipTextStepCountMismatch, {qint64(FDeclaredSteps), actual}), FDeclaredLine);
    FDeclaredSteps = -1;
    return true;
}

} // namespace

TClip StepsClip(const TProg &Prog, int First, int Count)
{
    if (First < 0 || Count < 1 || Count > Prog.StepCount() - First)
        throw ERangeError();
    const auto begin = Prog.StepBytes().begin() + First;
    return {TClipKind::Steps, std::vector<uint8_t>(begin, begin + Count), {}};
}

TClip ProgsClip(const TProgList &List, int First, int Count)
{
    if (First < 0 || Count < 1 || Count > List.Count() - First)
        throw ERangeError();
    TClip clip{TClipKind::Progs, {}, {}};
    for (int k = First; k < First + Count; ++k)
        clip.Progs.push_back({CutHint(List.Progs(k)->Hint()), List.Progs(k)->StepBytes()});
    return clip;
}

std::unique_ptr<TProg> MakeProg(const TClipProg &Prog)
{
    auto prog = std::make_unique<TProg>();
    prog->SetHint(Prog.Hint);
    prog->SetStepBytes(Prog.Steps);
    return prog;
}

QByteArray ClipToBytes(const TClip &Clip)
{
    CheckWritable(Clip);
    QByteArray out(Signature, sizeof Signature);
    if (Clip.Kind == TClipKind::Steps) {
        out.append(KindSteps);
        out.append(char(1));
        AppendProgBlock(out, QByteArray(), Clip.Steps);
    } else {
        out.append(KindProgs);
        out.append(char(Clip.Progs.size()));
        for (const TClipProg &prog : Clip.Progs)
            AppendProgBlock(out, prog.Hint, prog.Steps);
    }
    return out;
}

TClipRead ClipFromBytes(const QByteArray &Data)
{
    if (Data.size() < HeaderSize || std::memcmp(Data.constData(), Signature, sizeof Signature) != 0)
        return DataRejected(Format(Str::ClipDataNoSignature, {QString::fromLatin1(Signature, sizeof Signature)}));
    const char kind = Data[4];
    const int blocks = uint8_t(Data[5]);
    if (kind != KindSteps && kind != KindProgs)
        return DataRejected(Format(Str::ClipDataBadKind, {qint64(uint8_t(kind))}));
    if (blocks == 0)
        return DataRejected(Str::ClipDataNoBlocks);
    if (kind == KindSteps && blocks != 1)
        return DataRejected(Format(Str::ClipDataStepsBlocks, {qint64(blocks)}));

    TClip clip{kind == KindSteps ? TClipKind::Steps : TClipKind::Progs, {}, {}};
    qsizetype pos = HeaderSize;
    for (int k = 1; k <= blocks; ++k) {
        TProgBlock block;
        switch (ReadProgBlock(Data, pos, block)) {
        case TProgBlockRead::Ok:
            break;
        case TProgBlockRead::Cut:
            return DataRejected(Format(Str::ClipDataShortBlock, {qint64(k)}));
        case TProgBlockRead::BadEnd:
            return DataRejected(Format(Str::ClipDataBlockEnd, {qint64(k)}));
        }
        if (block.HintLength > TProgList::HintMax)
            return DataRejected(
                Format(Str::ClipDataHintLength, {qint64(k), qint64(block.HintLength), qint64(TProgList::HintMax)}));
        std::vector<uint8_t> steps(block.Steps, block.Steps + block.StepCount);
        if (clip.Kind == TClipKind::Steps) {
            if (block.HintLength != 0)
                return DataRejected(Str::ClipDataStepsHint);
            if (steps.empty())
                return DataRejected(Str::ClipDataNoSteps);
            clip.Steps = std::move(steps);
        } else {
            clip.Progs.push_back({QByteArray(block.Hint, block.HintLength), std::move(steps)});
        }
        pos += block.Size;
    }
    if (pos != Data.size())
        return DataRejected(Format(Str::ClipDataTrailing, {qint64(Data.size() - pos)}));
    return {std::move(clip), QString()};
}

QString ClipToText(const TClip &Clip)
{
    CheckWritable(Clip);
    QStringList lines;
    if (Clip.Kind == TClipKind::Steps) {
        for (const uint8_t b : Clip.Steps)
            lines << StepLine(b);
    } else {
        for (size_t k = 0; k < Clip.Progs.size(); ++k) {
            if (k > 0)
                lines << QString();
            const TClipProg &prog = Clip.Progs[k];
            AppendProgLines(lines, int(k), EscapedName(CutHint(prog.Hint)), prog.Steps);
        }
    }
    return lines.join(u'\n') + u'\n';
}

TClipRead ClipFromText(const QString &Text)
{
    return TTextReader().Read(Text);
}

QString PasteStepsRefusal(const TClip &Clip, int TargetStepCount)
{
    if (Clip.Kind != TClipKind::Steps)
        return Str::ClipNotSteps;
    const qint64 after = qint64(TargetStepCount) + qint64(Clip.Steps.size());
    if (after > MaxSteps)
        return Format(Str::ClipStepsMaxExceeded, {qint64(MaxSteps), after});
    return {};
}

QString PasteProgsRefusal(const TClip &Clip, int SetCount, TClipAction Action)
{
    if (Clip.Kind != TClipKind::Progs)
        return Str::ClipNotProgs;
    const QString &notDone = Action == TClipAction::Duplicate ? Str::ClipProgsNotDuplicated : Str::ClipProgsNotPasted;
    const qint64 after = qint64(SetCount) + qint64(Clip.Progs.size());
    if (after > MaxProgs)
        return Format(Str::ClipProgsMaxExceeded, {qint64(MaxProgs), after, notDone});
    // Each program must also be one the editor could have made.
    for (const TClipProg &prog : Clip.Progs) {
        const QString name = EscapedAnsi(prog.Hint);
        if (prog.Steps.empty())
            return Format(Str::ClipProgNoSteps, {name, notDone});
        if (prog.Steps.size() > size_t(MaxSteps))
            return Format(Str::ClipProgStepsMax, {name, qint64(prog.Steps.size()), qint64(MaxSteps), notDone});
    }
    return {};
}
