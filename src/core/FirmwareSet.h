// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The set a firmware's arrays hold, as a document.

#include "FirmwareFinder.h"
#include "Progs.h"

#include <QDate>

// The candidate's lengths and steps exactly, programs named as new ones
// are, the new-document header of Today with a comment that says where it
// came from (when that fits the comment).
TImportedSet RecoveredSet(const TFirmwareCandidate &Candidate, const QString &FileName, const QDate &Today);
