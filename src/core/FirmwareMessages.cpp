// SPDX-License-Identifier: GPL-2.0-or-later
#include "FirmwareMessages.h"

#include "Format.h"
#include "ShownPath.h"
#include "Strings.h"

namespace {

QString Hex(quint64 Value)
{
    // Only the digits are uppercased, so the prefix keeps its small x: 255 gives 0xFF. There is no
    // padding to a fixed width.
    return QStringLiteral("0x") + QString::number(Value, 16).toUpper();
}

} // namespace

// Every entry brings its own leading line break, so callers append the result straight to a
// sentence. With no candidates and nothing unlisted it is empty.
QString CandidateList(const TFirmwareSearch &Search)
{
    QString text;
    for (const TFirmwareCandidate &c : Search.Candidates)
        text += QStringLiteral("\n  ") + CandidateLine(c);
    if (Search.Unlisted > 0)
        text += QStringLiteral("\n  ") + Format(Str::FirmwareUnlisted, {Search.Unlisted});
    return text;
}

QString CandidateText(const TFirmwareCandidate &Candidate)
{
    return Format(Str::FirmwareCandidate, {Hex(Candidate.LengthsAddress), Hex(Candidate.StepsAddress),
                                           qint64(Candidate.Lengths.size()), qint64(Candidate.Steps.size())});
}

QString CandidateLine(const TFirmwareCandidate &Candidate)
{
    if (Candidate.Doubt.isEmpty())
        return CandidateText(Candidate);
    return Format(Str::FirmwareCandidateDoubt, {CandidateText(Candidate), Candidate.Doubt});
}

QString CandidateItem(const TFirmwareCandidate &Candidate)
{
    // An empty Doubt adds no line break, so a sure candidate stays on one line.
    return Candidate.Doubt.isEmpty() ? CandidateText(Candidate) : CandidateText(Candidate) + u'\n' + Candidate.Doubt;
}

QString FirmwareRefusal(const TFirmwareSearch &Search, const QString &FileName)
{
    const QString shown = ShownPath(FileName);
    // Unreadable, Cancelled and Ambiguous return from here; NoSet and Set go on to the text below
    // the switch.
    switch (Search.Result) {
    case TFirmwareFound::Unreadable:
        return Format(Str::FirmwareError, {shown, Search.Why});
    case TFirmwareFound::Cancelled:
        return Format(Str::FirmwareSearchCancelled, {shown});
    case TFirmwareFound::Ambiguous:
        if (!Search.Why.isEmpty())
            return Format(Str::FirmwareAmbiguousWhy, {shown, Search.Why}) + CandidateList(Search);
        return Format(Str::FirmwareAmbiguous, {shown}) + CandidateList(Search);
    case TFirmwareFound::NoSet:
    // Set has no message of its own and would get the no-set text, so call this only after a
    // search without a single set.
    case TFirmwareFound::Set:
        break;
    }
    QString text = Format(Str::FirmwareNoSet, {shown, Search.Why});
    // The heading needs no break after it, since the list starts with one.
    if (!Search.Candidates.empty())
        text += u'\n' + Str::FirmwareUnsure + CandidateList(Search);
    return text;
}
