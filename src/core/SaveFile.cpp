// SPDX-License-Identifier: GPL-2.0-or-later
#include "SaveFile.h"

#include "Errors.h"
#include "Format.h"
#include "Strings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {

EFileError Failure(const QString &Template, const QString &FileName, const QString &Reason)
{
    return EFileError(Format(Template, {FileName, Reason}));
}

// The file's old bytes stay in memory until the new ones are all on disk;
// a failed write puts them back, as far as the disk still allows.
void RewriteInPlace(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts)
{
    // Unbuffered: a write the disk refuses is not kept in a buffer that
    // would then block writing the old bytes back.
    QFile file(FileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        throw Failure(Texts.CreateError, FileName, file.errorString());
    const QByteArray old = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(Texts.CreateError, FileName, file.errorString());
    const auto writeWhole = [&file](const QByteArray &Bytes) {
        return file.seek(0) && file.write(Bytes) == Bytes.size() && file.flush() && file.resize(Bytes.size());
    };
    if (!writeWhole(Data)) {
        const QString reason = file.errorString();
        writeWhole(old);
        throw Failure(Texts.WriteError, FileName, reason);
    }
}

} // namespace

const TSaveErrorTexts &QirSaveErrorTexts()
{
    static const TSaveErrorTexts texts{Str::FileCreateError, Str::FileWriteError};
    return texts;
}

const TSaveErrorTexts &RunTimeSaveErrorTexts()
{
    // The reason matters here: the name alone does not tell a full disk
    // from a folder that cannot be written.
    static const TSaveErrorTexts texts{Str::PictureFileError, Str::PictureFileError};
    return texts;
}

void SaveBytesToFile(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts)
{
    if (FileName.isEmpty())
        throw Failure(Texts.CreateError, FileName, qt_error_string(ENOENT));

    QSaveFile file(FileName);
    if (file.open(QIODevice::WriteOnly)) {
        // The explicit flush matters: commit() does not notice a flush that
        // writes only part of the buffer (a full disk, a file size limit) and
        // would put the cut file in place of the old one.
        if (file.write(Data) != Data.size() || !file.flush() || !file.commit())
            throw Failure(Texts.WriteError, FileName, file.errorString());
        return;
    }

    // A folder that allows no new file can still hold a writable file.
    const QFileInfo target(FileName);
    if (!target.isFile() || !target.isWritable())
        throw Failure(Texts.CreateError, FileName, file.errorString());
    RewriteInPlace(FileName, Data, Texts);
}

void SaveBytesToFile(const QString &FileName, const QByteArray &Data)
{
    SaveBytesToFile(FileName, Data, QirSaveErrorTexts());
}
