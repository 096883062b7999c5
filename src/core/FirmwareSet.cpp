// SPDX-License-Identifier: GPL-2.0-or-later
#include "FirmwareSet.h"

#include "Ansi.h"
#include "Format.h"
#include "Strings.h"

#include <QFileInfo>

namespace {

// Turns the arrays found in a firmware into a set document. RecoveredSet cuts the candidate's one
// run of step bytes into programs by their lengths, then fills the header, whose program count is
// taken from the finished list; Hex writes the two array addresses for the header's comment.
QString Hex(quint64 Value)
{
    return QStringLiteral("0x") + QString::number(Value, 16).toUpper();
}

} // namespace

TImportedSet RecoveredSet(const TFirmwareCandidate &Candidate, const QString &FileName, const QDate &Today)
{
    TImportedSet set;
    qsizetype at = 0;
    // Lengths 3 and 5 give the first program steps 0 to 2 and the second steps 3 to 7. Nothing is
    // checked here, so Steps must hold at least the sum of the lengths.
    for (qsizetype k = 0; k < Candidate.Lengths.size(); ++k) {
        const int n = uchar(Candidate.Lengths[k]);
        auto prog = std::make_unique<TProg>();
        prog->SetHint(NewProgHint(int(k) + 1));
        std::vector<uint8_t> steps(Candidate.Steps.begin() + at, Candidate.Steps.begin() + at + n);
        prog->SetStepBytes(std::move(steps));
        at += n;
        set.Progs.push_back(std::move(prog));
    }
    set.Header.SetNewDocument(int(set.Progs.size()), Today);
    const QByteArray comment = ToAnsi(Format(Str::FirmwareComment, {QFileInfo(FileName).fileName(),
                                                                    Hex(Candidate.LengthsAddress),
                                                                    Hex(Candidate.StepsAddress)}));
    // Measured after the conversion, since the limit is compared with the converted bytes; a
    // comment that is too long is left out whole, not cut.
    if (comment.size() <= TProgSetHeader::CommentMax)
        set.Header.SetComment(comment);
    return set;
}
