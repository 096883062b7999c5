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

// Writes Data as the whole file. The data goes to a temporary file beside
// the target, which is synced and only then renamed over the old file;
// after the rename the folder is synced too (on Windows the rename itself
// is written through), so once this returns a power cut leaves the new
// file, and before that the old one. Any failure leaves
// the old file as it was and raises EFileError with the texts given.
// Where the folder allows no temporary file but the old file itself is
// writable, the file is rewritten in place: the new length is reserved
// first, then written and synced; if that fails, the old bytes are put
// back and checked, and if even that fails, a copy of them is kept (beside
// the file, in the documents folder or the home folder) and the message
// says so and names it.
void SaveBytesToFile(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts);
// The same with the program-set file's texts.
void SaveBytesToFile(const QString &FileName, const QByteArray &Data);

// The in-place rewrite above through Qt's own file calls, as it runs where
// there are no POSIX descriptors (Windows). Built on every system, so that
// its failures and their restore are tested everywhere.
void RewriteInPlacePortable(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts);
