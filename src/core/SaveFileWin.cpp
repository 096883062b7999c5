// SPDX-License-Identifier: GPL-2.0-or-later
// The save helper's system part on Windows. Paths go to the system in the
// form that has no 260-character limit ("\\?\C:\...").
#include "SaveFileSystem.h"
#include "SaveFileWin.h"

#include "Format.h"
#include "ShownPath.h"
#include "Strings.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>

#include <aclapi.h>
#include <winioctl.h>

#include <cstddef>
#include <vector>

TSysError TSysError::Last() { return {int(GetLastError())}; }
TSysError TSysError::AccessDenied() { return {ERROR_ACCESS_DENIED}; }
TSysError TSysError::IsAFolder() { return {ERROR_ACCESS_DENIED}; }
TSysError TSysError::NoSuchFile() { return {ERROR_FILE_NOT_FOUND}; }
TSysError TSysError::LinkLoop() { return {ERROR_CANT_RESOLVE_FILENAME}; }
bool TSysError::TooLarge() const { return Code == ERROR_FILE_TOO_LARGE; }
bool TSysError::IsInterrupted() const { return false; }

TSaveFileCalls &SaveFileCalls()
{
    static TSaveFileCalls calls;
    return calls;
}

namespace {

const TSaveFileCalls &Sys() { return SaveFileCalls(); }

// The absolute path in the long form: "\\?\C:\..." or "\\?\UNC\server\...".
std::wstring LongPath(const QString &Path)
{
    QString p = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(Path).absoluteFilePath()));
    if (p.startsWith(QStringLiteral("\\\\?\\")))
        return p.toStdWString();
    if (p.startsWith(QStringLiteral("\\\\")))
        return (QStringLiteral("\\\\?\\UNC\\") + p.mid(2)).toStdWString();
    return (QStringLiteral("\\\\?\\") + p).toStdWString();
}

HANDLE AsHandle(intptr_t H) { return reinterpret_cast<HANDLE>(H); }

