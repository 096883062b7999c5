// SPDX-License-Identifier: GPL-2.0-or-later
// The save helper's one algorithm, the same on every system: the rule, the
// new file beside the old one, writing through, the in-place rewrite with
// its copy, and what each failure says. What the system does is in
// SaveFilePosix.cpp and SaveFileWin.cpp (SaveFileSystem.h).
#include "SaveFile.h"

#include "FileNames.h"
#include "Format.h"
#include "SaveFileSystem.h"
#include "ShownPath.h"
#include "Strings.h"
#include "UserFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

QString TSysError::Text() const { return qt_error_string(Code); }

bool TSysFile::Failed()
{
    FError = TSysError::Last();
    return false;
}

namespace {

// How long a window's save waits for a reader to take more bytes.
constexpr int ReaderStallMs = 5000;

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
            if (!copy.CreateCopyOf(name, Like)) {
                if (NameTaken(name))
                    continue; // taken: the next number
                break;        // the folder takes no file: the next folder
            }
            qint64 written = 0;
            if (copy.WriteFromStart(Bytes, written) && copy.Sync() && !SyncFolder(folder))
                return ShownPath(name);
            copy.Close();
            RemoveFile(name);
            break;
        }
    }
    return std::nullopt;
}

// The file's old bytes stay in memory until the new ones are all on disk.
// The new length is reserved before the first old byte is touched; a
// failure after that puts the old bytes back and checks that they are
// back. Where even that fails, a copy of them is kept and named. FileName
// is the name the user gave, for the messages; Path the one that holds
// the file.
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

// A FIFO, a device or an open descriptor takes the bytes as they come, as
// cat writes to one: it is never replaced by a regular file. A bounded
// save refuses a FIFO that nobody reads, and gives up on a reader that
// stops taking the bytes.
void WriteThrough(const QString &FileName, const TTarget &Target, const QByteArray &Data,
                  const TSaveErrorTexts &Texts, TSaveWait Wait)
{
    TSysFile file;
    if (Target.Facts.Kind == TTargetKind::Descriptor) {
        file.Borrow(Target.Descriptor);
    } else if (!file.OpenThrough(Target.Path, Wait)) {
        if (file.Error().NoReader() && Target.Facts.Kind == TTargetKind::Fifo)
            throw EFileError(Format(Str::SaveFifoNoReader, {ShownPath(FileName)}));
        // Why a device does not open (none of that name, busy) is the news.
        throw SaveFailure(Texts.CreateError, FileName, file.Error(), true);
    }
    for (qint64 done = 0; done < Data.size();) {
        if (Wait == TSaveWait::Bounded && !file.WaitWritable(ReaderStallMs))
            throw EFileError(Format(Str::SaveReaderStalled, {ShownPath(FileName)}));
        const qint64 n = file.WriteSome(Data.constData() + done, Data.size() - done, Wait);
        if (n < 0)
            throw SaveFailure(Texts.WriteError, FileName, file.Error());
        done += n;
    }
    if (!file.SyncThrough())
        throw SaveFailure(Texts.WriteError, FileName, file.Error());
}

// The new file beside the old one is written whole, given what the old
// one carried and synced before it takes the old one's place; then the
// folder is synced.
TSaveResult Replace(const QString &FileName, const TTarget &Target, TTempFile &Temp, const QByteArray &Data,
                    const TSaveErrorTexts &Texts)
{
    const bool exists = Target.Facts.Kind == TTargetKind::Regular;
    qint64 written = 0;
    if (!Temp.File.WriteFromStart(Data, written))
        throw SaveFailure(Texts.WriteError, FileName, Temp.File.Error());
    // Where the system does not let the new file carry what the old one
    // did, the old one is rewritten in place instead.
    if (exists && !CarryOver(Temp.File, Target.Path)) {
        RewriteInPlace(FileName, Target.Path, Data, Texts);
        return {};
    }
    // The sync before the move makes sure the name never points at blocks
    // that a power cut would lose.
    if (!Temp.File.Sync())
        throw SaveFailure(Texts.WriteError, FileName, Temp.File.Error());
    Temp.File.Close();
    const TPutInPlace put = PutInPlace(Temp.Path(), Target.Path, exists);
    if (!put.Done) {
        if (put.KeptAt.isEmpty())
            throw SaveFailure(Texts.WriteError, FileName, put.Error);
        if (put.NewKept)
            Temp.Release();
        throw EFileError(Format(put.NewKept ? Str::SaveNewKeptAside : Str::FileRestoreFailed,
                                {ShownPath(FileName), put.Error.Text(), ShownPath(put.KeptAt)}));
    }
    Temp.Release();
    // The file is in place: the save is done, and the result says what
    // could not be made sure of.
    QStringList warnings;
    if (!put.OldLeft.isEmpty())
        warnings << Format(Str::SaveOldLeft, {ShownPath(FileName), ShownPath(put.OldLeft)});
    if (const std::optional<TSysError> error = SyncFolder(FolderOf(Target.Path)))
        warnings << Format(Str::SaveFolderNotSynced, {ShownPath(FileName), error->Text()});
    return {warnings.join(u'\n')};
}

