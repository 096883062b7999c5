// SPDX-License-Identifier: GPL-2.0-or-later
// The save helper's system part on Linux and other POSIX systems.
#include "SaveFileSystem.h"

#include "FileNames.h"
#include "Format.h"
#include "ShownPath.h"
#include "Strings.h"

#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

TSysError TSysError::Last() { return {errno}; }
TSysError TSysError::AccessDenied() { return {EACCES}; }
TSysError TSysError::IsAFolder() { return {EISDIR}; }
TSysError TSysError::NoSuchFile() { return {ENOENT}; }
TSysError TSysError::LinkLoop() { return {ELOOP}; }
bool TSysError::TooLarge() const { return Code == EFBIG; }
bool TSysError::IsInterrupted() const { return Code == EINTR; }

namespace {

const auto Negative = [](auto R) { return R < 0; };
const auto NonZero = [](auto R) { return R != 0; };

int OpenBytes(const QByteArray &Path, int Flags, mode_t Mode = 0666)
{
    return RetryInterrupted([&] { return ::open(Path.constData(), Flags | O_CLOEXEC, Mode); }, Negative);
}

} // namespace

TSysFile::~TSysFile()
{
    if (FHandle >= 0)
        ::close(int(FHandle));
}

bool TSysFile::OpenExisting(const QString &Path)
{
    FHandle = OpenBytes(FileNameBytes(Path), O_RDWR);
    return FHandle >= 0 || Failed();
}

bool TSysFile::CreateNew(const QString &Path, const TSysFile *Like)
{
    const QByteArray path = FileNameBytes(Path);
    FHandle = OpenBytes(path, O_WRONLY | O_CREAT | O_EXCL, Like ? 0600 : 0666);
    if (FHandle < 0)
        return Failed();
    if (!Like)
        return true;
    // Readable by whom the file is readable: its owner and group where the
    // system lets them be given, its mode bits, and the group's bits only
    // while the group is the file's.
    const int fd = int(FHandle);
    struct stat like {}, own {};
    if (::fstat(int(Like->FHandle), &like) != 0 || ::fstat(fd, &own) != 0)
        return Failed();
    if ((own.st_uid != like.st_uid || own.st_gid != like.st_gid) && ::fchown(fd, like.st_uid, like.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), like.st_gid);
    if (::fstat(fd, &own) != 0)
        return Failed();
    mode_t mode = (like.st_mode & 0777) | 0600;
    if (own.st_gid != like.st_gid)
        mode &= ~mode_t(0070);
    if (::fchmod(fd, mode) != 0) {
        Failed();
        ::close(fd);
        FHandle = -1;
        ::unlink(path.constData());
        return false;
    }
    return true;
}

std::optional<QByteArray> TSysFile::ReadAll()
{
    QByteArray out;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n =
            RetryInterrupted([&] { return ::pread(int(FHandle), buffer, sizeof buffer, at); }, Negative);
        if (n < 0) {
            Failed();
            return std::nullopt;
        }
        if (n == 0)
            return out;
        out.append(buffer, n);
        at += n;
    }
}

bool TSysFile::WriteFromStart(const QByteArray &Bytes, qint64 &Written)
{
    Written = 0;
    while (Written < Bytes.size()) {
        const ssize_t n = RetryInterrupted(
            [&] { return ::pwrite(int(FHandle), Bytes.constData() + Written, size_t(Bytes.size() - Written), Written); },
            Negative);
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return Failed();
        }
        Written += n;
    }
    return true;
}

bool TSysFile::Truncate(qint64 Size)
{
    return RetryInterrupted([&] { return ::ftruncate(int(FHandle), off_t(Size)); }, NonZero) == 0 || Failed();
}

qint64 TSysFile::Size()
{
    struct stat st {};
    return ::fstat(int(FHandle), &st) == 0 ? qint64(st.st_size) : -1;
}

