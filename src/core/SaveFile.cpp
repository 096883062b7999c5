// SPDX-License-Identifier: GPL-2.0-or-later
// The save rule and the in-place rewrite, the same on every system; what
// the system does lives in SaveFilePosix.cpp and SaveFileWin.cpp.
#include "SaveFile.h"

#include "FileNames.h"
#include "Format.h"
#include "SaveFileSystem.h"
#include "ShownPath.h"
#include "Strings.h"
#include "UserFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>

QString TSysError::Text() const { return qt_error_string(Code); }

bool TSysFile::Failed()
{
    FError = TSysError::Last();
    return false;
}

namespace {

std::atomic<bool> MayWait{true};

// Puts the old bytes back over what a failed rewrite changed: the first
// Written bytes, and the length. Checked to the end: written, cut to the
// old length and synced.
bool Restore(TSysFile &File, const QByteArray &Old, qint64 Written)
{
    qint64 done = 0;
    const QByteArray changed = Old.left(std::min<qint64>(Written, Old.size()));
    if (!File.WriteFromStart(changed, done) || !File.Truncate(Old.size()) || !File.Sync())
        return false;
    const std::optional<QByteArray> now = File.ReadAll();
    return now && *now == Old;
}

// A copy of the old bytes in a new file, synced, never more readable than
// the file (Like); its name, or nothing when it could not be written. The
// file's own folder comes first; a folder that allows no new file sends it
// to the documents folder, then the home folder. Every name goes to the
// system as its bytes, the clean-up's too.
std::optional<QString> KeepCopy(const QString &FileName, const TSysFile &Like, const QByteArray &Bytes)
{
    const QFileInfo target(FileName);
    QStringList folders{target.absolutePath()};
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        folders << documents;
    folders << QDir::homePath();
    const QString suffix = target.suffix().isEmpty() ? QString() : u'.' + target.suffix();
    // The copy's name must fit where the file's own did (255 bytes).
    QString base = target.completeBaseName();
    while (!base.isEmpty() && FileNameBytes(base + suffix).size() > 200)
        base.chop(1);
    for (const QString &folder : folders) {
        for (int n = 1; n <= 20; ++n) {
            const QString name = folder + u'/' + base + QStringLiteral(".backup")
                                 + (n > 1 ? u'-' + QString::number(n) : QString()) + suffix;
            TSysFile copy;
            if (!copy.CreateNew(name, &Like)) {
                if (NameTaken(name))
                    continue; // taken: the next number
                break;        // the folder takes no file: the next folder
            }
            qint64 written = 0;
            if (copy.WriteFromStart(Bytes, written) && copy.Sync() && !SyncFolder(folder))
                return ShownPath(name);
            RemoveFile(name);
            break;
        }
    }
    return std::nullopt;
}

} // namespace

EFileError LinkLoopError(const QString &FileName)
{
    return EFileError(Format(Str::SaveLinkLoop, {ShownPath(FileName), TSysError::LinkLoop().Text()}));
}

EFileError SaveFailure(const QString &Template, const QString &FileName, const TSysError &Error, bool WithReason)
{
    const QString reason = Error.Text();
    QString text = Format(Template, {ShownPath(FileName), reason});
    // A template that names the file only still tells a file size limit:
    // it calls for another remedy than a full disk.
    if ((WithReason || Error.TooLarge()) && !text.contains(reason))
        text = Format(Str::FileErrorWithReason, {text, reason});
    return EFileError(text);
}

EFileError Refusal(TSaveReason Reason, const QString &FileName, const TSaveErrorTexts &Texts, const TSysError &Access,
                   const TSysError &CreateError, const QString &NodeKind)
{
    switch (Reason) {
    case TSaveReason::NotWritable:
        return SaveFailure(Texts.CreateError, FileName, Access, true);
    case TSaveReason::IsFolder:
        return SaveFailure(Texts.CreateError, FileName, TSysError::IsAFolder());
    case TSaveReason::FolderTakesNoFile:
        return SaveFailure(Texts.CreateError, FileName, CreateError);
    default:
        return EFileError(Format(Str::SaveNotRegularFile, {ShownPath(FileName), NodeKind}));
    }
}