EFileError Refusal(TSaveReason Reason, const QString &FileName, const TSaveErrorTexts &Texts, const TTarget &Target)
{
    switch (Reason) {
    case TSaveReason::NotWritable:
        return SaveFailure(Texts.CreateError, FileName, Target.Access, true);
    case TSaveReason::IsFolder:
        return SaveFailure(Texts.CreateError, FileName, TSysError::OpeningAFolder());
    case TSaveReason::FolderTakesNoFile:
        return SaveFailure(Texts.CreateError, FileName, Target.CreateError);
    default:
        return EFileError(Format(Str::SaveNotRegularFile, {ShownPath(FileName), Target.NodeKind}));
    }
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
    // A template that names the file only still tells a file size limit
    // and a reader gone: they call for other remedies than a full disk.
    if ((WithReason || Error.TooLarge() || Error.ReaderGone()) && !text.contains(reason))
        text = Format(Str::FileErrorWithReason, {text, reason});
    return EFileError(text);
}

TSaveDecision DecideSave(const TTargetFacts &Facts)
{
    using A = TSaveAction;
    using R = TSaveReason;
    switch (Facts.Kind) {
    case TTargetKind::Missing:
        return Facts.FolderTakesFile ? TSaveDecision{A::Replace, R::NewFile} : TSaveDecision{A::Refuse, R::FolderTakesNoFile};
    case TTargetKind::Folder:
        return {A::Refuse, R::IsFolder};
    case TTargetKind::Other:
        return {A::Refuse, R::NotRegular};
    case TTargetKind::Fifo:
    case TTargetKind::CharDevice:
    case TTargetKind::Descriptor:
        return Facts.Writable ? TSaveDecision{A::WriteThrough, R::NotRegular} : TSaveDecision{A::Refuse, R::NotWritable};
    case TTargetKind::Regular:
        break;
    }
    // Whatever the folder allows: a replaced file would be a new file.
    if (!Facts.Writable)
        return {A::Refuse, R::NotWritable};
    // A new file would be one name's only, and the other names would keep
    // the old bytes.
    if (Facts.Links > 1)
        return {A::RewriteInPlace, R::ManyLinks};
    if (!Facts.OwnerKeepable)
        return {A::RewriteInPlace, R::OwnerNotKept};
    if (!Facts.FolderTakesFile)
        return {A::RewriteInPlace, R::FolderTakesNoFile};
    return {A::Replace, R::None};
}

QString FolderOf(const QString &Path)
{
    const qsizetype slash = Path.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    // The root keeps its slash ("/", "C:/").
    if (slash == 0 || (slash == 2 && Path.at(1) == u':'))
        return Path.left(slash + 1);
    return Path.left(slash);
}

QString HelperFileName(const QString &Folder, const QString &Suffix)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const QString folder = Folder.endsWith(u'/') ? Folder : Folder + u'/';
    QString name;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + QStringLiteral(".qirprog-");
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))]);
        name += Suffix;
        if (!NameTaken(name))
            break;
    }
    return name;
}

TTempFile::~TTempFile()
{
    File.Close();
    if (!FPath.isEmpty())
        RemoveFile(FPath);
}

bool TTempFile::Create(const QString &Folder, bool Private)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = HelperFileName(Folder, QStringLiteral(".tmp"));
        if (File.CreateTemporary(name, Private)) {
            FPath = name;
            return true;
        }
        if (!File.Error().NameTaken())
            return false;
    }
    return false;
}

TTarget GatherFacts(const QString &FileName, const TSaveErrorTexts &Texts, TTempFile &Temp)
{
    TTarget target = ProbeTarget(FileName, Texts);
    const TTargetKind kind = target.Facts.Kind;
    if (kind == TTargetKind::Regular || kind == TTargetKind::Missing) {
        target.Facts.FolderTakesFile = Temp.Create(FolderOf(target.Path), kind == TTargetKind::Regular);
        target.CreateError = Temp.File.Error();
    }
    return target;
}

namespace {

TSaveResult SaveByDecision(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts,
                           TSaveWait Wait)
{
    TTempFile temp;
    const TTarget target = GatherFacts(FileName, Texts, temp);
    const TSaveDecision decision = DecideSave(target.Facts);
    switch (decision.Action) {
    case TSaveAction::Refuse:
        throw Refusal(decision.Reason, FileName, Texts, target);
    case TSaveAction::WriteThrough:
        WriteThrough(FileName, target, Data, Texts, Wait);
        return {};
    case TSaveAction::RewriteInPlace:
        RewriteInPlace(FileName, target.Path, Data, Texts);
        return {};
    case TSaveAction::Replace:
        break;
    }
    return Replace(FileName, target, temp, Data, Texts);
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

TSaveResult SaveBytesToFile(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts,
                            TSaveWait Wait)
{
    if (FileName.isEmpty())
        throw SaveFailure(Texts.CreateError, FileName, TSysError::NoSuchFile());
    const TSaveResult saved = SaveByDecision(FileName, Data, Texts, Wait);
    // Saved, also where the folder's sync is not confirmed: the user gets
    // the file (a browser page offers it as a download).
    HandOverSavedFile(FileName, Data);
    return saved;
}
