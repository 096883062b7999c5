// SPDX-License-Identifier: GPL-2.0-or-later
// The save helper's primitives on Windows. Paths go to the system as
// FileNames.h's SystemPath makes them: the system's device names as the
// devices, every other name in the form that has no 260-character limit.
// Every call that changes a file goes through SaveFileCalls() (SaveFileWin.h).
#include "SaveFileSystem.h"
#include "SaveFileWin.h"

#include "FileNames.h"
#include "Strings.h"

#include <QDir>
#include <QFileInfo>

#include <aclapi.h>
#include <sddl.h>
#include <winioctl.h>

#include <cstring>
#include <vector>

TSaveFileCalls &SaveFileCalls()
{
    static TSaveFileCalls calls;
    return calls;
}

TSysError TSysError::Last() { return {int(GetLastError())}; }
TSysError TSysError::NoSuchFile() { return {ERROR_FILE_NOT_FOUND}; }
// What CreateFileW says for a folder's name.
TSysError TSysError::OpeningAFolder() { return {ERROR_ACCESS_DENIED}; }
TSysError TSysError::LinkLoop() { return {ERROR_CANT_RESOLVE_FILENAME}; }
bool TSysError::TooLarge() const { return Code == ERROR_FILE_TOO_LARGE; }
bool TSysError::ReaderGone() const { return Code == ERROR_NO_DATA || Code == ERROR_BROKEN_PIPE; }
bool TSysError::NoReader() const { return false; }
bool TSysError::NameTaken() const { return Code == ERROR_FILE_EXISTS || Code == ERROR_ALREADY_EXISTS; }
bool TSysError::IsInterrupted() const { return false; }

namespace {

const TSaveFileCalls &Sys() { return SaveFileCalls(); }

HANDLE AsHandle(intptr_t H) { return reinterpret_cast<HANDLE>(H); }
intptr_t FromHandle(HANDLE H) { return H == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<intptr_t>(H); }

bool IsDevicePath(const std::wstring &Path) { return Path.rfind(L"\\\\.\\", 0) == 0; }

// Virus scanners, the search indexer and cloud-sync clients hold files for
// moments: a step that fails so may succeed once they let go. (A file the
// user may not write says the same as one held by a program that opened
// it for deleting.)
bool MightBeHeld(DWORD Error)
{
    return Error == ERROR_SHARING_VIOLATION || Error == ERROR_LOCK_VIOLATION || Error == ERROR_ACCESS_DENIED
           || Error == ERROR_UNABLE_TO_REMOVE_REPLACED || Error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// Tries Call again for a short while (about two seconds) while it fails
// in a way another program's hold explains.
template <class TCall> bool RetryWhileHeld(TCall Call)
{
    for (int attempt = 0;; ++attempt) {
        if (Call())
            return true;
        const DWORD error = GetLastError();
        if (!MightBeHeld(error) || attempt >= 20)
            return false;
        Sleep(100);
        SetLastError(error);
    }
}

HANDLE Open(const QString &Path, DWORD Access, DWORD Share, DWORD Disposition, DWORD Flags = FILE_ATTRIBUTE_NORMAL,
            SECURITY_ATTRIBUTES *Security = nullptr)
{
    HANDLE h = INVALID_HANDLE_VALUE;
    const std::wstring path = SystemPath(Path);
    RetryWhileHeld([&] {
        h = Sys().CreateFileW(path.c_str(), Access, Share, Security, Disposition, Flags, nullptr);
        // A file that may not be written is not held: no waiting for it.
        return h != INVALID_HANDLE_VALUE || GetLastError() == ERROR_ACCESS_DENIED;
    });
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SUCCESS)
        SetLastError(ERROR_ACCESS_DENIED);
    return h;
}

bool Seek(HANDLE H, qint64 At)
{
    LARGE_INTEGER to;
    to.QuadPart = At;
    return SetFilePointerEx(H, to, nullptr, FILE_BEGIN);
}

// The attributes a file keeps across a save; the archive mark is set, as
// any write sets it.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED
                                 | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY;

} // namespace

void TSysFile::Close()
{
    if (FHandle != -1 && FOwned)
        CloseHandle(AsHandle(FHandle));
    FHandle = -1;
    FOwned = true;
}