// Virus scanners, the search indexer and cloud-sync clients hold files for
// moments: a step that meets one is tried again for a short while (about
// two seconds) before it fails.
bool Held(DWORD Error)
{
    return Error == ERROR_SHARING_VIOLATION || Error == ERROR_LOCK_VIOLATION || Error == ERROR_ACCESS_DENIED
           || Error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

template <class TCall> bool RetryWhileHeld(TCall Call)
{
    for (int attempt = 0;; ++attempt) {
        if (Call())
            return true;
        const DWORD error = GetLastError();
        if (!Held(error) || attempt >= 20)
            return false;
        Sleep(100);
        SetLastError(error);
    }
}

HANDLE Open(const QString &Path, DWORD Access, DWORD Share, DWORD Disposition, DWORD Flags = FILE_ATTRIBUTE_NORMAL,
            SECURITY_ATTRIBUTES *Security = nullptr)
{
    HANDLE h = INVALID_HANDLE_VALUE;
    const std::wstring path = LongPath(Path);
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

} // namespace

TSysFile::~TSysFile()
{
    if (FHandle != -1)
        CloseHandle(AsHandle(FHandle));
}

bool TSysFile::OpenExisting(const QString &Path)
{
    const HANDLE h = Open(Path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    FHandle = h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<intptr_t>(h);
    return FHandle != -1 || Failed();
}

// The copy gets the file's own access list, so that it is readable by whom
// the file is, and by no one else.
bool TSysFile::CreateNew(const QString &Path, const TSysFile *Like)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    if (Like) {
        PACL dacl = nullptr;
        if (GetSecurityInfo(AsHandle(Like->FHandle), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                            &dacl, nullptr, &descriptor)
            == ERROR_SUCCESS)
            security.lpSecurityDescriptor = descriptor;
    }
    const HANDLE h = Open(Path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                          security.lpSecurityDescriptor ? &security : nullptr);
    const DWORD error = GetLastError();
    if (descriptor)
        LocalFree(descriptor);
    SetLastError(error);
    FHandle = h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<intptr_t>(h);
    return FHandle != -1 || Failed();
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
        DWORD n = 0;
        const DWORD chunk = DWORD(std::min<qint64>(Bytes.size() - Written, 1 << 20));
        if (!Sys().WriteFile(AsHandle(FHandle), Bytes.constData() + Written, chunk, &n, nullptr))
            return Failed();
        if (n == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return Failed();
        }
        Written += n;
    }
    return true;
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

bool RemoveFile(const QString &Path) { return Sys().DeleteFileW(LongPath(Path).c_str()); }

bool NameTaken(const QString &Path)
{
    return GetFileAttributesW(LongPath(Path).c_str()) != INVALID_FILE_ATTRIBUTES
           || GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_SHARING_VIOLATION;
}

// A folder's entries go to the disk with the folder's handle flushed. A
// file system or a user that cannot do that has nothing more to do.
std::optional<TSysError> SyncFolder(const QString &Folder)
{
    const HANDLE h = Sys().CreateFileW(LongPath(Folder).c_str(), GENERIC_READ | GENERIC_WRITE,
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

namespace {

// The target of the symbolic link Path, as it stands in the link (relative
// to the link's folder or absolute); nothing when Path is no such link.
std::optional<QString> LinkTarget(const QString &Path)
{
    const HANDLE h = Sys().CreateFileW(LongPath(Path).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    // The reparse data of a symbolic link (REPARSE_DATA_BUFFER, whose
    // declaration is in the driver kit's headers).
    struct TLinkData {
        ULONG Tag;
        USHORT DataLength;
        USHORT Reserved;
        USHORT SubstituteOffset;
        USHORT SubstituteLength;
        USHORT PrintOffset;
        USHORT PrintLength;
        ULONG Flags;
        WCHAR Names[1];
    };
    std::vector<char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    const bool ok = DeviceIoControl(h, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(), DWORD(buffer.size()), &got,
                                    nullptr);
    CloseHandle(h);
    const auto *data = reinterpret_cast<const TLinkData *>(buffer.data());
    if (!ok || got < offsetof(TLinkData, Names) || data->Tag != IO_REPARSE_TAG_SYMLINK)
        return std::nullopt;
    const auto name = [&](USHORT Offset, USHORT Length) {
        return QString::fromWCharArray(data->Names + Offset / sizeof(WCHAR), Length / sizeof(WCHAR));
    };
    QString target = data->PrintLength > 0 ? name(data->PrintOffset, data->PrintLength)
                                           : name(data->SubstituteOffset, data->SubstituteLength);
    if (target.startsWith(QStringLiteral("\\??\\")))
        target = target.mid(4);
    return QDir::fromNativeSeparators(target);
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

// The attributes a file keeps across a save; the archive mark is set,
// as any write sets it.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED
                                 | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY;

// The new file beside the old one, hidden, with a short name whatever the
// file's; removed unless it was put in place.
class TTempFile {
public:
    TTempFile() = default;
    TTempFile(const TTempFile &) = delete;
    TTempFile &operator=(const TTempFile &) = delete;
    ~TTempFile()
    {
        Close();
        if (!FPath.isEmpty())
            Sys().DeleteFileW(LongPath(FPath).c_str());
    }
    bool Create(const QString &Folder)
    {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString name = Folder + QStringLiteral("/.qirprog-");
            for (int i = 0; i < 6; ++i)
                name += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))]);
            name += QStringLiteral(".tmp");
            FHandle = Sys().CreateFileW(LongPath(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr);
            if (FHandle != INVALID_HANDLE_VALUE) {
                FPath = name;
                return true;
            }
            if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
                return false;
        }
        return false;
    }
    HANDLE Handle() const { return FHandle; }
    void Close()
    {
        if (FHandle != INVALID_HANDLE_VALUE)
            CloseHandle(FHandle);
        FHandle = INVALID_HANDLE_VALUE;
    }
    const QString &Path() const { return FPath; }
    void Release() { FPath.clear(); }

private:
    HANDLE FHandle = INVALID_HANDLE_VALUE;
    QString FPath;
};

// Puts the new file in place. An existing file is replaced by Windows' own
// call, which keeps its access list, streams and identity; a new one is
// moved in with the move written through.
bool PutInPlace(const QString &Temp, const QString &Target, bool Exists)
{
    const std::wstring from = LongPath(Temp);
    const std::wstring to = LongPath(Target);
    if (!Exists)
        return RetryWhileHeld([&] { return Sys().MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH); });
    // Waits first for a program that holds the file to let go, so that the
    // replace call is not made to fail half-way (some leave files of their
    // own behind then); if none does, the replace call says why.
    RetryWhileHeld([&] {
        const HANDLE h = Sys().CreateFileW(to.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(h);
        return true;
    });
    return RetryWhileHeld([&] {
        if (Sys().ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                         REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr))
            return true;
        // The old file is gone and the new one kept its name: it only has
        // to be moved in.
        if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT
            && GetFileAttributesW(to.c_str()) == INVALID_FILE_ATTRIBUTES)
            return Sys().MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
        return false;
    });
}

} // namespace

