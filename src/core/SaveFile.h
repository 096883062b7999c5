// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one way every file of the program is written: .qir, .h and pictures.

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

// Writes Data as the whole file, keeping what the file is. The rule:
// - a symbolic link is followed to the file it names (a loop is an error),
//   and that file's folder is the one synced;
// - a FIFO or character device is written through, never replaced; any
//   other node that is not a regular file is refused;
// - a regular file is replaced by a new file beside it (a short name,
//   ".qirprog-XXXXXX.tmp"), which is given the old one's owner, group,
//   full mode, ACL and extended attributes, synced, and only then renamed
//   over it; the folder is synced after the rename (on Windows the rename
//   itself is written through). Once this returns, a power cut leaves the
//   new file, before that the old one;
// - where the file has more than one hard link, where its owner, group,
//   mode or attributes cannot be given to a new file (not permitted), or
//   where the folder allows no new file, the file is rewritten in place:
//   the new length is reserved first, then written and synced; if that
//   fails, the old bytes are put back and checked, and if even that fails,
//   a copy of them is kept (beside the file, in the documents folder or
//   the home folder) and the message says so and names it.
// Any failure leaves the old file as it was and raises EFileError with the
// texts given; an over-limit write (EFBIG) is such a failure, and both
// programs ignore SIGXFSZ so that it is one. A folder that cannot be
// opened to sync it (write-only, 0333) does not fail a save that is done.
void SaveBytesToFile(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts);
// The same with the program-set file's texts.
void SaveBytesToFile(const QString &FileName, const QByteArray &Data);

// The in-place rewrite above through Qt's own file calls, as it runs where
// there are no POSIX descriptors (Windows). Built on every system, so that
// its failures and their restore are tested everywhere.
void RewriteInPlacePortable(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts);
