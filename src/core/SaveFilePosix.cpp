// SPDX-License-Identifier: GPL-2.0-or-later
// The save helper's primitives on Linux and other POSIX systems. Every name
// goes to the system as its own bytes (FileNames.h).
#include "SaveFileSystem.h"

#include "FileNames.h"

#include <QDeadlineTimer>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

TSysError TSysError::Last() { return {errno}; }
TSysError TSysError::NoSuchFile() { return {ENOENT}; }
TSysError TSysError::OpeningAFolder() { return {EISDIR}; }
TSysError TSysError::LinkLoop() { return {ELOOP}; }
bool TSysError::TooLarge() const { return Code == EFBIG; }
bool TSysError::ReaderGone() const { return Code == EPIPE; }
bool TSysError::NoReader() const { return Code == ENXIO; }
bool TSysError::NameTaken() const { return Code == EEXIST; }
bool TSysError::IsInterrupted() const { return Code == EINTR; }

namespace {

const auto Negative = [](auto R) { return R < 0; };
const auto NonZero = [](auto R) { return R != 0; };

int OpenBytes(const QByteArray &Path, int Flags, mode_t Mode = 0666)
{
    return RetryInterrupted([&] { return ::open(Path.constData(), Flags | O_CLOEXEC, Mode); }, Negative);
}

QByteArray FolderOfBytes(const QByteArray &Path)
{
    const qsizetype slash = Path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : Path.left(slash);
}

#ifdef Q_OS_LINUX
// A file whose extended attributes (its ACL among them, as
// system.posix_acl_access) are read by its descriptor, or by its name
// where the helper holds none.
struct TXattrFile {
    int Fd = -1;
    QByteArray Path;
    ssize_t List(char *Names, size_t Size) const
    {
        return Fd >= 0 ? ::flistxattr(Fd, Names, Size) : ::listxattr(Path.constData(), Names, Size);
    }
    ssize_t Get(const char *Name, void *Value, size_t Size) const
    {
        return Fd >= 0 ? ::fgetxattr(Fd, Name, Value, Size) : ::getxattr(Path.constData(), Name, Value, Size);
    }
};

// Their names; nothing when they cannot be listed, none where the file
// system has none.
std::optional<QList<QByteArray>> XattrNames(const TXattrFile &File)
{
    for (;;) {
        const ssize_t size = File.List(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(QList<QByteArray>()) : std::nullopt;
        QByteArray list(size, Qt::Uninitialized);
        const ssize_t got = size == 0 ? 0 : File.List(list.data(), size_t(size));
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

// Gives To From's extended attributes, and only those (a folder's default
// ACL may have given it one of its own).
bool CopyXattrs(const TXattrFile &From, int To)
{
    const std::optional<QList<QByteArray>> names = XattrNames(From);
    const std::optional<QList<QByteArray>> own = XattrNames(TXattrFile{To, {}});
    if (!names || !own)
        return false;
    for (const QByteArray &name : *own)
        if (!names->contains(name) && ::fremovexattr(To, name.constData()) != 0)
            return false;
    for (const QByteArray &name : *names) {
        const ssize_t size = From.Get(name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t got = size == 0 ? 0 : From.Get(name.constData(), value.data(), size_t(size));
        if (got != size || ::fsetxattr(To, name.constData(), value.constData(), size_t(size), 0) != 0)
            return false;
    }
    return true;
}

// Takes away an ACL the file was given by its folder's default.
bool DropAcl(int Fd)
{
    return ::fremovexattr(Fd, "system.posix_acl_access") == 0 || errno == ENODATA || errno == ENOTSUP;
}
#else
// No call to list them here: owner, group and mode are all there is to
// carry over.
struct TXattrFile {
    int Fd = -1;
    QByteArray Path;
};
bool CopyXattrs(const TXattrFile &, int) { return true; }
bool DropAcl(int) { return true; }
#endif

// A copy's readers are Like's and no one else: its owner and group where
// the system lets them be given, its ACL, its mode bits; the group's bits
// only while the group is Like's, and no rights beyond the owner's where
// the ACL cannot be given.
bool GiveReadersOf(int Fd, int Like)
{
    struct stat like {}, own {};
    if (::fstat(Like, &like) != 0 || ::fstat(Fd, &own) != 0)
        return false;
    if ((own.st_uid != like.st_uid || own.st_gid != like.st_gid) && ::fchown(Fd, like.st_uid, like.st_gid) != 0)
        (void)::fchown(Fd, uid_t(-1), like.st_gid);
    if (::fstat(Fd, &own) != 0)
        return false;
    mode_t mode = (like.st_mode & 0777) | 0600;
    if (own.st_gid != like.st_gid)
        mode &= ~mode_t(0070);
    if (!CopyXattrs(TXattrFile{Like, {}}, Fd)) {
        if (!DropAcl(Fd))
            return false;
        mode &= ~mode_t(0077);
    }
    // Last: with an ACL the group's bits are its mask, which this keeps.
    return ::fchmod(Fd, mode) == 0;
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

// The descriptor of this program that the link Path is, where Path is one
// of the system's names for them (/proc/self/fd/N, which /dev/fd/N and
// /dev/stdout lead to): an open file of the program that a new file in its
// place would not be, and that a new opening would write over from its
// first byte.
std::optional<int> OwnDescriptor(const QByteArray &Path)
{
    const QByteArray last = Path.mid(Path.lastIndexOf('/') + 1);
    if (last.isEmpty() || last.size() > 9 || !std::all_of(last.begin(), last.end(), [](char C) { return C >= '0' && C <= '9'; }))
        return std::nullopt;
    char real[PATH_MAX];
    if (!::realpath(FolderOfBytes(Path).constData(), real))
        return std::nullopt;
    const QByteArray folder(real);
    const QByteArray self = "/proc/" + QByteArray::number(::getpid());
    const bool ours = folder == self + "/fd"
                      || (folder.startsWith(self + "/task/") && folder.endsWith("/fd")
                          && folder.count('/') == self.count('/') + 3);
    const int fd = last.toInt();
    if (!ours || ::fcntl(fd, F_GETFD) < 0)
        return std::nullopt;
    return fd;
}

// A write into a pipe whose reader is gone fails with EPIPE and raises
// SIGPIPE at the writing thread. A bounded save keeps the signal from its
// thread while it writes and takes back the one it raised, so that it ends
// with its message whatever the program does with the signal.
class TPipeSignalHeld {
public:
    TPipeSignalHeld()
    {
        sigemptyset(&FPipe);
        sigaddset(&FPipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &FPipe, &FOld);
        FWasPending = Pending();
    }
    ~TPipeSignalHeld()
    {
        if (!FWasPending && Pending()) {
            const timespec none{0, 0};
            sigtimedwait(&FPipe, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &FOld, nullptr);
    }
    TPipeSignalHeld(const TPipeSignalHeld &) = delete;
    TPipeSignalHeld &operator=(const TPipeSignalHeld &) = delete;

private:
    static bool Pending()
    {
        sigset_t pending;
        return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }
    sigset_t FPipe;
    sigset_t FOld;
    bool FWasPending = false;
};

} // namespace

void TSysFile::Close()
{
    if (FHandle >= 0 && FOwned)
        ::close(int(FHandle));
    FHandle = -1;
    FOwned = true;
    FNonBlocking = false;
}

bool TSysFile::OpenExisting(const QString &Path)
{
    FHandle = OpenBytes(FileNameBytes(Path), O_RDWR);
    return FHandle >= 0 || Failed();
}

bool TSysFile::CreateTemporary(const QString &Path, bool Private)
{
    FHandle = OpenBytes(FileNameBytes(Path), O_WRONLY | O_CREAT | O_EXCL, Private ? 0600 : 0666);
    return FHandle >= 0 || Failed();
}

bool TSysFile::CreateCopyOf(const QString &Path, const TSysFile &Like)
{
    const QByteArray path = FileNameBytes(Path);
    FHandle = OpenBytes(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (FHandle < 0)
        return Failed();
    if (GiveReadersOf(int(FHandle), int(Like.FHandle)))
        return true;
    Failed();
    Close();
    ::unlink(path.constData());
    return false;
}

bool TSysFile::OpenThrough(const QString &Path, TSaveWait Wait)
{
    // Never blocking where the save may not wait: a FIFO nobody reads fails
    // at once (ENXIO), and a full one says so instead of holding the write.
    const bool bounded = Wait == TSaveWait::Bounded;
    FHandle = OpenBytes(FileNameBytes(Path), O_WRONLY | (bounded ? O_NONBLOCK : 0));
    FNonBlocking = bounded && FHandle >= 0;
    return FHandle >= 0 || Failed();
}

void TSysFile::Borrow(intptr_t Handle)
{
    Close();
    FHandle = Handle;
    FOwned = false;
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

bool TSysFile::WaitWritable(int Ms)
{
    pollfd p{int(FHandle), POLLOUT, 0};
    const QDeadlineTimer deadline(Ms);
    for (;;) {
        const int r = ::poll(&p, 1, int(deadline.remainingTime()));
        if (r == 0)
            return false;
        // Room, a reader gone or another error: the write tells which.
        if (r > 0 || errno != EINTR)
            return true;
    }
}

qint64 TSysFile::WriteSome(const char *Bytes, qint64 Size, TSaveWait Wait)
{
    // A descriptor that blocks takes PIPE_BUF bytes without waiting once
    // poll has seen room; one that never blocks says when it is full.
    const bool bounded = Wait == TSaveWait::Bounded;
    const qint64 chunk = bounded && !FNonBlocking ? std::min<qint64>(Size, PIPE_BUF) : Size;
    std::optional<TPipeSignalHeld> held;
    if (bounded)
        held.emplace();
    const ssize_t n = RetryInterrupted([&] { return ::write(int(FHandle), Bytes, size_t(chunk)); }, Negative);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    if (n <= 0) {
        if (n == 0)
            errno = EIO;
        Failed();
        return -1;
    }
    return n;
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

// A pipe or a terminal has nothing to sync; a device with a cache, or a
// file behind a descriptor, does.
bool TSysFile::SyncThrough()
{
    if (RetryInterrupted([&] { return ::fsync(int(FHandle)); }, NonZero) == 0)
        return true;
    return errno == EINVAL || errno == EROFS || errno == ENOTSUP || Failed();
}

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

// The links are followed one by one, so that a link to a name not yet
// there (a new file) is followed too, as many as the system itself
// follows; one that is an open descriptor of this program ends the walk.
TTarget ProbeTarget(const QString &FileName, const TSaveErrorTexts &Texts)
{
    TTarget t;
    QByteArray path = FileNameBytes(FileName);
    struct stat st {};
    bool exists = false;
    for (int hops = 0; !exists; ++hops) {
        if (hops > 40)
            throw LinkLoopError(FileName);
        if (::lstat(path.constData(), &st) != 0) {
            if (errno == ENOENT)
                break;
            if (errno == ELOOP) // a link among the folders of the name
                throw LinkLoopError(FileName);
            throw SaveFailure(Texts.CreateError, FileName, TSysError::Last());
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            break;
        }
        if (const std::optional<int> fd = OwnDescriptor(path)) {
            t.Path = FileNameFromBytes(path);
            t.Facts.Kind = TTargetKind::Descriptor;
            t.Descriptor = *fd;
            t.Facts.Writable = (::fcntl(*fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
            t.Access = {EBADF};
            return t;
        }
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), link.data(), size_t(link.size()));
        if (n < 0)
            throw SaveFailure(Texts.CreateError, FileName, TSysError::Last());
        link.truncate(n);
        path = link.startsWith('/') ? link : FolderOfBytes(path) + '/' + link;
    }
    t.Path = FileNameFromBytes(path);
    if (!exists)
        return t;
    const mode_t m = st.st_mode;
    t.Facts.Kind = S_ISREG(m)    ? TTargetKind::Regular
                   : S_ISFIFO(m) ? TTargetKind::Fifo
                   : S_ISCHR(m)  ? TTargetKind::CharDevice
                   : S_ISDIR(m)  ? TTargetKind::Folder
                                 : TTargetKind::Other;
    t.Facts.Links = int(st.st_nlink);
    t.Facts.OwnerKeepable = ::geteuid() == 0 || (st.st_uid == ::geteuid() && InGroup(st.st_gid));
    // The user's rights as the system grants them, ACL and all.
    t.Facts.Writable = ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0;
    t.Access = TSysError::Last();
    if (!S_ISREG(m))
        t.NodeKind = NodeKind(m);
    return t;
}

// The full mode goes last: a change of owner clears setuid and setgid. All
// is checked, since the system drops setgid silently for a group the user
// is not in.
bool CarryOver(TSysFile &New, const QString &OldPath)
{
    const QByteArray old = FileNameBytes(OldPath);
    const int fd = int(New.Handle());
    struct stat was {}, now {};
    if (::stat(old.constData(), &was) != 0 || ::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != was.st_uid || now.st_gid != was.st_gid) && ::fchown(fd, was.st_uid, was.st_gid) != 0)
        return false;
    if (!CopyXattrs(TXattrFile{-1, old}, fd))
        return false;
    const mode_t mode = was.st_mode & 07777;
    if (::fchmod(fd, mode) != 0 || ::fstat(fd, &now) != 0)
        return false;
    return now.st_uid == was.st_uid && now.st_gid == was.st_gid && (now.st_mode & 07777) == mode;
}

// One step that the system makes whole: the name holds the old file or the
// new one, whatever happens.
TPutInPlace PutInPlace(const QString &Temp, const QString &Target, bool)
{
    TPutInPlace put;
    put.Done = ::rename(FileNameBytes(Temp).constData(), FileNameBytes(Target).constData()) == 0;
    if (!put.Done)
        put.Error = TSysError::Last();
    return put;
}