bool TSysFile::OpenExisting(const QString &Path)
{
    FHandle = FromHandle(Open(Path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING));
    return FHandle != -1 || Failed();
}

// Hidden; readable as the folder gives, since the replace call gives the
// new file the old one's access list.
bool TSysFile::CreateTemporary(const QString &Path, bool)
{
    FHandle = FromHandle(Sys().CreateFileW(SystemPath(Path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_HIDDEN, nullptr));
    return FHandle != -1 || Failed();
}

// The copy gets the file's own access list, protected, so that the new
// folder's inheritable entries are not merged in; where the list cannot be
// read, one that lets its owner alone in.
bool TSysFile::CreateCopyOf(const QString &Path, const TSysFile &Like)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL dacl = nullptr;
    if (GetSecurityInfo(AsHandle(Like.FHandle), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                        nullptr, &descriptor)
        == ERROR_SUCCESS) {
        SetSecurityDescriptorControl(descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    } else if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)", SDDL_REVISION_1,
                                                                     &descriptor, nullptr)) {
        return Failed();
    }
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    FHandle = FromHandle(Open(Path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, &security));
    const DWORD error = GetLastError();
    LocalFree(descriptor);
    SetLastError(error);
    return FHandle != -1 || Failed();
}

bool TSysFile::OpenThrough(const QString &Path, TSaveWait)
{
    FHandle = FromHandle(Open(Path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
    return FHandle != -1 || Failed();
}

void TSysFile::Borrow(intptr_t Handle)
{
    Close();
    FHandle = Handle;
    FOwned = false;
}

std::optional<QByteArray> TSysFile::ReadAll()
{
    if (!Seek(AsHandle(FHandle), 0)) {
        Failed();
        return std::nullopt;
    }
    QByteArray out;
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(AsHandle(FHandle), buffer, sizeof buffer, &n, nullptr)) {
            Failed();
            return std::nullopt;
        }
        if (n == 0)
            return out;
        out.append(buffer, qsizetype(n));
    }
}

bool TSysFile::WriteFromStart(const QByteArray &Bytes, qint64 &Written)
{
    Written = 0;
    if (!Seek(AsHandle(FHandle), 0))
        return Failed();
    while (Written < Bytes.size()) {
        const qint64 n = WriteSome(Bytes.constData() + Written, Bytes.size() - Written, TSaveWait::WhileReaderLives);
        if (n < 0)
            return false;
        Written += n;
    }
    return true;
}

// A device written through takes the bytes as they are written.
bool TSysFile::WaitWritable(int) { return true; }

qint64 TSysFile::WriteSome(const char *Bytes, qint64 Size, TSaveWait)
{
    DWORD n = 0;
    const DWORD chunk = DWORD(std::min<qint64>(Size, 1 << 20));
    if (!Sys().WriteFile(AsHandle(FHandle), Bytes, chunk, &n, nullptr)) {
        Failed();
        return -1;
    }
    if (n == 0 && chunk > 0) {
        SetLastError(ERROR_WRITE_FAULT);
        Failed();
        return -1;
    }
    return qint64(n);
}

bool TSysFile::Truncate(qint64 Size)
{
    return (Seek(AsHandle(FHandle), Size) && Sys().SetEndOfFile(AsHandle(FHandle))) || Failed();
}

qint64 TSysFile::Size()
{
    LARGE_INTEGER size;
    return GetFileSizeEx(AsHandle(FHandle), &size) ? qint64(size.QuadPart) : -1;
}

// The clusters for Size bytes, without moving the file's end. A file
// system that has no such call gets no reservation (as on POSIX).
bool TSysFile::Reserve(qint64 Size)
{
    if (Size <= 0)
        return true;
    FILE_ALLOCATION_INFO info;
    info.AllocationSize.QuadPart = Size;
    if (Sys().SetFileInformationByHandle(AsHandle(FHandle), FileAllocationInfo, &info, sizeof info))
        return true;
    const DWORD error = GetLastError();
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION
           || error == ERROR_CALL_NOT_IMPLEMENTED || Failed();
}

bool TSysFile::Sync() { return Sys().FlushFileBuffers(AsHandle(FHandle)) || Failed(); }

