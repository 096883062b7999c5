// SPDX-License-Identifier: GPL-2.0-or-later
#include "SaveFile.h"

#include "Errors.h"
#include "Format.h"
#include "ShownPath.h"
#include "Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QRandomGenerator>

#include <io.h>
#include <windows.h>
#endif

namespace {

EFileError Failure(const QString &Template, const QString &FileName, const QString &Reason)
{
    return EFileError(Format(Template, {ShownPath(FileName), Reason}));
}

// What a step of a save reports when it fails: the system's reason.
struct TStepError {
    QString Reason;
};

#ifdef Q_OS_UNIX

TStepError Errno() { return {qt_error_string(errno)}; }

// The file's own descriptor: writes, syncs and reservations go straight to
// the system, so each result is seen where it happens.
class TRawFile {
public:
    TRawFile() = default;
    TRawFile(const TRawFile &) = delete;
    TRawFile &operator=(const TRawFile &) = delete;
    ~TRawFile()
    {
        if (FFd >= 0)
            ::close(FFd);
    }

    bool Open(const QString &Name, int Flags)
    {
        do
            FFd = ::open(QFile::encodeName(Name).constData(), Flags | O_CLOEXEC, 0666);
        while (FFd < 0 && errno == EINTR);
        return FFd >= 0;
    }

    std::optional<QByteArray> ReadAll() const
    {
        struct stat st {};
        if (::fstat(FFd, &st) != 0)
            return std::nullopt;
        QByteArray out;
        char buffer[65536];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(FFd, buffer, sizeof buffer, at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return std::nullopt;
            if (n == 0)
                return out;
            out.append(buffer, n);
            at += n;
        }
    }

    // Writes Bytes at offset 0; Written tells how far it got, also when it fails.
    bool WriteFromStart(const QByteArray &Bytes, qint64 &Written) const
    {
        Written = 0;
        while (Written < Bytes.size()) {
            const ssize_t n = ::pwrite(FFd, Bytes.constData() + Written, size_t(Bytes.size() - Written), Written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = EIO;
                return false;
            }
            Written += n;
        }
        return true;
    }

    bool Truncate(qint64 Size) const
    {
        int r;
        do
            r = ::ftruncate(FFd, off_t(Size));
        while (r != 0 && errno == EINTR);
        return r == 0;
    }

    qint64 Size() const
    {
        struct stat st {};
        return ::fstat(FFd, &st) == 0 ? qint64(st.st_size) : -1;
    }

    // Reserves the blocks for Size bytes, so that writing them later cannot
    // run out of space. posix_fallocate is in POSIX.1-2001; where the file
    // system has no reservation of its own, the C library emulates it by
    // touching every block. A system or file system that refuses the call
    // outright (EOPNOTSUPP, ENOSYS, EINVAL) gets no reservation: the
    // rewrite then goes ahead as before, and its own write errors and the
    // checked restore below still keep the old content.
    bool Reserve(qint64 Size) const
    {
        if (Size <= 0)
            return true;
        int r;
        do
            r = ::posix_fallocate(FFd, 0, off_t(Size));
        while (r == EINTR);
        if (r == EOPNOTSUPP || r == ENOSYS || r == EINVAL)
            return true;
        errno = r;
        return r == 0;
    }

    bool Sync() const
    {
        int r;
        do
            r = ::fsync(FFd);
        while (r != 0 && errno == EINTR);
        return r == 0;
    }