void SaveOnSystem(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts)
{
    const QString path = ResolveTarget(FileName);
    const std::wstring longPath = LongPath(path);
    const DWORD attributes = GetFileAttributesW(longPath.c_str());
    const DWORD attributesError = GetLastError();

    TTargetFacts facts;
    facts.Windows = true;
    facts.Kind = attributes == INVALID_FILE_ATTRIBUTES         ? TTargetKind::Missing
                 : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TTargetKind::Folder
                                                                : TTargetKind::Regular;
    if (attributes == INVALID_FILE_ATTRIBUTES && attributesError != ERROR_FILE_NOT_FOUND
        && attributesError != ERROR_PATH_NOT_FOUND)
        throw SaveFailure(Texts.CreateError, FileName, TSysError{int(attributesError)});
    TSysError access;
    if (facts.Kind == TTargetKind::Regular) {
        // Its links, and whether the user may write it: its read-only mark,
        // then its access list, by opening it for writing (a file held by
        // another program may be written once that one lets go).
        const HANDLE h = Sys().CreateFileW(longPath.c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        access = TSysError::Last();
        if (h != INVALID_HANDLE_VALUE) {
            BY_HANDLE_FILE_INFORMATION info;
            if (GetFileInformationByHandle(h, &info))
                facts.Links = int(info.nNumberOfLinks);
            CloseHandle(h);
        }
        facts.WritableByUs = (attributes & FILE_ATTRIBUTE_READONLY) == 0
                             && (h != INVALID_HANDLE_VALUE || access.Code == ERROR_SHARING_VIOLATION);
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
            access = TSysError::AccessDenied();
    }

    const QString folder = QFileInfo(path).absolutePath();
    TTempFile temp;
    TSysError createError;
    if (facts.Kind == TTargetKind::Regular || facts.Kind == TTargetKind::Missing) {
        facts.FolderWritable = temp.Create(folder);
        createError = TSysError::Last();
    }

    const TSaveDecision decision = DecideSave(facts);
    switch (decision.Action) {
    case TSaveAction::Refuse:
        throw Refusal(decision.Reason, FileName, Texts, access, createError, Str::NodeOther);
    case TSaveAction::WriteThrough: // no such node here
        throw EFileError(Format(Str::SaveNotRegularFile, {ShownPath(FileName), Str::NodeOther}));
    case TSaveAction::RewriteInPlace:
        return RewriteInPlace(FileName, path, Data, Texts);
    case TSaveAction::Replace:
        break;
    }

    const auto writeFailure = [&] { return SaveFailure(Texts.WriteError, FileName, TSysError::Last()); };
    for (qint64 written = 0; written < Data.size();) {
        DWORD n = 0;
        const DWORD chunk = DWORD(std::min<qint64>(Data.size() - written, 1 << 20));
        if (!Sys().WriteFile(temp.Handle(), Data.constData() + written, chunk, &n, nullptr))
            throw writeFailure();
        if (n == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            throw writeFailure();
        }
        written += n;
    }
    // The sync before the move makes sure the name never points at
    // clusters that a power cut would lose.
    if (!Sys().FlushFileBuffers(temp.Handle()))
        throw writeFailure();
    temp.Close();
    if (!PutInPlace(temp.Path(), path, facts.Kind == TTargetKind::Regular))
        throw writeFailure();
    temp.Release();
    // The replace call keeps some attributes and not others, and the move
    // keeps the temporary file's hidden mark: the file's own are set.
    const DWORD kept = facts.Kind == TTargetKind::Regular ? (attributes & KeptAttributes) : 0;
    SetFileAttributesW(longPath.c_str(), kept | FILE_ATTRIBUTE_ARCHIVE);
    if (const std::optional<TSysError> error = SyncFolder(folder))
        throw ESavedWithWarning(Format(Str::SaveFolderNotSynced, {ShownPath(FileName), error->Text()}));
}
