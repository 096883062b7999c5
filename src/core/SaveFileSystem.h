// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Inside the save helper, not for its users: the rule over a target's
// facts, and the primitives the one algorithm (SaveFile.cpp) asks of the
// system, with a body per system (SaveFilePosix.cpp, SaveFileWin.cpp).

#include "Errors.h"
#include "SaveFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// ---------------------------------------------------------------- the rule

// What a save target is, as far as the rule asks. Descriptor: an open
// descriptor of this program (/dev/stdout, /dev/fd/N).
enum class TTargetKind { Missing, Regular, Fifo, CharDevice, Descriptor, Folder, Other };

// The facts about a target (its links followed) that decide what a save does.
struct TTargetFacts {
    TTargetKind Kind = TTargetKind::Missing;
    int Links = 1;
    // A new file in its place can be given its owner and group: the user
    // owns it and is in its group, or is root. Windows' replace call keeps
    // the owner itself, so there it always can.
    bool OwnerKeepable = true;
    // The user may write it: its mode and ACL, its read-only mark and
    // access list; an open descriptor's own mode.
    bool Writable = true;
    // The folder takes a new file beside it.
    bool FolderTakesFile = true;
    bool operator==(const TTargetFacts &) const = default;
};

enum class TSaveAction { Replace, RewriteInPlace, WriteThrough, Refuse };

// Why a save does what it does, where it does not simply replace the file.
enum class TSaveReason { None, NewFile, ManyLinks, OwnerNotKept, FolderTakesNoFile, NotWritable, IsFolder, NotRegular };

struct TSaveDecision {
    TSaveAction Action = TSaveAction::Refuse;
    TSaveReason Reason = TSaveReason::None;
    bool operator==(const TSaveDecision &) const = default;
};

// The save rule as a pure function of the target's facts.
TSaveDecision DecideSave(const TTargetFacts &Facts);

// ---------------------------------------------------------------- errors

// A failed system call: the system's own code (errno on POSIX,
// GetLastError on Windows), and its text in the system's words.
struct TSysError {
    int Code = 0;
    // The last error of the calling thread.
    static TSysError Last();
    // The codes the portable code makes, as this system spells them.
    static TSysError NoSuchFile();
    // What the system says when a folder is opened as a file.
    static TSysError OpeningAFolder();
    static TSysError LinkLoop();
    QString Text() const;
    // Past a file size limit: a failure with a remedy of its own.
    bool TooLarge() const;
    // The reader of a pipe or FIFO went away.
    bool ReaderGone() const;
    // A FIFO opened without waiting has nobody reading it.
    bool NoReader() const;
    // A new file's name is taken.
    bool NameTaken() const;
    bool IsInterrupted() const;
};

// A save's failure in the texts given: the file's name and the system's
// reason, also where the template names the file only when WithReason (a
// file the user may not write), past a file size limit or where the reader
// went away.
EFileError SaveFailure(const QString &Template, const QString &FileName, const TSysError &Error,
                       bool WithReason = false);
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

// ---------------------------------------------------------------- files

// One open file of the helper, by the system's own handle: every step goes
// straight to the system, so each result is seen where it happens, and a
// failed step leaves its error in Error().
class TSysFile {
public:
    TSysFile() = default;
    TSysFile(const TSysFile &) = delete;
    TSysFile &operator=(const TSysFile &) = delete;
    ~TSysFile() { Close(); }

    // An existing file, for reading and writing.
    bool OpenExisting(const QString &Path);
    // A new file of the helper's own, for writing, hidden where the system
    // hides files; nothing of that name may be there. Private: readable by
    // its owner only until it is given what the old file carried.
    bool CreateTemporary(const QString &Path, bool Private);
    // A new file to keep Like's bytes in, readable by whom Like is readable
    // and by no one else: on POSIX Like's owner and group where they can be
    // given, its ACL (or, where that cannot be had, no rights beyond the
    // owner's) and its mode; on Windows Like's access list, protected from
    // the folder's inherited entries.
    bool CreateCopyOf(const QString &Path, const TSysFile &Like);
    // A target that takes the bytes as they come (a FIFO, a device), for
    // writing. Bounded does not wait for a FIFO's reader: Error().NoReader().
    bool OpenThrough(const QString &Path, TSaveWait Wait);
    // An open descriptor of this program, written at its own offset and
    // left open.
    void Borrow(intptr_t Handle);
    void Close();