// posix_fallocate is in POSIX.1-2001; where the file system has no
// reservation of its own, the C library emulates it by touching every
// block. A system or file system that refuses the call outright
// (EOPNOTSUPP, ENOSYS, EINVAL) gets no reservation: the rewrite then goes
// ahead, and its own write errors and the checked restore still keep the
// old content.
bool TSysFile::Reserve(qint64 Size)
{
    if (Size <= 0)
        return true;
    int r;
    do
        r = ::posix_fallocate(int(FHandle), 0, off_t(Size));
    while (r == EINTR);
    if (r == 0 || r == EOPNOTSUPP || r == ENOSYS || r == EINVAL)
        return true;
    errno = r;
    return Failed();
}

bool TSysFile::Sync() { return RetryInterrupted([&] { return ::fsync(int(FHandle)); }, NonZero) == 0 || Failed(); }

bool RemoveFile(const QString &Path) { return ::unlink(FileNameBytes(Path).constData()) == 0; }

bool NameTaken(const QString &Path)
{
    struct stat st {};
    return ::lstat(FileNameBytes(Path).constData(), &st) == 0;
}

// File systems that cannot sync a folder say EINVAL (or EBADF for a folder
// opened read-only); for them there is nothing more to do. Nor for a folder
// that may be written but not read (mode 0333): it cannot be opened to sync
// it, and the file in it is saved.
std::optional<TSysError> SyncFolder(const QString &Folder)
{
    const int fd = OpenBytes(FileNameBytes(Folder), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? std::nullopt : std::optional(TSysError::Last());
    const int r = RetryInterrupted([&] { return ::fsync(fd); }, NonZero);
    const TSysError error = TSysError::Last();
    ::close(fd);
    if (r != 0 && error.Code != EINVAL && error.Code != EBADF && error.Code != ENOTSUP)
        return error;
    return std::nullopt;
}

namespace {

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
                throw LinkLoopError(FileName);
            throw SaveFailure(Texts.CreateError, FileName, TSysError::Last());
        }
        if (!S_ISLNK(t.St.st_mode)) {
            t.Exists = true;
            return t;
        }
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(t.Path.constData(), link.data(), size_t(link.size()));
        if (n < 0)
            throw SaveFailure(Texts.CreateError, FileName, TSysError::Last());
        link.truncate(n);
        t.Path = link.startsWith('/') ? link : FolderOf(t.Path) + '/' + link;
    }
    throw LinkLoopError(FileName);
}

TTargetKind KindOf(const TTarget &Target)
{
    if (!Target.Exists)
        return TTargetKind::Missing;
    const mode_t m = Target.St.st_mode;
    return S_ISREG(m) ? TTargetKind::Regular
           : S_ISFIFO(m) ? TTargetKind::Fifo
           : S_ISCHR(m)  ? TTargetKind::CharDevice
           : S_ISDIR(m)  ? TTargetKind::Folder
                         : TTargetKind::Other;
}

bool InGroup(gid_t Group)
{
    if (Group == ::getegid())
        return true;
    gid_t groups[NGROUPS_MAX];
    const int n = ::getgroups(NGROUPS_MAX, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] == Group)
            return true;
    return false;
}

// A FIFO or a character device takes the bytes as they come, as cp writes
// to one: it is never replaced by a regular file. Where the program may not
// wait, a FIFO that nobody reads is reported at once.
void WriteThrough(const QString &FileName, const TTarget &Target, const QByteArray &Data, const TSaveErrorTexts &Texts)
{
    const bool mayWait = SaveMayWait();
    const int fd = OpenBytes(Target.Path, O_WRONLY | (mayWait ? 0 : O_NONBLOCK));
    if (fd < 0) {
        if (errno == ENXIO && S_ISFIFO(Target.St.st_mode))
            throw EFileError(Format(Str::SaveFifoNoReader, {ShownPath(FileName)}));
        throw SaveFailure(Texts.CreateError, FileName, TSysError::Last());
    }
    struct TClose {
        int Fd;
        ~TClose() { ::close(Fd); }
    } closer{fd};
    // Someone reads: the bytes go as fast as they are taken.
    if (!mayWait)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    for (qsizetype done = 0; done < Data.size();) {
        const ssize_t n = RetryInterrupted(
            [&] { return ::write(fd, Data.constData() + done, size_t(Data.size() - done)); }, Negative);
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            throw SaveFailure(Texts.WriteError, FileName, TSysError::Last());
        }
        done += n;
    }
    // A pipe or a terminal has nothing to sync; a device with a cache does.
    if (RetryInterrupted([&] { return ::fsync(fd); }, NonZero) != 0 && errno != EINVAL && errno != EROFS
        && errno != ENOTSUP)
        throw SaveFailure(Texts.WriteError, FileName, TSysError::Last());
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
        if (FFd >= 0)
            ::close(FFd);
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
            FFd = OpenBytes(name, O_WRONLY | O_CREAT | O_EXCL, Mode);
            if (FFd >= 0) {
                FPath = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }
    int Fd() const { return FFd; }
    const QByteArray &Path() const { return FPath; }
    void Release() { FPath.clear(); }

