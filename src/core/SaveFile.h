// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one way every file of the program is written: .qir, .h and pictures.

#include "Errors.h"

#include <QByteArray>
#include <QString>

// What a failed save says, as templates given two texts: the file name and
// the system's reason ("%s" alone takes the name only).
struct TSaveErrorTexts {
    QString CreateError; // the file could not be created or opened
    QString WriteError;  // writing, flushing or putting it in place failed
};

// The program-set file's own texts: "Ошибка создания файла %s" and
// "Ошибка записи файла %s".
const TSaveErrorTexts &QirSaveErrorTexts();
// The run time's file error with the system's reason, for the header and
// picture files: "Cannot create file "NAME". REASON".
const TSaveErrorTexts &RunTimeSaveErrorTexts();

// A save that is done (the new file is in place) whose last step, making
// sure its folder is on the disk, could not be confirmed. The file counts
// as saved; the message says so and why.
class ESavedWithWarning : public EFileError {
public:
    using EFileError::EFileError;
};

// Writes Data as the whole file, keeping what the file is. The same rule on
// Linux and Windows:
// - a symbolic link is followed to the file it names, link after link as
//   far as the system itself follows them (a loop is an error), and that
//   file's folder is the one synced;
// - a file the user may not write is never replaced, whatever the folder
//   allows: the save fails with the file's create error and the system's
//   reason. Root (an administrator) keeps the rights it has;
// - a FIFO or character device is written through, never replaced; one
//   that nobody reads is reported at once when the program asks never to
//   wait (the editor), and waited on otherwise (qirtool, as cat does). Any
//   other node that is not a regular file is refused;
// - a regular file is replaced by a new file beside it with a short name
//   (".qirprog-XXXXXX.tmp", hidden on Windows), which carries what the old
//   one carried - owner, group, full mode, ACL and extended attributes on
//   Linux; attributes, access list and streams on Windows - and is synced
//   before it takes the old one's place; the folder is synced after that.
//   Once this returns, a power cut leaves the new file, before that the old
//   one. On Windows a file briefly held by another program (a virus
//   scanner, the indexer) is tried again for a moment before the save
//   fails;
// - where the file has more than one hard link, where what it carries
//   cannot be given to a new file, or where the folder allows no new file,
//   the file is rewritten in place: the new length is reserved first, then
//   written and synced; if that fails, the old bytes are put back and
//   checked, and if even that fails, a copy of them is kept (beside the
//   file, in the documents folder or the home folder), never more readable
//   than the file, and the message names it.
// Any failure leaves the old file as it was and raises EFileError with the
// texts given; an over-limit write (EFBIG) is such a failure, and both
// programs ignore SIGXFSZ so that it is one. A folder that cannot be synced
// once the file is in place raises ESavedWithWarning: the save is done.
void SaveBytesToFile(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts);
// The same with the program-set file's texts.
void SaveBytesToFile(const QString &FileName, const QByteArray &Data);

// Whether a save may wait on its target (a FIFO nobody reads yet). The
// editor says no at its start: its window never waits on a save.
void SetSaveMayWait(bool MayWait);

// What a save target is, as far as the rule above asks.
enum class TTargetKind { Missing, Regular, Fifo, CharDevice, Folder, Other };

// The facts about a target (its links followed) that decide what a save does.
struct TTargetFacts {
    TTargetKind Kind = TTargetKind::Missing;
    int Links = 1;
    // The user owns the file and is in its group, or is root: a new file
    // can be given both. (Windows keeps the owner with the access list in
    // its own replace call, so there it does not matter.)
    bool OwnerIsUs = true;
    bool WritableByUs = true;   // the user may write the file (its mode, attributes, access list)
    bool FolderWritable = true; // the folder takes a new file
    bool Windows = false;
};

enum class TSaveAction { Replace, RewriteInPlace, WriteThrough, Refuse };

// Why a save does what it does, where it does not simply replace the file.
enum class TSaveReason { None, NewFile, ManyLinks, OwnerNotKept, FolderTakesNoFile, NotWritable, IsFolder, NotRegular };

struct TSaveDecision {
    TSaveAction Action = TSaveAction::Refuse;
    TSaveReason Reason = TSaveReason::None;
    bool operator==(const TSaveDecision &) const = default;
};

// The save rule as a pure function of the target's facts.
TSaveDecision DecideSave(const TTargetFacts &Facts);
