// SPDX-License-Identifier: GPL-2.0-or-later
// A failing disk for the tests, preloaded (LD_PRELOAD) into the real
// programs: the system calls that write a file fail at the point the test
// chooses, for files in one folder only. Everything else passes through.
//
// Driven by environment variables, read again at every call, so a test
// process may change them between saves:
//   QIR_FAIL_DIR       the folder whose files fail (absolute path)
//   QIR_FAIL_OP        write | fallocate | fsync | rename (also the link that
//                      names a new file) | dirsync
//   QIR_FAIL_AFTER     for write: bytes the folder's files may still take
//                      in this run; the write that crosses it is cut there
//                      and the next one fails (a disk filling up)
//   QIR_FAIL_ONCE      1: only the first failure happens, later calls pass
//   QIR_FAIL_ERRNO     the error: ENOSPC (default), EIO or EDQUOT
//   QIR_FAIL_NOCREATE  1: the folder takes no new file (EACCES), as a
//                      folder the user may not write to
//   QIR_FAIL_RUN       any text; a new one starts the counts afresh
// Each injected failure is noted on stderr with "failing_disk:".

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

enum { MaxFds = 65536 };
enum { NotWatched = 0, WatchedFile = 1, WatchedDir = 2 };

static unsigned char watched[MaxFds];
static long long bytesTaken;
static int failed;
static char run[256];
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static const char *env(const char *name)
{
    const char *v = getenv(name);
    return v ? v : "";
}

static int op_is(const char *op) { return strcmp(env("QIR_FAIL_OP"), op) == 0; }

// Starts the counts afresh when the test starts a new run. Under lock.
static void check_run(void)
{
    const char *now = env("QIR_FAIL_RUN");
    if (strncmp(now, run, sizeof run - 1) != 0) {
        snprintf(run, sizeof run, "%s", now);
        bytesTaken = 0;
        failed = 0;
    }
}

static int fail_errno(void)
{
    const char *e = env("QIR_FAIL_ERRNO");
    if (strcmp(e, "EIO") == 0)
        return EIO;
    if (strcmp(e, "EDQUOT") == 0)
        return EDQUOT;
    return ENOSPC;
}

// True when the failure is to happen now; notes it. Under lock.
static int fire(const char *what)
{
    if (failed && strcmp(env("QIR_FAIL_ONCE"), "1") == 0)
        return 0;
    failed = 1;
    fprintf(stderr, "failing_disk: %s fails\n", what);
    return 1;
}

static int in_dir(const char *path)
{
    const char *dir = env("QIR_FAIL_DIR");
    const size_t n = strlen(dir);
    if (n == 0 || !path || strncmp(path, dir, n) != 0)
        return 0;
    return path[n] == '\0' || path[n] == '/';
}

static int is_watched(int fd, int kind) { return fd >= 0 && fd < MaxFds && watched[fd] == kind; }

// Before an open: refuses a new file in the folder. After it: watches the descriptor.
static int refuse_create(const char *path, int flags)
{
    if (!in_dir(path) || strcmp(env("QIR_FAIL_NOCREATE"), "1") != 0)
        return 0;
    if ((flags & O_TMPFILE) == O_TMPFILE)
        return 1;
    struct stat st;
    return (flags & O_CREAT) && stat(path, &st) != 0;
}

static int opened(const char *path, int flags, int fd)
{
    if (fd >= 0 && fd < MaxFds) {
        int kind = NotWatched;
        if (in_dir(path))
            kind = ((flags & O_TMPFILE) != O_TMPFILE && (flags & O_DIRECTORY)) ? WatchedDir : WatchedFile;
        if (kind == WatchedFile) {
            struct stat st;
            if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && (flags & O_TMPFILE) != O_TMPFILE)
                kind = WatchedDir;
        }
        watched[fd] = (unsigned char)kind;
    }
    return fd;
}

#define OPEN_BODY(real_call)                                                                                           \
    mode_t mode = 0;                                                                                                   \
    if (flags & (O_CREAT | O_TMPFILE)) {                                                                               \
        va_list ap;                                                                                                    \
        va_start(ap, flags);                                                                                           \
        mode = va_arg(ap, mode_t);                                                                                     \
        va_end(ap);                                                                                                    \
    }                                                                                                                  \
    if (refuse_create(path, flags)) {                                                                                  \
        errno = EACCES;                                                                                                \
        return -1;                                                                                                     \
    }                                                                                                                  \
    return opened(path, flags, real_call);

int open(const char *path, int flags, ...) { OPEN_BODY(REAL(open)(path, flags, mode)) }
int open64(const char *path, int flags, ...) { OPEN_BODY(REAL(open64)(path, flags, mode)) }
int openat(int dirfd, const char *path, int flags, ...)
{
    OPEN_BODY(REAL(openat)(dirfd, path, flags, mode))
}
int openat64(int dirfd, const char *path, int flags, ...)
{
    OPEN_BODY(REAL(openat64)(dirfd, path, flags, mode))
}
int __open_2(const char *path, int flags)
{
    if (refuse_create(path, flags)) {
        errno = EACCES;
        return -1;
    }
    return opened(path, flags, REAL(open)(path, flags, 0));
}
int __open64_2(const char *path, int flags) { return __open_2(path, flags); }

int close(int fd)
{
    if (fd >= 0 && fd < MaxFds)
        watched[fd] = NotWatched;
    return REAL(close)(fd);
}

