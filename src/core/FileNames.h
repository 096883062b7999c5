// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// File names as the system spells them. A POSIX name is any bytes but '/'
// and NUL; Qt reads names as UTF-8 and turns every other byte into U+FFFD,
// which names another file. Here a byte that is not UTF-8 is kept as the
// lone surrogate U+DC80 + (byte - 0x80), so that every name read from the
// system or the command line goes back to the same bytes. Every program
// path that touches the file system by a name that may hold such bytes
// goes through FileNameBytes.

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

#ifdef Q_OS_UNIX
#include <sys/types.h>
#endif

class QFile;

// The name of these bytes: UTF-8 where they are, one escape per other byte.
QString FileNameFromBytes(const QByteArray &Bytes);
// The bytes of a name: the inverse of FileNameFromBytes; for a name without
// escapes, its UTF-8 bytes (as QFile::encodeName).
QByteArray FileNameBytes(const QString &Name);
// True when Bytes are a name that Qt's own reading keeps (plain UTF-8).
bool IsFaithfulName(const QByteArray &Bytes);
// Bytes shown to a user: each byte that is not UTF-8 as \xHH.
QString ShownFileName(const QByteArray &Bytes);
// Opens Name for reading, escapes and all; false with File's error set as
// QFile sets it.
bool OpenForReading(QFile &File, const QString &Name);
// The first Limit bytes of the file Name names (all of a smaller one);
// nothing when it cannot be opened or read.
std::optional<QByteArray> ReadFileHead(const QString &Name, qint64 Limit);

// What tells one state of a file from another: which file it is (device
// and inode; on Windows the volume's serial number and the file's index)
// and what it holds (size, modification time in nanoseconds).
struct TFileIdentity {
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 ModifiedNs = 0;
    bool operator==(const TFileIdentity &) const = default;
};
// The identity of the file Name names, its links followed; nothing when
// there is no such file.
std::optional<TFileIdentity> FileIdentity(const QString &Name);
// What Name is, in words, when it is there and not a regular file (a FIFO,
// a device, a folder); empty otherwise. Never blocks: nothing is opened.
QString NotRegularFileKind(const QString &Name);
#ifdef Q_OS_UNIX
// The same by the node's mode (as stat gives it), for a node that is not a
// regular file.
QString NodeKind(mode_t Mode);
#endif
#ifdef Q_OS_WIN
// Name as Windows' own calls are to take it, read by the system's rules: a
// device name (NUL, CON, COM1, and in any folder on systems before Windows
// 11, aux.qir) as the device ("\\.\NUL"); any other name absolute, with
// the trailing dots and spaces the system drops dropped, in the long form
// ("\\?\C:\...", "\\?\UNC\server\...") that has no 260-character limit and
// is taken as it stands.
std::wstring SystemPath(const QString &Name);
#endif