    int Fd() const { return FFd; }

private:
    int FFd = -1;
};

// After a file was created or renamed in Folder, its entry is on disk only
// once the folder itself is synced. File systems that cannot sync a folder
// say EINVAL (or EBADF for a folder opened read-only); for them there is
// nothing more to do.
std::optional<TStepError> SyncFolder(const QString &Folder)
{
    TRawFile dir;
    if (!dir.Open(Folder, O_RDONLY | O_DIRECTORY))
        return Errno();
    if (!dir.Sync() && errno != EINVAL && errno != EBADF && errno != ENOTSUP)
        return Errno();
    return std::nullopt;
}

bool SyncHandle(int Fd)
{
    int r;
    do
        r = ::fsync(Fd);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

TStepError SyncError() { return Errno(); }

#else

// Qt has no write-through rename, and a folder cannot be synced on Windows:
// the new file goes in place with MoveFileEx's MOVEFILE_WRITE_THROUGH, which
// returns only once the new name is on the disk. Otherwise the steps and
// the interface are QSaveFile's, so the save reads the same everywhere.
class TWriteThroughSaveFile {
public:
    explicit TWriteThroughSaveFile(const QString &Name) : FName(Name) {}
    TWriteThroughSaveFile(const TWriteThroughSaveFile &) = delete;
    TWriteThroughSaveFile &operator=(const TWriteThroughSaveFile &) = delete;
    ~TWriteThroughSaveFile()
    {
        if (!FCommitted && !FTemp.fileName().isEmpty()) {
            FTemp.close();
            FTemp.remove();
        }
    }

    // Like QSaveFile: no directory, and no file the user may not replace;
    // the new file beside the one it replaces (a link's target's place).
    // QTemporaryFile would keep its handle open past close(), and a file
    // open without delete sharing cannot be renamed: a QFile of a new,
    // unused name instead.
    bool open(QIODevice::OpenMode) // always for writing, as the one caller asks
    {
        const QFileInfo info(FName);
        if (info.isDir() || (info.exists() && !info.isWritable())) {
            FReason = qt_error_string(ERROR_ACCESS_DENIED);
            return false;
        }
        FTarget = info.isSymbolicLink() ? info.symLinkTarget() : info.absoluteFilePath();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString name =
                FTarget + u'.' + QString::number(QRandomGenerator::global()->generate() % 0x1000000, 16);
            FTemp.setFileName(name);
            if (FTemp.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return true;
            if (!QFileInfo::exists(name))
                break;
        }
        FReason = FTemp.errorString();
        FTemp.setFileName(QString());
        return false;
    }
    qint64 write(const QByteArray &Data) { return FTemp.write(Data); }
    bool flush() { return FTemp.flush(); }
    int handle() const { return FTemp.handle(); }
    void cancelWriting() { FTemp.close(); } // the destructor removes it
    QString errorString() const { return FReason.isEmpty() ? FTemp.errorString() : FReason; }

    bool commit()
    {
        if (!FTemp.flush() || !FlushFileBuffers(HANDLE(_get_osfhandle(FTemp.handle())))) {
            FReason = FTemp.error() != QFileDevice::NoError ? FTemp.errorString() : qt_error_string(int(GetLastError()));
            return false;
        }
        FTemp.close();
        const QString from = QDir::toNativeSeparators(FTemp.fileName());
        const QString to = QDir::toNativeSeparators(FTarget);
        if (!MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()), reinterpret_cast<const wchar_t *>(to.utf16()),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            FReason = qt_error_string(int(GetLastError()));
            return false;
        }
        FCommitted = true;
        return true;
    }

private:
    QString FName;
    QString FTarget;
    QFile FTemp;
    QString FReason;
    bool FCommitted = false;
};
using TNewFile = TWriteThroughSaveFile;

// The rename was written through; there is no folder to sync.
std::optional<TStepError> SyncFolder(const QString &) { return std::nullopt; }
bool SyncHandle(int Fd) { return FlushFileBuffers(HANDLE(_get_osfhandle(Fd))); }
TStepError SyncError() { return {qt_error_string(int(GetLastError()))}; }

#endif

#ifdef Q_OS_UNIX
using TNewFile = QSaveFile;
TStepError FileError(const TRawFile &) { return Errno(); }
constexpr int ReadWrite = O_RDWR;
constexpr int CreateNew = O_WRONLY | O_CREAT | O_EXCL;

// The file's data and size on the disk (fsync here, FlushFileBuffers on
// Windows); the system's reason when that fails.
std::optional<QString> FlushToDisk(QFileDevice &File)
{
    int r;
    do
        r = ::fsync(File.handle());
    while (r != 0 && errno == EINTR);
    return r == 0 ? std::nullopt : std::optional<QString>(qt_error_string(errno));
}
#else
constexpr int ReadWrite = 0;
constexpr int CreateNew = 1;

std::optional<QString> FlushToDisk(QFileDevice &File)
{
    if (FlushFileBuffers(HANDLE(_get_osfhandle(File.handle()))))
        return std::nullopt;
    return qt_error_string(int(GetLastError()));
}
#endif

// The in-place steps through QFile, unbuffered, where there are no POSIX
// descriptors; built everywhere, so that its restore is tested everywhere.
// There is no reservation call: Reserve sets the file's end to the new
// length first (SetEndOfFile on Windows allocates the clusters then), which
// also fails early on a full disk. A step's failure leaves its reason in
// Reason(); a failure once seen does not stick to the next step.
class TPortableFile {
public:
    bool Open(const QString &Name, int Flags)
    {
        FFile.setFileName(Name);
        return FFile.open((Flags == CreateNew ? QIODevice::WriteOnly | QIODevice::NewOnly : QIODevice::ReadWrite)
                          | QIODevice::Unbuffered);
    }
    // The whole file, from its first byte wherever the last step left off.
    std::optional<QByteArray> ReadAll()
    {
        Start();
        if (!FFile.seek(0))
            return std::nullopt;
        QByteArray out = FFile.readAll();
        if (FFile.error() != QFileDevice::NoError)
            return std::nullopt;
        return out;
    }
    // A short write is tried again for the rest, so that the one that fails
    // says why.
    bool WriteFromStart(const QByteArray &Bytes, qint64 &Written)
    {
        Start();
        Written = 0;
        if (!FFile.seek(0))
            return false;
        while (Written < Bytes.size()) {
            const qint64 n = FFile.write(Bytes.constData() + Written, Bytes.size() - Written);
            if (n <= 0)
                return false;
            Written += n;
        }
        return true;
    }
    bool Truncate(qint64 Size)
    {
        Start();
        return FFile.resize(Size);
    }
    qint64 Size() const { return FFile.size(); }
    bool Reserve(qint64 Size)
    {
        Start();
        return Size <= FFile.size() || FFile.resize(Size);
    }
    bool Sync()
    {
        Start();
        if (const std::optional<QString> error = FlushToDisk(FFile)) {
            FReason = *error;
            return false;
        }
        return true;
    }
    QString Reason() const
    {
        if (!FReason.isEmpty())
            return FReason;
        return FFile.error() != QFileDevice::NoError ? FFile.errorString() : qt_error_string(EIO);
    }

private:
    void Start()
    {
        FFile.unsetError();
        FReason.clear();
    }
    QFile FFile;
    QString FReason;
};

TStepError FileError(const TPortableFile &File) { return {File.Reason()}; }
#ifndef Q_OS_UNIX
using TRawFile = TPortableFile;
#endif

// Puts the old bytes back over what a failed rewrite changed: the first
// Written bytes, and the length. Checked to the end: written, cut to the
// old length and synced.
template <class TFile>
bool Restore(TFile &File, const QByteArray &Old, qint64 Written)
{
    qint64 done = 0;
    const QByteArray changed = Old.left(std::min<qint64>(Written, Old.size()));
    if (!File.WriteFromStart(changed, done) || !File.Truncate(Old.size()) || !File.Sync())
        return false;
    const std::optional<QByteArray> now = File.ReadAll();
    return now && *now == Old;
}

// A copy of Bytes in a new file, synced; its name, or nothing when it could
// not be written. The file's own folder comes first; a folder that allows
// no new file sends it to the documents folder, then the home folder.
template <class TFile>
std::optional<QString> KeepCopy(const QString &FileName, const QByteArray &Bytes)
{
    const QFileInfo target(FileName);
    QStringList folders{target.absolutePath()};
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        folders << documents;
    folders << QDir::homePath();
    const QString suffix = target.suffix().isEmpty() ? QString() : u'.' + target.suffix();
    for (const QString &folder : folders) {
        for (int n = 1; n <= 20; ++n) {
            const QString name = QDir(folder).filePath(target.completeBaseName() + QStringLiteral(".backup")
                                                       + (n > 1 ? u'-' + QString::number(n) : QString()) + suffix);
            TFile copy;
            if (!copy.Open(name, CreateNew)) {
                if (QFileInfo::exists(name))
                    continue; // taken: the next number
                break;        // the folder takes no file: the next folder
            }
            qint64 written = 0;
            if (copy.WriteFromStart(Bytes, written) && copy.Sync() && !SyncFolder(folder))
                return ShownPath(name);
            QFile::remove(name);
            break;
        }
    }
    return std::nullopt;
}

// The file's old bytes stay in memory until the new ones are all on disk.
// The new length is reserved before the first old byte is touched; a
// failure after that puts the old bytes back and checks that they are
// back. Where even that fails, a copy of them is kept and named.
template <class TFile>
void RewriteInPlace(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts)
{
    TFile file;
    if (!file.Open(FileName, ReadWrite))
        throw Failure(Texts.CreateError, FileName, FileError(file).Reason);
    const std::optional<QByteArray> old = file.ReadAll();
    if (!old)
        throw Failure(Texts.CreateError, FileName, FileError(file).Reason);

    qint64 written = 0;
    std::optional<TStepError> error;
    if (!file.Reserve(std::max<qint64>(Data.size(), old->size()))) {
        error = FileError(file);
        // A partial reservation may have grown the file; its content is
        // untouched, and only the old length has to be put back.
        if (file.Size() == old->size() || (file.Truncate(old->size()) && file.Sync()))
            throw Failure(Texts.WriteError, FileName, error->Reason);
    } else if (file.WriteFromStart(Data, written) && file.Truncate(Data.size()) && file.Sync()) {
        return;
    } else {
        error = FileError(file);
        // Once all was written, the file may also have been cut to the new
        // length: then every old byte is put back.
        if (written == Data.size())
            written = std::max<qint64>(written, old->size());
        if (Restore(file, *old, written))
            throw Failure(Texts.WriteError, FileName, error->Reason);
    }
    if (const std::optional<QString> copy = KeepCopy<TFile>(FileName, *old))
        throw EFileError(Format(Str::FileRestoreFailed, {ShownPath(FileName), error->Reason, *copy}));
    throw EFileError(Format(Str::FileRestoreNoCopy, {ShownPath(FileName), error->Reason}));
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

    TNewFile file(FileName);
    if (file.open(QIODevice::WriteOnly)) {
        // The explicit flush matters: commit() does not notice a flush that
        // writes only part of the buffer (a full disk, a file size limit) and
        // would put the cut file in place of the old one. The sync before
        // the rename makes sure the name never points at blocks that a
        // power cut would lose.
        if (file.write(Data) != Data.size() || !file.flush())
            throw Failure(Texts.WriteError, FileName, file.errorString());
        if (!SyncHandle(file.handle())) {
            const TStepError error = SyncError();
            file.cancelWriting();
            throw Failure(Texts.WriteError, FileName, error.Reason);
        }
        if (!file.commit())
            throw Failure(Texts.WriteError, FileName, file.errorString());
        // The new name is on disk once its folder is: until then a power
        // cut could bring back the old file, and the save is not done.
        if (const std::optional<TStepError> error = SyncFolder(QFileInfo(FileName).absolutePath()))
            throw Failure(Texts.WriteError, FileName, error->Reason);
        return;
    }

    // A folder that allows no new file can still hold a writable file.
    const QFileInfo target(FileName);
    if (!target.isFile() || !target.isWritable())
        throw Failure(Texts.CreateError, FileName, file.errorString());
    RewriteInPlace<TRawFile>(FileName, Data, Texts);
}

void RewriteInPlacePortable(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts)
{
    RewriteInPlace<TPortableFile>(FileName, Data, Texts);
}

void SaveBytesToFile(const QString &FileName, const QByteArray &Data)
{
    SaveBytesToFile(FileName, Data, QirSaveErrorTexts());
}
