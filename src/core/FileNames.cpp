// SPDX-License-Identifier: GPL-2.0-or-later
#include "FileNames.h"

#include "Strings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QDir>
#include <windows.h>
#endif
#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Converts file names between raw bytes and QString, and asks the system about files by those
// names. Decoding walks the bytes with Utf8Length and gives a byte outside a valid sequence a code
// unit of its own, which FileNameBytes maps back to that byte. On Unix, stat takes its path from
// FileNameBytes, and opening goes around Qt only when Qt would encode the name differently. On
// Windows, FileIdentity takes its path from SystemPath, while opening stays with Qt. No state is
// kept between calls.
constexpr char16_t EscapeBase = 0xDC00; // U+DC80..U+DCFF for the bytes 0x80..0xFF

bool IsEscape(QChar C) { return C.unicode() >= 0xDC80 && C.unicode() <= 0xDCFF; }

// The length of the valid UTF-8 sequence at Bytes[At], or 0.
int Utf8Length(const QByteArray &Bytes, qsizetype At)
{
    // char may be signed, so bytes are compared as unsigned; otherwise 0xC3 could be negative and
    // pass for ASCII.
    const auto b = [&](qsizetype i) { return uint8_t(Bytes[i]); };
    const uint8_t c = b(At);
    if (c < 0x80)
        return 1;
    int n = 0;
    char32_t cp = 0;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so starting at 0xC2 spares the
    // two-byte case the check at the end.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is invalid, and returning here keeps the loop from
    // reading past the bytes.
    if (Bytes.size() - At < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((b(At + i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b(At + i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Bytes as text: each valid UTF-8 sequence as itself, each other byte as
// Other makes it.
template <class TOther> QString Decoded(const QByteArray &Bytes, TOther Other)
{
    QString out;
    for (qsizetype i = 0; i < Bytes.size();) {
        const int n = Utf8Length(Bytes, i);
        if (n == 0) {
            out += Other(uint8_t(Bytes[i]));
            // Only the one bad byte is passed over, so a valid sequence right behind it is still
            // found: E2 41 gives Other(E2) and then "A".
            ++i;
        } else {
            out += QString::fromUtf8(Bytes.constData() + i, n);
            i += n;
        }
    }
    return out;
}

} // namespace

bool IsFaithfulName(const QByteArray &Bytes)
{
    for (qsizetype i = 0; i < Bytes.size();) {
        const int n = Utf8Length(Bytes, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

QString FileNameFromBytes(const QByteArray &Bytes)
{
    if (IsFaithfulName(Bytes))
        return QString::fromUtf8(Bytes);
    // Only bytes from 0x80 up get here, since ASCII is always valid: 0xE9 becomes U+DCE9. The
    // encoded surrogate ED B2 80 counts as invalid and becomes three escapes, so it cannot be
    // mistaken for the escape of a single 0x80.
    return Decoded(Bytes, [](uint8_t Byte) { return QString(QChar(char16_t(EscapeBase + Byte))); });
}

QByteArray FileNameBytes(const QString &Name)
{
    bool escaped = false;
    for (QChar c : Name)
        escaped = escaped || IsEscape(c);
    if (!escaped)
        return QFile::encodeName(Name);
    QByteArray out;
    qsizetype from = 0;
    // The loop runs one step past the end so that the text after the last escape is written too.
    // For "a", U+DCE9, "b" it appends "a" and the byte E9 at i = 1, then "b" at i = 3.
    for (qsizetype i = 0; i <= Name.size(); ++i) {
        if (i == Name.size() || IsEscape(Name[i])) {
            out += Name.mid(from, i - from).toUtf8();
            if (i < Name.size())
                out += char(Name[i].unicode() - EscapeBase);
            from = i + 1;
        }
    }
    return out;
}

QString ShownFileName(const QByteArray &Bytes)
{
    return Decoded(Bytes, [](uint8_t Byte) { return QString::asprintf("\\x%02X", unsigned(Byte)); });
}

bool OpenForReading(QFile &File, const QString &Name)
{
#ifdef Q_OS_UNIX
    const QByteArray bytes = FileNameBytes(Name);
    // A difference means that Qt would open another name, so the file is opened here by its exact
    // bytes.
    if (bytes != QFile::encodeName(Name)) {
        int fd;
        do
            fd = ::open(bytes.constData(), O_RDONLY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return false; // never the lossy name, which may be another file
        // The descriptor carries no name, so File is given one first; with AutoCloseHandle,
        // closing File closes the descriptor as well.
        File.setFileName(Name);
        return File.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    }
#endif
    File.setFileName(Name);
    return File.open(QIODevice::ReadOnly);
}

std::optional<QByteArray> ReadFileHead(const QString &Name, qint64 Limit)
{
    QFile file;
    if (!OpenForReading(file, Name))
        return std::nullopt;
    QByteArray data = file.read(Limit);
    // read() returns an empty array both for an empty file and on failure; only the error tells
    // them apart, so an empty file yields an empty value, not nullopt.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

#ifdef Q_OS_UNIX

std::optional<TFileIdentity> FileIdentity(const QString &Name)
{
    struct stat st {};
    if (::stat(FileNameBytes(Name).constData(), &st) != 0)
        return std::nullopt;
    // Seconds and nanoseconds are joined in one number, so two writes within the same second can
    // still differ.
    return TFileIdentity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                         qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec)};
}

QString NodeKind(mode_t Mode)
{
    if (S_ISFIFO(Mode))
        return Str::NodeFifo;
    if (S_ISCHR(Mode))
        return Str::NodeCharDevice;
    if (S_ISBLK(Mode))
        return Str::NodeBlockDevice;
    if (S_ISSOCK(Mode))
        return Str::NodeSocket;
    if (S_ISDIR(Mode))
        return Str::NodeFolder;
    return Str::NodeOther;
}

QString NotRegularFileKind(const QString &Name)
{
    struct stat st {};
    // A name that stat cannot resolve gives the same empty answer as a regular file, which leaves
    // the failure to be met when the caller opens it.
    if (::stat(FileNameBytes(Name).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    return NodeKind(st.st_mode);
}

#else

std::wstring SystemPath(const QString &Name)
{
    // The long form is taken literally, without turning '/' into a separator, so the separators
    // are made native first.
    const std::wstring given = QDir::toNativeSeparators(Name).toStdWString();
    if (given.rfind(L"\\\\?\\", 0) == 0 || given.rfind(L"\\\\.\\", 0) == 0)
        return given;
    // The system's own reading of the name; one it cannot read is made
    // absolute as Qt makes it.
    std::wstring full(GetFullPathNameW(given.c_str(), 0, nullptr, nullptr), L'\0');
    // The first call returns the size with the closing NUL, the second the length without it: for
    // C:\a, 5 and then 4, so this resize also drops the NUL. A failure returns 0 and leads to the
    // fallback below.
    if (!full.empty())
        full.resize(GetFullPathNameW(given.c_str(), DWORD(full.size()), full.data(), nullptr));
    if (full.empty())
        full = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(Name).absoluteFilePath())).toStdWString();
    // Device paths also begin with two backslashes, so they have to be returned before the test
    // for a network share.
    if (full.rfind(L"\\\\.\\", 0) == 0)
        return full;
    // The share's own two backslashes give way to the prefix: \\server\share becomes
    // \\?\UNC\server\share.
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// The volume's serial number and the file's index stand for the device
// and the inode; the time is in units of 100 ns (2 s on FAT, where the
// index tells a replaced file).
std::optional<TFileIdentity> FileIdentity(const QString &Name)
{
    // Asking for attributes only, with all sharing allowed, keeps other users of the file
    // undisturbed; the backup flag is what lets a folder be opened.
    const HANDLE h = CreateFileW(SystemPath(Name).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(h, &info);
    // Closed before the result is looked at, so that the failure path does not leak the handle.
    CloseHandle(h);
    if (!ok)
        return std::nullopt;
    const auto wide = [](DWORD High, DWORD Low) { return (quint64(High) << 32) | Low; };
    return TFileIdentity{info.dwVolumeSerialNumber, wide(info.nFileIndexHigh, info.nFileIndexLow),
                         qint64(wide(info.nFileSizeHigh, info.nFileSizeLow)),
                         qint64(wide(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)) * 100};
}

QString NotRegularFileKind(const QString &Name)
{
    const QFileInfo info(Name);
    if (!info.exists() || info.isFile())
        return QString();
    // Without a mode to examine, whatever is neither a file nor a folder gets the general word.
    return info.isDir() ? Str::NodeFolder : Str::NodeOther;
}

#endif
