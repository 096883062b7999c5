// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The finder's answers in the user's words: a candidate, and the message
// for a search that gave no single set.

#include "FirmwareFinder.h"

// "lengths at 0x.., steps at 0x..: N programs, M steps".
QString CandidateText(const TFirmwareCandidate &Candidate);
// The same, with why it is not sure when it is not.
QString CandidateLine(const TFirmwareCandidate &Candidate);
// For a list to choose from: why it is not sure on a line of its own.
QString CandidateItem(const TFirmwareCandidate &Candidate);
// The candidates one a line, each after a line break and an indent, and
// how many more.
QString CandidateList(const TFirmwareSearch &Search);
// The message for a search that found no single set, with the file's
// name: the reason, then the candidates one a line (and how many more).
QString FirmwareRefusal(const TFirmwareSearch &Search, const QString &FileName);
