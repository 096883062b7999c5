// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The finder: where a firmware holds the two arrays of a generated header,
// the program lengths and all step bytes. By symbol first (the generator's
// default names, or any pair of data objects whose sizes and contents fit
// and that lie next to each other), by shape otherwise: N lengths of 1 to
// 99 next to their sum of step bytes, in either order, with at most a
// compiler's padding between; steps found by shape hold only the values
// of the three channel states ("==" with its direction bit clear). The
// most complete candidate wins; one too small to tell from other data, or
// an equal rival, leaves the choice to the user.

#include "FlashImage.h"
#include "Progs.h"

#include <QDate>

#include <optional>
#include <vector>

struct TFirmwareCandidate {
    quint64 LengthsAddress = 0;
    quint64 StepsAddress = 0;
    QByteArray Lengths;
    QByteArray Steps;
    bool BySymbols = false;
};

enum class TFirmwareFound {
    Set,       // one candidate: the set
    NoSet,     // none, or none sure enough; Why says which
    Ambiguous, // equal candidates, all listed
    Unreadable // not a firmware, or malformed; Why says what and where
};

struct TFirmwareSearch {
    TFirmwareFound Result = TFirmwareFound::NoSet;
    std::vector<TFirmwareCandidate> Candidates;
    QString Why;
};

// The arrays in Image; with At, only a candidate with either array at that
// address, however small.
TFirmwareSearch FindProgArrays(const TFlashImage &Image, std::optional<quint64> At = std::nullopt);
// Reads Bytes as a firmware and searches it.
TFirmwareSearch SearchFirmware(const QByteArray &Bytes, std::optional<quint64> At = std::nullopt);
// The file's bytes searched; EFileError when it cannot be opened or read.
TFirmwareSearch SearchFirmwareFile(const QString &FileName, std::optional<quint64> At = std::nullopt);

// "lengths at 0x.., steps at 0x..: N programs, M steps", for lists and messages.
QString CandidateText(const TFirmwareCandidate &Candidate);
// The message for a search that found no single set, with the file's name.
QString FirmwareRefusal(const TFirmwareSearch &Search, const QString &FileName);

// The set the candidate holds: its lengths and steps exactly, programs
// named as new ones are, the new-document header of Today with a comment
// that says where it came from (when that fits the comment).
TImportedSet RecoveredSet(const TFirmwareCandidate &Candidate, const QString &FileName, const QDate &Today);

// An address as the user writes it: decimal, or hexadecimal after 0x.
std::optional<quint64> ParseAddress(const QString &Text);
