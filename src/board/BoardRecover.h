// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A set brought back from a board's flash, as from a firmware file: the
// flash goes through the finder here and nowhere else, and what the user
// reads names the board and its port rather than a file.

#include "BoardKinds.h"
#include "FirmwareFinder.h"
#include "FirmwareSet.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

// The arrays in a board's whole flash, searched as a dump file of the
// same bytes would be; Options as for a file (--at, a cancel flag).
TFirmwareSearch SearchBoardFlash(const QByteArray &Flash, const TFirmwareOptions &Options = {});
// The message for a search that found no single set, naming the port,
// with the candidates and why each is not sure.
QString BoardRefusal(const TFirmwareSearch &Search, const QString &Port);
// The set the candidate holds, as RecoveredSet makes it, with a comment
// that names the board and its port (when that fits the comment).
TImportedSet BoardRecoveredSet(const TFirmwareCandidate &Candidate, const TBoardKind &Kind, const QString &Port,
                               const QDate &Today);
// The flash as Intel HEX, for the user's records: data records of 16
// bytes, an extended linear address record at each 64 KB, CR LF ends.
QByteArray FlashHex(const QByteArray &Flash);