// A device that keeps no cache (NUL, a console, a pipe) has nothing to flush.
bool TSysFile::SyncThrough()
{
    if (Sys().FlushFileBuffers(AsHandle(FHandle)))
        return true;
    const DWORD error = GetLastError();
    return error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_HANDLE || error == ERROR_NOT_SUPPORTED
           || error == ERROR_INVALID_PARAMETER || error == ERROR_ACCESS_DENIED || Failed();
}

bool RemoveFile(const QString &Path) { return Sys().DeleteFileW(SystemPath(Path).c_str()); }

bool NameTaken(const QString &Path)
{
    return GetFileAttributesW(SystemPath(Path).c_str()) != INVALID_FILE_ATTRIBUTES
           || GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_SHARING_VIOLATION;
}

// A folder's entries go to the disk with the folder's handle flushed. A
// file system or a user that cannot do that has nothing more to do.
std::optional<TSysError> SyncFolder(const QString &Folder)
{
    const HANDLE h = Sys().CreateFileW(SystemPath(Folder).c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const bool done = Sys().FlushFileBuffers(h);
    const DWORD error = GetLastError();
    CloseHandle(h);
    if (done || error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_PARAMETER
        || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_HANDLE)
        return std::nullopt;
    return TSysError{int(error)};
}

// REPARSE_DATA_BUFFER of a symbolic link, whose declaration is in the
// driver kit's headers: the tag, the length of what follows the first 8
// bytes, then the substitute and print names' offsets and lengths within
// the names, the flags (at 16), and the names (from 20).
std::optional<QString> SymlinkTargetOf(const char *Data, size_t Size)
{
    constexpr size_t NamesAt = 20;
    const auto u16 = [Data](size_t At) {
        uint16_t v;
        std::memcpy(&v, Data + At, sizeof v);
        return size_t(v);
    };
    uint32_t tag = 0;
    if (Size < NamesAt || (std::memcpy(&tag, Data, sizeof tag), tag) != IO_REPARSE_TAG_SYMLINK)
        return std::nullopt;
    // The names end where the data does, and within what the system gave.
    const size_t end = 8 + u16(4);
    if (end < NamesAt || end > Size)
        return std::nullopt;
    const size_t names = end - NamesAt;
    const auto name = [&](size_t Offset, size_t Length) -> std::optional<QString> {
        if (Offset % 2 != 0 || Length % 2 != 0 || Offset > names || Length > names - Offset)
            return std::nullopt;
        QString text(qsizetype(Length / 2), Qt::Uninitialized);
        std::memcpy(text.data(), Data + NamesAt + Offset, Length);
        return text;
    };
    const std::optional<QString> substitute = name(u16(8), u16(10));
    const std::optional<QString> print = name(u16(12), u16(14));
    if (!substitute || !print)
        return std::nullopt;
    QString target = print->isEmpty() ? *substitute : *print;
    if (target.startsWith(QStringLiteral("\\??\\")))
        target = target.mid(4);
    if (target.isEmpty())
        return std::nullopt;
    return QDir::fromNativeSeparators(target);
}

namespace {

// The target of the symbolic link Path, as it stands in the link (relative
// to the link's folder or absolute); nothing when Path is no such link.
std::optional<QString> LinkTarget(const QString &Path)
{
    const HANDLE h = Sys().CreateFileW(SystemPath(Path).c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::vector<char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    const bool ok = DeviceIoControl(h, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(), DWORD(buffer.size()), &got,
                                    nullptr);
    CloseHandle(h);
    return ok ? SymlinkTargetOf(buffer.data(), std::min<size_t>(got, buffer.size())) : std::nullopt;
}

// What a name ends at once its symbolic links are followed: link by link,
// so that a link to a name not yet there (a new file) is followed too, and
// as far as the POSIX systems follow them.
QString ResolveTarget(const QString &FileName)
{
    QString path = QFileInfo(FileName).absoluteFilePath();
    for (int hops = 0; hops <= 40; ++hops) {
        const std::optional<QString> next = LinkTarget(path);
        if (!next)
            return path;
        path = QDir::cleanPath(QFileInfo(path).dir().absoluteFilePath(*next));
    }
    throw LinkLoopError(FileName);
}

} // namespace

TTarget ProbeTarget(const QString &FileName, const TSaveErrorTexts &Texts)
{
    TTarget t;
    // One of the system's device names (NUL, CON, COM1...): the device.
    if (IsDevicePath(SystemPath(FileName))) {
        t.Path = FileName;
        t.Facts.Kind = TTargetKind::CharDevice;
        return t;
    }
    t.Path = ResolveTarget(FileName);
    const std::wstring path = SystemPath(t.Path);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            throw SaveFailure(Texts.CreateError, FileName, TSysError{int(error)});
        return t;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        t.Facts.Kind = TTargetKind::Folder;
        t.NodeKind = Str::NodeFolder;
        return t;
    }
    t.Facts.Kind = TTargetKind::Regular;
    // Its links, by an open that asks for its attributes only, which no
    // other program's hold on the file refuses.
    const HANDLE facts = Sys().CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (facts != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileInformationByHandle(facts, &info))
            t.Facts.Links = int(info.nNumberOfLinks);
        CloseHandle(facts);
    }
    // Whether the user may write it: its read-only mark, then its access
    // list, by opening it for writing (a file another program holds may be
    // written once that one lets go).
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        t.Facts.Writable = false;
        t.Access = {ERROR_ACCESS_DENIED};
        return t;
    }
    const HANDLE h = Sys().CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    t.Access = TSysError::Last();
    t.Facts.Writable = h != INVALID_HANDLE_VALUE || t.Access.Code == ERROR_SHARING_VIOLATION;
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    return t;
}