private:
    int FFd = -1;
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

} // namespace

void SaveOnSystem(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts)
{
    const TTarget target = ResolveTarget(FileName, Texts);
    TTargetFacts facts;
    facts.Kind = KindOf(target);
    facts.Links = int(target.St.st_nlink);
    facts.OwnerIsUs = ::geteuid() == 0 || (target.St.st_uid == ::geteuid() && InGroup(target.St.st_gid));
    facts.WritableByUs = !target.Exists || ::faccessat(AT_FDCWD, target.Path.constData(), W_OK, AT_EACCESS) == 0;
    const TSysError access = TSysError::Last();

    // The folder takes a new file when one can be made there: the file
    // that would then be put in place.
    const QByteArray folder = FolderOf(target.Path);
    TTempFile temp;
    TSysError createError;
    if (facts.Kind == TTargetKind::Regular || facts.Kind == TTargetKind::Missing) {
        facts.FolderWritable = temp.Create(folder, target.Exists ? 0600 : 0666);
        createError = TSysError::Last();
    }

    const TSaveDecision decision = DecideSave(facts);
    switch (decision.Action) {
    case TSaveAction::Refuse:
        throw Refusal(decision.Reason, FileName, Texts, access, createError, NodeKind(target.St.st_mode));
    case TSaveAction::WriteThrough:
        return WriteThrough(FileName, target, Data, Texts);
    case TSaveAction::RewriteInPlace:
        return RewriteInPlace(FileName, FileNameFromBytes(target.Path), Data, Texts);
    case TSaveAction::Replace:
        break;
    }

    // What the old file carries is given to the new one; where the system
    // does not allow that, the file is rewritten in place instead.
    const int fd = temp.Fd();
    if (target.Exists && !KeepOwnerAndXattrs(fd, target))
        return RewriteInPlace(FileName, FileNameFromBytes(target.Path), Data, Texts);
    qint64 written = 0;
    const auto writeFailure = [&] { return SaveFailure(Texts.WriteError, FileName, TSysError::Last()); };
    while (written < Data.size()) {
        const ssize_t n = RetryInterrupted(
            [&] { return ::pwrite(fd, Data.constData() + written, size_t(Data.size() - written), written); }, Negative);
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            throw writeFailure();
        }
        written += n;
    }
    if (target.Exists && !KeepMode(fd, target))
        return RewriteInPlace(FileName, FileNameFromBytes(target.Path), Data, Texts);
    // The sync before the rename makes sure the name never points at blocks
    // that a power cut would lose.
    if (RetryInterrupted([&] { return ::fsync(fd); }, NonZero) != 0)
        throw writeFailure();
    if (::rename(temp.Path().constData(), target.Path.constData()) != 0)
        throw writeFailure();
    temp.Release();
    // The new name is on disk once its folder is. The file is in place: the
    // save is done, and the message says what could not be confirmed.
    if (const std::optional<TSysError> error = SyncFolder(FileNameFromBytes(folder)))
        throw ESavedWithWarning(Format(Str::SaveFolderNotSynced, {ShownPath(FileName), error->Text()}));
}
