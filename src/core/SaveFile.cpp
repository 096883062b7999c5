// SPDX-License-Identifier: GPL-2.0-or-later
#include "SaveFile.h"

#include "Errors.h"
#include "FileNames.h"
#include "Format.h"
#include "ShownPath.h"
#include "Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <optional>

#ifdef Q_OS_UNIX
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <io.h>
#include <windows.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

namespace {

EFileError Failure(const QString &Template, const QString &FileName, const QString &Reason)
{
    QString text = Format(Template, {ShownPath(FileName), Reason});
    // A template that names the file only still tells a file size limit:
    // it calls for another remedy than a full disk.
    if (Reason == qt_error_string(EFBIG) && !text.contains(Reason))
        text = Format(Str::FileErrorWithReason, {text, Reason});
    return EFileError(text);
}

// What a step of a save reports when it fails: the system's reason.
struct TStepError {
    QString Reason;
};

// The file's data and size on the disk (fsync, FlushFileBuffers on
// Windows); the system's reason when that fails.
std::optional<QString> FlushToDisk(QFileDevice &File)
{
#ifdef Q_OS_UNIX
    int r;
    do
        r = ::fsync(File.handle());
    while (r != 0 && errno == EINTR);
    return r == 0 ? std::nullopt : std::optional<QString>(qt_error_string(errno));
#else
    if (FlushFileBuffers(HANDLE(_get_osfhandle(File.handle()))))
        return std::nullopt;
    return qt_error_string(int(GetLastError()));
#endif
}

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