// The replace call carries the access list, owner, streams and identity
// itself; the attributes are set again once the file is in place.
bool CarryOver(TSysFile &, const QString &) { return true; }

TPutInPlace PutInPlace(const QString &Temp, const QString &Target, bool Exists)
{
    const std::wstring from = SystemPath(Temp);
    const std::wstring to = SystemPath(Target);
    TPutInPlace put;
    const auto moveIn = [&](const std::wstring &From) {
        return RetryWhileHeld([&] { return Sys().MoveFileExW(From.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH); });
    };
    if (!Exists) {
        put.Done = moveIn(from);
        put.Error = TSysError::Last();
        // The temporary file's hidden mark goes.
        if (put.Done)
            SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_ARCHIVE);
        return put;
    }
    const DWORD attributes = GetFileAttributesW(to.c_str()) & KeptAttributes;
    // Waits first for a program that holds the file to let go, so that the
    // replace call is not made to fail half-way.
    RetryWhileHeld([&] {
        const HANDLE h = Sys().CreateFileW(to.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(h);
        return true;
    });
    // The old file goes to a name of the helper's own while the new one
    // takes its place: whichever step fails, each keeps a name that is
    // known (without one the call may leave the old file under a name of
    // the system's choosing). Tried again only while both keep their own.
    const QString asideName = HelperFileName(FolderOf(Target), QStringLiteral(".old"));
    const std::wstring aside = SystemPath(asideName);
    bool replaced = false;
    for (int attempt = 0;; ++attempt) {
        replaced = Sys().ReplaceFileW(to.c_str(), from.c_str(), aside.c_str(),
                                      REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                                      nullptr);
        if (replaced)
            break;
        put.Error = TSysError::Last();
        if (!MightBeHeld(DWORD(put.Error.Code)) || attempt >= 20 || !NameTaken(Target) || NameTaken(asideName))
            break;
        Sleep(100);
    }
    const auto removeOld = [&] {
        if (NameTaken(asideName) && !RetryWhileHeld([&] { return Sys().DeleteFileW(aside.c_str()); }))
            put.OldLeft = asideName;
    };
    if (replaced || (!NameTaken(Target) && moveIn(from))) {
        // The replace call keeps some attributes and not others, and the
        // move keeps the temporary file's hidden mark: the file's own are set.
        SetFileAttributesW(to.c_str(), attributes | FILE_ATTRIBUTE_ARCHIVE);
        removeOld();
        put.Done = true;
        return put;
    }
    // The old file, moved aside, goes back; where even that fails, the
    // message names where it is.
    if (NameTaken(Target) || (NameTaken(asideName) && moveIn(aside)))
        return put;
    if (NameTaken(asideName)) {
        put.KeptAt = asideName;
    } else {
        SetFileAttributesW(from.c_str(), attributes | FILE_ATTRIBUTE_ARCHIVE);
        put.KeptAt = Temp;
        put.NewKept = true;
    }
    return put;
}
