// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A set brought back from a board's flash, as from a firmware file: the
// flash goes through the finder here and nowhere else, and what the user
// reads names the board and its port rather than a file.

#include "BoardKinds.h"
#include "FirmwareFinder.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

// The arrays in the application section of a board's flash, below its
// bootloader and up to the last byte the firmware wrote (an AVR's: bytes
// from address 0, no padding between arrays); with At, only a candidate at
// that address. Erased flash (0xFF, the state "<= <= <= <=") after the
// firmware's last bytes or before the bootloader's first would pass for
// steps.
TFirmwareSearch SearchBoardFlash(const QByteArray &Flash, const TBoardKind &Kind,
                                 std::optional<quint64> At = std::nullopt);
// The message for a search that found no single set, naming the port.
QString BoardRefusal(const TFirmwareSearch &Search, const QString &Port);
// The set the candidate holds, as RecoveredSet makes it, with a comment
// that names the board and its port (when that fits the comment).
TImportedSet BoardRecoveredSet(const TFirmwareCandidate &Candidate, const TBoardKind &Kind, const QString &Port,
                               const QDate &Today);
// The flash as Intel HEX, for the user's records: data records of 16
// bytes, an extended linear address record at each 64 KB, CR LF ends.
QByteArray FlashHex(const QByteArray &Flash);
