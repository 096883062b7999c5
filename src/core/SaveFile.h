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
// the target, which replaces the old file only once it is complete and
// flushed; any failure leaves the old file as it was and raises EFileError
// with the texts given. Where the folder allows no temporary file but the
// old file itself is writable, the file is rewritten in place; if that
// fails, its old content is written back before the error is raised.
void SaveBytesToFile(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts);
// The same with the program-set file's texts.
void SaveBytesToFile(const QString &FileName, const QByteArray &Data);
