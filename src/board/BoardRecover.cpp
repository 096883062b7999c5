// SPDX-License-Identifier: GPL-2.0-or-later
#include "BoardRecover.h"

#include "Ansi.h"
#include "BoardTexts.h"
#include "FirmwareMessages.h"
#include "FirmwareSet.h"
#include "Strings.h"

#include <algorithm>

namespace {

QString Hex(quint64 Value) { return QStringLiteral("0x") + QString::number(Value, 16).toUpper(); }

void AppendRecord(QByteArray &Out, quint16 Address, quint8 Type, const char *Data, int Size)
{
    QByteArray record;
    record.append(char(Size));
    record.append(char(Address >> 8));
    record.append(char(Address & 0xFF));
    record.append(char(Type));
    record.append(Data, Size);
    quint8 sum = 0;
    for (const char b : record)
        sum = quint8(sum + uchar(b));
    record.append(char(quint8(-sum)));
    Out += ':' + record.toHex().toUpper() + "\r\n";
}

} // namespace

TFirmwareSearch SearchBoardFlash(const QByteArray &Flash, const TFirmwareOptions &Options)
{
    // The whole flash, bootloader and erased bytes too, as a dump file of
    // it would be read: the judge proves a set by the firmware's code and
    // layout, which neither can fake.
    return SearchFlashImage(RawFlashImage(Flash), Options);
}

QString BoardRefusal(const TFirmwareSearch &Search, const QString &Port)
{
    if (Search.Result == TFirmwareFound::Ambiguous)
        return BoardText(TBoardText::Ambiguous, {Port}) + CandidateList(Search);
    QString text = BoardText(TBoardText::NoSet, {Port, Search.Why});
    if (!Search.Candidates.empty())
        text += u'\n' + Str::FirmwareUnsure + CandidateList(Search);
    return text;
}

TImportedSet BoardRecoveredSet(const TFirmwareCandidate &Candidate, const TBoardKind &Kind, const QString &Port,
                               const QDate &Today)
{
    // The file's comment made way for the board's, or for a new document's
    // where the board's does not fit.
    TImportedSet set = RecoveredSet(Candidate, QString(), Today);
    set.Header.SetNewDocument(int(set.Progs.size()), Today);
    const QByteArray comment = ToAnsi(BoardText(TBoardText::Comment, {Kind.Name.toString(), Port,
                                                                 Hex(Candidate.LengthsAddress),
                                                                 Hex(Candidate.StepsAddress)}));
    if (comment.size() <= TProgSetHeader::CommentMax)
        set.Header.SetComment(comment);
    return set;
}

QByteArray FlashHex(const QByteArray &Flash)
{
    QByteArray out;
    for (qsizetype at = 0; at < Flash.size(); at += 16) {
        if (at % 0x10000 == 0 && at > 0) {
            const char upper[] = {char((at >> 24) & 0xFF), char((at >> 16) & 0xFF)};
            AppendRecord(out, 0, 4, upper, 2);
        }
        const int size = int(std::min<qsizetype>(16, Flash.size() - at));
        AppendRecord(out, quint16(at & 0xFFFF), 0, Flash.constData() + at, size);
    }
    AppendRecord(out, 0, 1, nullptr, 0);
    return out;
}