TSaveDecision DecideSave(const TTargetFacts &Facts)
{
    using A = TSaveAction;
    using R = TSaveReason;
    switch (Facts.Kind) {
    case TTargetKind::Missing:
        return Facts.FolderWritable ? TSaveDecision{A::Replace, R::NewFile} : TSaveDecision{A::Refuse, R::FolderTakesNoFile};
    case TTargetKind::Folder:
        return {A::Refuse, R::IsFolder};
    case TTargetKind::Other:
        return {A::Refuse, R::NotRegular};
    case TTargetKind::Fifo:
    case TTargetKind::CharDevice:
        return Facts.WritableByUs ? TSaveDecision{A::WriteThrough, R::NotRegular} : TSaveDecision{A::Refuse, R::NotWritable};
    case TTargetKind::Regular:
        break;
    }
    // Whatever the folder allows: a replaced file would be a new file.
    if (!Facts.WritableByUs)
        return {A::Refuse, R::NotWritable};
    // A new file would be one name's only, and the other names would keep
    // the old bytes.
    if (Facts.Links > 1)
        return {A::RewriteInPlace, R::ManyLinks};
    if (!Facts.Windows && !Facts.OwnerIsUs)
        return {A::RewriteInPlace, R::OwnerNotKept};
    if (!Facts.FolderWritable)
        return {A::RewriteInPlace, R::FolderTakesNoFile};
    return {A::Replace, R::None};
}

// The file's old bytes stay in memory until the new ones are all on disk.
// The new length is reserved before the first old byte is touched; a
// failure after that puts the old bytes back and checks that they are
// back. Where even that fails, a copy of them is kept and named.
void RewriteInPlace(const QString &FileName, const QString &Path, const QByteArray &Data, const TSaveErrorTexts &Texts)
{
    TSysFile file;
    if (!file.OpenExisting(Path))
        throw SaveFailure(Texts.CreateError, FileName, file.Error());
    const std::optional<QByteArray> old = file.ReadAll();
    if (!old)
        throw SaveFailure(Texts.CreateError, FileName, file.Error());

    qint64 written = 0;
    TSysError error;
    if (!file.Reserve(std::max<qint64>(Data.size(), old->size()))) {
        error = file.Error();
        // A partial reservation may have grown the file; its content is
        // untouched, and only the old length has to be put back.
        if (file.Size() == old->size() || (file.Truncate(old->size()) && file.Sync()))
            throw SaveFailure(Texts.WriteError, FileName, error);
    } else if (file.WriteFromStart(Data, written) && file.Truncate(Data.size()) && file.Sync()) {
        return;
    } else {
        error = file.Error();
        // Once all was written, the file may also have been cut to the new
        // length: then every old byte is put back.
        if (written == Data.size())
            written = std::max<qint64>(written, old->size());
        if (Restore(file, *old, written))
            throw SaveFailure(Texts.WriteError, FileName, error);
    }
    if (const std::optional<QString> copy = KeepCopy(Path, file, *old))
        throw EFileError(Format(Str::FileRestoreFailed, {ShownPath(FileName), error.Text(), *copy}));
    throw EFileError(Format(Str::FileRestoreNoCopy, {ShownPath(FileName), error.Text()}));
}

bool SaveMayWait() { return MayWait; }

void SetSaveMayWait(bool Value) { MayWait = Value; }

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
        throw SaveFailure(Texts.CreateError, FileName, TSysError::NoSuchFile());
    // Saved, also where the folder's sync is not confirmed: the user gets
    // the file (a browser page offers it as a download).
    try {
        SaveOnSystem(FileName, Data, Texts);
    } catch (const ESavedWithWarning &) {
        HandOverSavedFile(FileName, Data);
        throw;
    }
    HandOverSavedFile(FileName, Data);
}

void SaveBytesToFile(const QString &FileName, const QByteArray &Data)
{
    SaveBytesToFile(FileName, Data, QirSaveErrorTexts());
}
