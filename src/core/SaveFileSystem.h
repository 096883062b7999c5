// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the save helper needs of the system, with a body per system
// (SaveFilePosix.cpp, SaveFileWin.cpp); the rule and the in-place rewrite
// in SaveFile.cpp are the same for both.

#include "Errors.h"
#include "SaveFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// A failed system call: the system's own code (errno on POSIX,
// GetLastError on Windows), and its text in the system's words.
struct TSysError {
    int Code = 0;
    // The last error of the calling thread.
    static TSysError Last();
    // The codes the portable code asks about, as this system spells them.
    static TSysError AccessDenied();
    static TSysError IsAFolder();
    static TSysError NoSuchFile();
    static TSysError LinkLoop();
    QString Text() const;
    // Past a file size limit: a failure with a remedy of its own.
    bool TooLarge() const;
    bool IsInterrupted() const;
};

// A save's failure in the texts given: the file's name and the system's
// reason, also where the template names the file only when WithReason (a
// file the user may not write) or past a file size limit.
EFileError SaveFailure(const QString &Template, const QString &FileName, const TSysError &Error,
                       bool WithReason = false);
// What a refused save says: Access is why the file may not be written,
// CreateError why the folder takes no new file, NodeKind what the node is
// when it is no regular file.
EFileError Refusal(TSaveReason Reason, const QString &FileName, const TSaveErrorTexts &Texts, const TSysError &Access,
                   const TSysError &CreateError, const QString &NodeKind);
// A name whose symbolic links go round, or run deeper than the system follows.
EFileError LinkLoopError(const QString &FileName);

// Calls Call again while it fails on an interrupted system call (EINTR);
// Failed tells a failure from its result. Windows has no such thing.
template <class TCall, class TFailed> auto RetryInterrupted(TCall Call, TFailed Failed)
{
    for (;;) {
        auto r = Call();
        if (!Failed(r) || !TSysError::Last().IsInterrupted())
            return r;
    }
}

// One open file of the helper, by the system's own handle: every step goes
// straight to the system, so each result is seen where it happens, and a
// failed step leaves its error in Error().
class TSysFile {
public:
    TSysFile() = default;
    TSysFile(const TSysFile &) = delete;
    TSysFile &operator=(const TSysFile &) = delete;
    ~TSysFile();

    // An existing file, for reading and writing.
    bool OpenExisting(const QString &Path);
    // A new file, for writing; nothing of that name may be there. Like,
    // when given, is a file whose readers the new one is to have at most
    // (its mode and owner on POSIX, its access list on Windows).
    bool CreateNew(const QString &Path, const TSysFile *Like = nullptr);
    std::optional<QByteArray> ReadAll();
    // Writes Bytes at offset 0; Written tells how far it got, also when it fails.
    bool WriteFromStart(const QByteArray &Bytes, qint64 &Written);
    bool Truncate(qint64 Size);
    qint64 Size();
    // Reserves the blocks for Size bytes, so that writing them later cannot
    // run out of space.
    bool Reserve(qint64 Size);
    bool Sync();
    const TSysError &Error() const { return FError; }
    intptr_t Handle() const { return FHandle; }

private:
    bool Failed();
    intptr_t FHandle = -1;
    TSysError FError;
};

// Removes the file of that name (its bytes, not Qt's reading of them).
bool RemoveFile(const QString &Path);
// True when something of that name is there (a link counts, dangling or not).
bool NameTaken(const QString &Path);
// Makes sure the entries of Folder are on the disk: nothing when done, or
// when the file system has no such step.
std::optional<TSysError> SyncFolder(const QString &Folder);

// The system's body of SaveBytesToFile, for a name that is not empty.
void SaveOnSystem(const QString &FileName, const QByteArray &Data, const TSaveErrorTexts &Texts);
// Whether the program asked that a save never wait on its target.
bool SaveMayWait();

// Rewrites the file in place, guarded (see SaveFile.h). FileName is the
// name the user gave, for the messages; Path the one that really holds the
// file (the end of its symbolic links).
void RewriteInPlace(const QString &FileName, const QString &Path, const QByteArray &Data, const TSaveErrorTexts &Texts);
