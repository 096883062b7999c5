// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The finder: where a firmware holds the two arrays of a generated header,
// the program lengths and all step bytes, as the firmware itself proves
// it. A small pipeline: a reader makes the flash image (FlashImage.h);
// gatherers, one per kind of evidence, learn what the firmware shows and
// propose readings of the arrays (FirmwareEvidence.h); one judge weighs
// them (FirmwareJudge.cpp). A set comes back only when the firmware proves
// it and no other reading is as likely; otherwise the candidates are
// listed, each with why it is not sure, and the user may pick one by the
// address of one of its arrays. A wrong set is worse than none.

#include "FlashImage.h"

#include <atomic>
#include <optional>
#include <vector>

struct TFirmwareCandidate {
    quint64 LengthsAddress = 0;
    quint64 StepsAddress = 0;
    QByteArray Lengths;
    QByteArray Steps;
    // The firmware proves this reading (its names, or the code that reads
    // both arrays and the layout that bounds them).
    bool Proved = false;
    // Why it is not sure, in the user's words; empty for a set.
    QString Doubt;
};

enum class TFirmwareFound {
    Set,        // one reading, proved (or the one at the chosen address): Candidates[0]
    NoSet,      // none proved; Why says why, Candidates lists what was seen
    Ambiguous,  // several readings the firmware does not tell apart, all listed
    Unreadable, // not a firmware, or malformed; Why says what and where
    Cancelled   // the caller's cancel flag stopped the search
};

struct TFirmwareSearch {
    TFirmwareFound Result = TFirmwareFound::NoSet;
    // The set, or the candidates, best first; at most the options' MaxListed.
    std::vector<TFirmwareCandidate> Candidates;
    // Candidates left out of the list.
    qint64 Unlisted = 0;
    QString Why;
};

struct TFirmwareOptions {
    // Only a reading with either array at this address; it is the set
    // when no other reading there is as likely. With AtSteps too, only the
    // reading with its lengths at At and its steps at AtSteps.
    std::optional<quint64> At;
    std::optional<quint64> AtSteps;
    // Raised by another thread to stop the search (Result Cancelled).
    const std::atomic_bool *Cancel = nullptr;
    int MaxListed = 16;
};

// The arrays in an image already read (a board's flash: RawFlashImage).
TFirmwareSearch SearchFlashImage(const TFlashImage &Image, const TFirmwareOptions &Options = {});
// Reads Bytes as a firmware (ELF, Intel HEX or raw, by content) and searches it.
TFirmwareSearch SearchFirmware(const QByteArray &Bytes, const TFirmwareOptions &Options = {});
// The file's bytes searched; EFileError when it cannot be opened or read.
TFirmwareSearch SearchFirmwareFile(const QString &FileName, const TFirmwareOptions &Options = {});

// An address as the user writes it: decimal, or hexadecimal after 0x.
std::optional<quint64> ParseAddress(const QString &Text);
// One address, or two (the lengths', the steps') with a comma between, into
// the options' At and AtSteps; false for anything else.
bool ParseAt(const QString &Text, TFirmwareOptions &Options);