    bool Open(const QString &Name, int Flags) { return Open(FileNameBytes(Name), Flags); }
    bool Open(const QByteArray &Path, int Flags, mode_t Mode = 0666)
    {
        do
            FFd = ::open(Path.constData(), Flags | O_CLOEXEC, Mode);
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
// nothing more to do. Nor for a folder that may be written but not read
// (mode 0333): it cannot be opened to sync it, and the file in it is saved.
std::optional<TStepError> SyncFolder(const QString &Folder)
{
    TRawFile dir;
    if (!dir.Open(Folder, O_RDONLY | O_DIRECTORY))
        return errno == EACCES || errno == EPERM ? std::nullopt : std::optional(Errno());
    if (!dir.Sync() && errno != EINVAL && errno != EBADF && errno != ENOTSUP)
        return Errno();
    return std::nullopt;
}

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
    QString errorString() const { return FReason.isEmpty() ? FTemp.errorString() : FReason; }

    // The sync before the rename makes sure the name never points at
    // blocks that a power cut would lose.
    bool commit()
    {
        if (!FTemp.flush()) {
            FReason = FTemp.errorString();
            return false;
        }
        if (const std::optional<QString> error = FlushToDisk(FTemp)) {
            FReason = *error;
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

// The rename was written through; there is no folder to sync.
std::optional<TStepError> SyncFolder(const QString &) { return std::nullopt; }

#endif

#ifdef Q_OS_UNIX
TStepError FileError(const TRawFile &) { return Errno(); }
constexpr int ReadWrite = O_RDWR;
constexpr int CreateNew = O_WRONLY | O_CREAT | O_EXCL;
#else
constexpr int ReadWrite = 0;
constexpr int CreateNew = 1;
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
    // The copy's name must fit where the file's own did (255 bytes).
    QString base = target.completeBaseName();
    while (!base.isEmpty() && FileNameBytes(base + suffix).size() > 200)
        base.chop(1);
    for (const QString &folder : folders) {
        for (int n = 1; n <= 20; ++n) {
            const QString name = QDir(folder).filePath(base + QStringLiteral(".backup")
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
// FileName is the name the user gave, for the messages; Path the one that
// really holds the file (the end of its symbolic links).
template <class TFile>
void RewriteInPlace(const QString &FileName, const QString &Path, const QByteArray &Data, const TSaveErrorTexts &Texts)
{
    TFile file;
    if (!file.Open(Path, ReadWrite))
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
    if (const std::optional<QString> copy = KeepCopy<TFile>(Path, *old))
        throw EFileError(Format(Str::FileRestoreFailed, {ShownPath(FileName), error->Reason, *copy}));
    throw EFileError(Format(Str::FileRestoreNoCopy, {ShownPath(FileName), error->Reason}));
}


#ifdef Q_OS_UNIX

// What a name ends at once its symbolic links are followed: the path that
// really holds the file, and the file's status if there is one.
struct TTarget {
    QByteArray Path;
    bool Exists = false;
    struct stat St {};
};

QByteArray FolderOf(const QByteArray &Path)
{
    const qsizetype slash = Path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : Path.left(slash);
}

// Follows the links one by one, so that a link to a name not yet there
// (a new file) is followed too; as many as the system itself follows.
TTarget ResolveTarget(const QString &FileName, const TSaveErrorTexts &Texts)
{
    TTarget t;
    t.Path = FileNameBytes(FileName);
    for (int hops = 0; hops <= 40; ++hops) {
        if (::lstat(t.Path.constData(), &t.St) != 0) {
            if (errno == ENOENT)
                return t;
            if (errno == ELOOP) // a link among the folders of the name
                throw EFileError(Format(Str::SaveLinkLoop, {ShownPath(FileName), qt_error_string(ELOOP)}));
            throw Failure(Texts.CreateError, FileName, Errno().Reason);
        }
        if (!S_ISLNK(t.St.st_mode)) {
            t.Exists = true;
            return t;
        }
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(t.Path.constData(), link.data(), size_t(link.size()));
        if (n < 0)
            throw Failure(Texts.CreateError, FileName, Errno().Reason);
        link.truncate(n);
        t.Path = link.startsWith('/') ? link : FolderOf(t.Path) + '/' + link;
    }
    throw EFileError(Format(Str::SaveLinkLoop, {ShownPath(FileName), qt_error_string(ELOOP)}));
}

// A FIFO or a character device takes the bytes as they come, as cp writes
// to one: it is never replaced by a regular file.
void WriteThrough(const QString &FileName, const TTarget &Target, const QByteArray &Data, const TSaveErrorTexts &Texts)
{
    TRawFile node;
    if (!node.Open(Target.Path, O_WRONLY))
        throw Failure(Texts.CreateError, FileName, Errno().Reason);
    for (qsizetype done = 0; done < Data.size();) {
        const ssize_t n = ::write(node.Fd(), Data.constData() + done, size_t(Data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            throw Failure(Texts.WriteError, FileName, Errno().Reason);
        }
        done += n;
    }
    // A pipe or a terminal has nothing to sync; a device with a cache does.
    if (!node.Sync() && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        throw Failure(Texts.WriteError, FileName, Errno().Reason);
}

// The new file beside the old one, removed unless it was put in place.
// Its name is short, whatever the file's, so that any name the file
// system takes can be saved over, and says whose it is.
class TTempFile {
public:
    TTempFile() = default;
    TTempFile(const TTempFile &) = delete;
    TTempFile &operator=(const TTempFile &) = delete;
    ~TTempFile()
    {
        if (!FPath.isEmpty())
            ::unlink(FPath.constData());
    }

    bool Create(const QByteArray &Folder, mode_t Mode)
    {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray name = Folder + "/.qirprog-";
            for (int i = 0; i < 6; ++i)
                name += letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
            name += ".tmp";
            if (FFile.Open(name, O_WRONLY | O_CREAT | O_EXCL, Mode)) {
                FPath = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }
    TRawFile &File() { return FFile; }
    const QByteArray &Path() const { return FPath; }
    void Release() { FPath.clear(); }

private:
    TRawFile FFile;
    QByteArray FPath;
};

#ifdef Q_OS_LINUX
// The names of a file's extended attributes (its ACL among them, as
// system.posix_acl_access); nothing when the file system has none.
std::optional<QList<QByteArray>> XattrNames(const QByteArray &Path, int Fd)
{
    for (;;) {
        const ssize_t size = Fd >= 0 ? ::flistxattr(Fd, nullptr, 0) : ::listxattr(Path.constData(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(QList<QByteArray>()) : std::nullopt;
        QByteArray list(size, Qt::Uninitialized);
        const ssize_t got = size == 0 ? 0
                            : Fd >= 0 ? ::flistxattr(Fd, list.data(), size_t(size))
                                      : ::listxattr(Path.constData(), list.data(), size_t(size));
        if (got < 0 && errno == ERANGE)
            continue; // grew in between
        if (got < 0)
            return std::nullopt;
        list.truncate(got);
        QList<QByteArray> names = list.split('\0');
        names.removeAll(QByteArray());
        return names;
    }
}

// Gives the new file the old one's extended attributes, and only those
// (a folder's default ACL may have given it one of its own).
bool CopyXattrs(const QByteArray &From, int To)
{
    const std::optional<QList<QByteArray>> names = XattrNames(From, -1);
    const std::optional<QList<QByteArray>> own = XattrNames(QByteArray(), To);
    if (!names || !own)
        return false;
    for (const QByteArray &name : *own)
        if (!names->contains(name) && ::fremovexattr(To, name.constData()) != 0)
            return false;
    for (const QByteArray &name : *names) {
        const ssize_t size = ::getxattr(From.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t got = size == 0 ? 0 : ::getxattr(From.constData(), name.constData(), value.data(), size_t(size));
        if (got != size || ::fsetxattr(To, name.constData(), value.constData(), size_t(size), 0) != 0)
            return false;
    }
    return true;
}
#else
// No call to list them here: only owner, group and mode are carried over.
bool CopyXattrs(const QByteArray &, int) { return true; }
#endif

// Gives the new file the old one's owner, group and extended attributes,
// before its bytes are written.
bool KeepOwnerAndXattrs(int Fd, const TTarget &Old)
{
    struct stat now {};
    if (::fstat(Fd, &now) != 0)
        return false;
    if ((now.st_uid != Old.St.st_uid || now.st_gid != Old.St.st_gid) && ::fchown(Fd, Old.St.st_uid, Old.St.st_gid) != 0)
        return false;
    return CopyXattrs(Old.Path, Fd);
}

// And its full mode, once the bytes are written: a change of owner, and a
// write by a user, clear setuid and setgid. Checked, since the system drops
// setgid silently for a group the user is not in.
bool KeepMode(int Fd, const TTarget &Old)
{
    const mode_t mode = Old.St.st_mode & 07777;
    struct stat now {};
    if (::fchmod(Fd, mode) != 0 || ::fstat(Fd, &now) != 0)
        return false;
    return now.st_uid == Old.St.st_uid && now.st_gid == Old.St.st_gid && (now.st_mode & 07777) == mode;
}

// The save rule, in order:
// - a FIFO or character device is written through; any other node that is
//   not a regular file is refused, and a loop of links is an error;
// - a regular file with one link gets a new file beside it, made to carry
//   its owner, group, mode, ACL and extended attributes, written, synced,
//   renamed over it, and the folder it really lives in synced;
// - where any of that cannot be kept (not permitted), where the file has
//   more than one link, or where the folder takes no new file, the file is
//   rewritten in place, guarded (reserve, write, sync, else restore or a
//   named copy);
// - a new file is made as a new file (the same rename, with the usual mode).
void SaveOnPosix(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts)
{
    const TTarget target = ResolveTarget(FileName, Texts);
    if (target.Exists && !S_ISREG(target.St.st_mode)) {
        if (S_ISFIFO(target.St.st_mode) || S_ISCHR(target.St.st_mode))
            return WriteThrough(FileName, target, Data, Texts);
        if (S_ISDIR(target.St.st_mode))
            throw Failure(Texts.CreateError, FileName, qt_error_string(EISDIR));
        throw EFileError(Format(Str::SaveNotRegularFile, {ShownPath(FileName), NodeKind(target.St.st_mode)}));
    }
    const QByteArray folder = FolderOf(target.Path);
    if (!target.Exists || target.St.st_nlink == 1) {
        TTempFile temp;
        if (!temp.Create(folder, target.Exists ? 0600 : 0666)) {
            // A folder that allows no new file can still hold a writable file.
            if (!target.Exists)
                throw Failure(Texts.CreateError, FileName, Errno().Reason);
        } else if (!target.Exists || KeepOwnerAndXattrs(temp.File().Fd(), target)) {
            qint64 written = 0;
            if (!temp.File().WriteFromStart(Data, written))
                throw Failure(Texts.WriteError, FileName, Errno().Reason);
            if (!target.Exists || KeepMode(temp.File().Fd(), target)) {
                // The sync before the rename makes sure the name never
                // points at blocks that a power cut would lose.
                if (!temp.File().Sync())
                    throw Failure(Texts.WriteError, FileName, Errno().Reason);
                if (::rename(temp.Path().constData(), target.Path.constData()) != 0)
                    throw Failure(Texts.WriteError, FileName, Errno().Reason);
                temp.Release();
                // The new name is on disk once its folder is: until then a
                // power cut could bring back the old file, and the save is
                // not done.
                if (const std::optional<TStepError> error = SyncFolder(FileNameFromBytes(folder)))
                    throw Failure(Texts.WriteError, FileName, error->Reason);
                return;
            }
        }
    }
    RewriteInPlace<TRawFile>(FileName, FileNameFromBytes(target.Path), Data, Texts);
}

#endif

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

#ifdef Q_OS_UNIX
    SaveOnPosix(FileName, Data, Texts);
#else
    TWriteThroughSaveFile file(FileName);
    if (file.open(QIODevice::WriteOnly)) {
        // The explicit flush matters: a flush that writes only part of the
        // buffer (a full disk, a file size limit) must not put the cut file
        // in place of the old one. commit() syncs, then moves it in place.
        if (file.write(Data) != Data.size() || !file.flush() || !file.commit())
            throw Failure(Texts.WriteError, FileName, file.errorString());
        return;
    }

    // A folder that allows no new file can still hold a writable file.
    const QFileInfo target(FileName);
    if (!target.isFile() || !target.isWritable())
        throw Failure(Texts.CreateError, FileName, file.errorString());
    RewriteInPlace<TRawFile>(FileName, FileName, Data, Texts);
#endif
}

void RewriteInPlacePortable(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts)
{
    RewriteInPlace<TPortableFile>(FileName, FileName, Data, Texts);
}

void SaveBytesToFile(const QString &FileName, const QByteArray &Data)
{
    SaveBytesToFile(FileName, Data, QirSaveErrorTexts());
}