    std::optional<QByteArray> ReadAll();
    // Writes Bytes at offset 0; Written tells how far it got, also when it fails.
    bool WriteFromStart(const QByteArray &Bytes, qint64 &Written);
    // Waits at most Ms milliseconds for a target written through to take
    // more; false when it took nothing in that time.
    bool WaitWritable(int Ms);
    // Writes at the file's own offset what the target takes now of Size
    // bytes: how many (0 when it takes none just now), or -1.
    qint64 WriteSome(const char *Bytes, qint64 Size, TSaveWait Wait);
    bool Truncate(qint64 Size);
    qint64 Size();
    // Reserves the blocks for Size bytes, so that writing them later cannot
    // run out of space.
    bool Reserve(qint64 Size);
    bool Sync();
    // Sync for a target written through, which may have nothing to sync (a
    // pipe, a terminal).
    bool SyncThrough();

    const TSysError &Error() const { return FError; }
    intptr_t Handle() const { return FHandle; }

private:
    bool Failed();
    intptr_t FHandle = -1;
    bool FOwned = true;       // closed here
    bool FNonBlocking = false; // opened so as never to block
    TSysError FError;
};

// Removes the file of that name (its bytes, not Qt's reading of them).
bool RemoveFile(const QString &Path);
// True when something of that name is there (a link counts, dangling or not).
bool NameTaken(const QString &Path);
// Makes sure the entries of Folder are on the disk: nothing when done, or
// when the file system has no such step.
std::optional<TSysError> SyncFolder(const QString &Folder);
// The folder Path is in (Path absolute, or relative to the current folder).
QString FolderOf(const QString &Path);

// A new file of the helper's beside the target, removed unless released.
// Its name is short whatever the target's (".qirprog-XXXXXX.tmp"), so that
// any name the file system takes can be saved over.
class TTempFile {
public:
    TTempFile() = default;
    TTempFile(const TTempFile &) = delete;
    TTempFile &operator=(const TTempFile &) = delete;
    ~TTempFile();
    // False, with File's error, when Folder takes no new file.
    bool Create(const QString &Folder, bool Private);
    const QString &Path() const { return FPath; }
    // It has taken the target's place, or is kept: not to be removed.
    void Release() { FPath.clear(); }
    TSysFile File;

private:
    QString FPath;
};
// A name of the helper's own in Folder that nothing has yet: ".qirprog-"
// six letters or digits, then Suffix.
QString HelperFileName(const QString &Folder, const QString &Suffix);

// ---------------------------------------------------------------- the target

// What a save knows of its target.
struct TTarget {
    QString Path; // the name that holds it: the end of the name's links
    TTargetFacts Facts;
    TSysError Access;      // why it may not be written, where it may not
    TSysError CreateError; // why the folder takes no new file, where it does not
    QString NodeKind;      // what it is, in words, where it is no regular file
    intptr_t Descriptor = -1; // the open descriptor the name leads to (Kind Descriptor)
};

// The system's part: follows FileName's symbolic links as far as the system
// follows them, and learns the facts of what they end at, all but whether
// the folder takes a file. Raises the save's error where the name cannot be
// followed.
TTarget ProbeTarget(const QString &FileName, const TSaveErrorTexts &Texts);
// Every fact, the folder's too: a new file made beside a regular file (or
// in a missing file's place), kept in Temp for the save, tells whether the
// folder takes one.
TTarget GatherFacts(const QString &FileName, const TSaveErrorTexts &Texts, TTempFile &Temp);

// Gives New, already written, what the file at OldPath carries with the
// file rather than its name: owner, group, full mode, ACL and extended
// attributes on POSIX; nothing on Windows, whose replace call carries them.
// False where the system does not allow that.
bool CarryOver(TSysFile &New, const QString &OldPath);

// What putting the new file in the target's place came to.
struct TPutInPlace {
    bool Done = false;
    TSysError Error;
    // Failed, and the target's name holds no whole file: where a whole copy
    // is kept instead, the old content's (or the new content's, NewKept).
    QString KeptAt;
    bool NewKept = false;
    // Done, but the old file moved aside could not be removed: its name.
    QString OldLeft;
};
// Puts the closed file Temp in place of Target (a regular file when
// Exists), and syncs the move where the system does that by the move itself.
TPutInPlace PutInPlace(const QString &Temp, const QString &Target, bool Exists);