// How many of Size bytes may be written now; -1 when the write is to fail.
static long long allowance(int fd, size_t size)
{
    if (!is_watched(fd, WatchedFile) || !op_is("write"))
        return (long long)size;
    pthread_mutex_lock(&lock);
    check_run();
    long long allowed = (long long)size;
    if (!(failed && strcmp(env("QIR_FAIL_ONCE"), "1") == 0)) {
        const long long left = atoll(env("QIR_FAIL_AFTER")) - bytesTaken;
        if (left <= 0 && size > 0)
            allowed = fire("write") ? -1 : (long long)size;
        else if ((long long)size > left)
            allowed = left;
    }
    pthread_mutex_unlock(&lock);
    return allowed;
}

static void taken(int fd, ssize_t n)
{
    if (n > 0 && is_watched(fd, WatchedFile) && op_is("write")) {
        pthread_mutex_lock(&lock);
        bytesTaken += n;
        pthread_mutex_unlock(&lock);
    }
}

ssize_t write(int fd, const void *buf, size_t count)
{
    const long long allowed = allowance(fd, count);
    if (allowed < 0) {
        errno = fail_errno();
        return -1;
    }
    const ssize_t n = REAL(write)(fd, buf, (size_t)allowed);
    taken(fd, n);
    return n;
}

ssize_t pwrite(int fd, const void *buf, size_t count, off_t offset)
{
    const long long allowed = allowance(fd, count);
    if (allowed < 0) {
        errno = fail_errno();
        return -1;
    }
    const ssize_t n = REAL(pwrite)(fd, buf, (size_t)allowed, offset);
    taken(fd, n);
    return n;
}

ssize_t pwrite64(int fd, const void *buf, size_t count, off64_t offset)
{
    return pwrite(fd, buf, count, (off_t)offset);
}

ssize_t writev(int fd, const struct iovec *iov, int iovcnt)
{
    // Written one piece at a time, so a cut falls where it would.
    if (!is_watched(fd, WatchedFile) || !op_is("write"))
        return REAL(writev)(fd, iov, iovcnt);
    ssize_t total = 0;
    for (int i = 0; i < iovcnt; ++i) {
        const ssize_t n = write(fd, iov[i].iov_base, iov[i].iov_len);
        if (n < 0)
            return total > 0 ? total : -1;
        total += n;
        if ((size_t)n < iov[i].iov_len)
            break;
    }
    return total;
}

static int sync_fails(int fd)
{
    const int file = is_watched(fd, WatchedFile) && op_is("fsync");
    const int dir = is_watched(fd, WatchedDir) && op_is("dirsync");
    if (!file && !dir)
        return 0;
    pthread_mutex_lock(&lock);
    check_run();
    const int fails = fire(file ? "fsync" : "folder fsync");
    pthread_mutex_unlock(&lock);
    if (fails)
        errno = fail_errno() == ENOSPC ? EIO : fail_errno();
    return fails;
}

int fsync(int fd) { return sync_fails(fd) ? -1 : REAL(fsync)(fd); }
int fdatasync(int fd) { return sync_fails(fd) ? -1 : REAL(fdatasync)(fd); }

static int reserve_fails(int fd)
{
    if (!is_watched(fd, WatchedFile) || !op_is("fallocate"))
        return 0;
    pthread_mutex_lock(&lock);
    check_run();
    const int fails = fire("fallocate");
    pthread_mutex_unlock(&lock);
    return fails;
}

int posix_fallocate(int fd, off_t offset, off_t len)
{
    return reserve_fails(fd) ? fail_errno() : REAL(posix_fallocate)(fd, offset, len);
}
int posix_fallocate64(int fd, off64_t offset, off64_t len)
{
    return reserve_fails(fd) ? fail_errno() : REAL(posix_fallocate64)(fd, offset, len);
}
int fallocate(int fd, int mode, off_t offset, off_t len)
{
    if (reserve_fails(fd)) {
        errno = fail_errno();
        return -1;
    }
    return REAL(fallocate)(fd, mode, offset, len);
}
int fallocate64(int fd, int mode, off64_t offset, off64_t len)
{
    if (reserve_fails(fd)) {
        errno = fail_errno();
        return -1;
    }
    return REAL(fallocate64)(fd, mode, offset, len);
}

static int rename_fails(const char *to)
{
    if (!in_dir(to) || !op_is("rename"))
        return 0;
    pthread_mutex_lock(&lock);
    check_run();
    const int fails = fire("rename");
    pthread_mutex_unlock(&lock);
    if (fails)
        errno = fail_errno();
    return fails;
}

// A new file gets its name by a link (Qt's unnamed temporary files); that
// is the same step as the rename over an old file.
int linkat(int fromfd, const char *from, int tofd, const char *to, int flags)
{
    return rename_fails(to) ? -1 : REAL(linkat)(fromfd, from, tofd, to, flags);
}
int link(const char *from, const char *to) { return rename_fails(to) ? -1 : REAL(link)(from, to); }

int rename(const char *from, const char *to) { return rename_fails(to) ? -1 : REAL(rename)(from, to); }
int renameat(int fromfd, const char *from, int tofd, const char *to)
{
    return rename_fails(to) ? -1 : REAL(renameat)(fromfd, from, tofd, to);
}
int renameat2(int fromfd, const char *from, int tofd, const char *to, unsigned int flags)
{
    return rename_fails(to) ? -1 : REAL(renameat2)(fromfd, from, tofd, to, flags);
}
