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

// How long a save may wait on a target that takes the bytes only as they
// are read (a FIFO, or the pipe or terminal behind /dev/stdout).
enum class TSaveWait {
    // A window's save, which must never hang it: a FIFO that nobody reads
    // is refused at once, and a reader that stops taking the bytes for a
    // few seconds fails the save.
    Bounded,
    // A command-line program's: for as long as the reader takes, as cat
    // waits.
    WhileReaderLives,
};

// A save that is done. Warning, when not empty, tells what could not be
// confirmed (the folder's entry on the disk); the file counts as saved.
struct TSaveResult {
    QString Warning;
};

// Writes Data as the whole file, keeping what the file is. The same rule on
// Linux and Windows:
// - a symbolic link is followed to the file it names, link after link as
//   far as the system itself follows them (a loop is an error), and that
//   file's folder is the one synced;
// - a file the user may not write is never replaced, whatever the folder
//   allows: the save fails with the file's create error and the system's
//   reason. Root (an administrator) keeps the rights it has;
// - a FIFO, a device (on Windows the system's device names, NUL, CON,
//   COM1...) or an open descriptor of this program (/dev/stdout, /dev/fd/N)
//   is written through as it stands, never replaced, waiting as Wait says.
//   Any other node that is not a regular file is refused;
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
// Any failure leaves the old file as it was (or names where its content
// is) and raises EFileError with the texts given; an over-limit write
// (EFBIG) is such a failure, and both programs ignore SIGXFSZ so that it is
// one.
TSaveResult SaveBytesToFile(const QString &FileName, const QByteArray &Data,
                            const TSaveErrorTexts &Texts = QirSaveErrorTexts(), TSaveWait Wait = TSaveWait::Bounded);
