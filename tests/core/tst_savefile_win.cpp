// SPDX-License-Identifier: GPL-2.0-or-later
// The save helper on Windows, where real files alone do not reach: the
// system's calls made to fail at each step of putting a new file in place
// and of rewriting one in place (through the table of entry points the
// helper calls them by, as the preloaded library does on Linux); a
// hard-linked file that another program holds; the copy kept after a
// failed rewrite, which has the file's access list and none of its
// folder's; the reader of a symbolic link's data. Every failure leaves a whole copy under the file's name or
// under the name the message gives.

#include "Errors.h"
#include "Format.h"
#include "SaveFile.h"
#include "SaveFileWin.h"
#include "ShownPath.h"
#include "Strings.h"
#include "TestHelpers.h"

#include <QHash>
#include <QtEndian>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace {

std::wstring Native(const QString &Name) { return QDir::toNativeSeparators(Name).toStdWString(); }

// The file's name in a path the helper gave the system ("\\?\C:\...").
QString NameOf(LPCWSTR Path)
{
    const QString path = QString::fromWCharArray(Path);
    return path.mid(path.lastIndexOf(u'\\') + 1);
}

// What a case makes the system do. The target is "a.qir"; the helper's
// own files are ".qirprog-*"; other files pass through untouched.
struct TScript {
    DWORD ReplaceError = 0; // ReplaceFileW fails so, the first ReplaceTimes calls,
    int ReplaceTimes = 0;   // after doing what the real call does before that failure
    int TempMoveFails = 0;  // moves of the new file fail (a program holds it)
    int OldMoveFails = 0;   // moves of the old file moved aside fail
    qint64 WriteAllowance = -1; // bytes the target and the new file may take; -1: any
    bool WriteOnce = false;     // only the first write that crosses it fails
    int FlushFails = 0;         // syncs of the target and the new file fail
    bool ReserveFails = false;
};

TScript Script;
QHash<HANDLE, QString> Names; // open files of the helper's, by name

bool Faulty(HANDLE H)
{
    const QString name = Names.value(H);
    return name == u"a.qir" || (name.startsWith(u".qirprog-") && name.endsWith(u".tmp"));
}

HANDLE WINAPI FakeCreate(LPCWSTR Path, DWORD Access, DWORD Share, LPSECURITY_ATTRIBUTES Security, DWORD Disposition,
                         DWORD Flags, HANDLE Template)
{
    const HANDLE h = CreateFileW(Path, Access, Share, Security, Disposition, Flags, Template);
    if (h != INVALID_HANDLE_VALUE)
        Names.insert(h, NameOf(Path));
    return h;
}

BOOL WINAPI FakeWrite(HANDLE H, LPCVOID Bytes, DWORD Size, LPDWORD Written, LPOVERLAPPED Overlapped)
{
    DWORD size = Size;
    if (Faulty(H) && Script.WriteAllowance >= 0) {
        if (Script.WriteAllowance == 0 && Size > 0) {
            if (Script.WriteOnce)
                Script.WriteAllowance = -1;
            SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
        size = DWORD(std::min<qint64>(Size, Script.WriteAllowance));
        Script.WriteAllowance -= size;
    }
    return WriteFile(H, Bytes, size, Written, Overlapped);
}

BOOL WINAPI FakeFlush(HANDLE H)
{
    if (Faulty(H) && Script.FlushFails > 0) {
        --Script.FlushFails;
        SetLastError(ERROR_IO_DEVICE);
        return FALSE;
    }
    return FlushFileBuffers(H);
}

BOOL WINAPI FakeSetInformation(HANDLE H, FILE_INFO_BY_HANDLE_CLASS Class, LPVOID Info, DWORD Size)
{
    if (Faulty(H) && Class == FileAllocationInfo && Script.ReserveFails) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return SetFileInformationByHandle(H, Class, Info, Size);
}

BOOL WINAPI FakeReplace(LPCWSTR Replaced, LPCWSTR Replacement, LPCWSTR Backup, DWORD Flags, LPVOID Exclude,
                        LPVOID Reserved)
{
    if (Script.ReplaceTimes <= 0)
        return ReplaceFileW(Replaced, Replacement, Backup, Flags, Exclude, Reserved);
    --Script.ReplaceTimes;
    if (Script.ReplaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT && !Backup) {
        // "The replaced file no longer exists."
        DeleteFileW(Replaced);
    } else if (Script.ReplaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // "The file to be replaced still exists with a different name": the
        // backup's where one was named.
        const std::wstring aside = Backup ? std::wstring(Backup) : std::wstring(Replaced) + L".~old";
        MoveFileExW(Replaced, aside.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    SetLastError(Script.ReplaceError);
    return FALSE;
}

BOOL WINAPI FakeMove(LPCWSTR From, LPCWSTR To, DWORD Flags)
{
    const QString from = NameOf(From);
    int &fails = from.endsWith(u".tmp") ? Script.TempMoveFails : Script.OldMoveFails;
    if (from.startsWith(u".qirprog-") && fails > 0) {
        --fails;
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    return MoveFileExW(From, To, Flags);
}

// The scripted calls in the helper's table while it lives.
class TFaultyCalls {
public:
    explicit TFaultyCalls(const TScript &S)
    {
        Script = S;
        Names.clear();
        TSaveFileCalls &calls = SaveFileCalls();
        calls.CreateFileW = FakeCreate;
        calls.WriteFile = FakeWrite;
        calls.FlushFileBuffers = FakeFlush;
        calls.SetFileInformationByHandle = FakeSetInformation;
        calls.ReplaceFileW = FakeReplace;
        calls.MoveFileExW = FakeMove;
    }
    ~TFaultyCalls() { SaveFileCalls() = TSaveFileCalls(); }
};

// A security descriptor in the system's own text form (SDDL), of the parts asked.
QString SecurityText(const QString &Path, SECURITY_INFORMATION Parts)
{
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetNamedSecurityInfoW(Native(Path).c_str(), SE_FILE_OBJECT, Parts, nullptr, nullptr, nullptr, nullptr, &sd)
        != ERROR_SUCCESS)
        return QStringLiteral("<none>");
    LPWSTR text = nullptr;
    QString out = QStringLiteral("<none>");
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, Parts, &text, nullptr)) {
        out = QString::fromWCharArray(text);
        LocalFree(text);
    }
    LocalFree(sd);
    return out;
}

bool SetSecurityText(const QString &Path, const QString &Sddl)
{
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(Native(Sddl).c_str(), SDDL_REVISION_1, &sd, nullptr))
        return false;
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(sd, &control, &revision);
    const SECURITY_INFORMATION parts = DACL_SECURITY_INFORMATION
                                       | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                        : UNPROTECTED_DACL_SECURITY_INFORMATION);
    std::wstring path = Native(Path);
    const bool ok = SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, parts, nullptr, nullptr, dacl, nullptr)
                    == ERROR_SUCCESS;
    LocalFree(sd);
    return ok;
}

// Makes an empty file with the access list given in the system's text form.
bool CreateWithSecurity(const QString &Path, const QString &Sddl)
{
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(Native(Sddl).c_str(), SDDL_REVISION_1, &sd, nullptr))
        return false;
    SECURITY_ATTRIBUTES security{sizeof security, sd, FALSE};
    const HANDLE h = CreateFileW(Native(Path).c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW, 0, nullptr);
    LocalFree(sd);
    return h != INVALID_HANDLE_VALUE && CloseHandle(h);
}

// This user's security identifier as text ("S-1-5-21-...").
QString UserSid()
{
    HANDLE token = nullptr;
    QString sid;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        char buffer[256];
        DWORD size = 0;
        LPWSTR text = nullptr;
        if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size)
            && ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid, &text)) {
            sid = QString::fromWCharArray(text);
            LocalFree(text);
        }
        CloseHandle(token);
    }
    return sid;
}

// A symbolic link's reparse data as the system gives it: the names at the
// offsets and lengths given (in bytes), DataLength as given or as it
// should be (-1), cut to Size bytes (-1: all).
QByteArray LinkData(const QString &Substitute, const QString &Print, int DataLength = -1, int Size = -1,
                    quint32 Tag = IO_REPARSE_TAG_SYMLINK, int PrintOffset = -1)
{
    const QByteArray names = QByteArray(reinterpret_cast<const char *>(Substitute.utf16()), Substitute.size() * 2)
                             + QByteArray(reinterpret_cast<const char *>(Print.utf16()), Print.size() * 2);
    QByteArray data(20, 0);
    const auto put16 = [&](int At, int Value) { qToLittleEndian<quint16>(quint16(Value), data.data() + At); };
    qToLittleEndian<quint32>(Tag, data.data());
    put16(4, DataLength >= 0 ? DataLength : 12 + int(names.size()));
    put16(8, 0);
    put16(10, int(Substitute.size() * 2));
    put16(12, PrintOffset >= 0 ? PrintOffset : int(Substitute.size() * 2));
    put16(14, int(Print.size() * 2));
    data += names;
    return Size >= 0 ? data.left(Size) : data;
}

enum class TAfter {
    Saved,   // the file holds the new bytes
    Kept,    // the file holds the old bytes; the message is the write error
    OldAt,   // the message names a file that holds the old bytes
    Removed, // there was no file, and there is none
};

} // namespace

class TstSaveFileWin : public QObject {
    Q_OBJECT

private slots:
    // Each step of a save made to fail: a new file beside the old one put
    // in its place by the replace call, a new file moved in, and the
    // rewrite in place of a hard-linked file. "links": the file has a
    // second name, so it is rewritten in place.
    void steps_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("links");
        QTest::addColumn<int>("replaceError");
        QTest::addColumn<int>("replaceTimes");
        QTest::addColumn<int>("tempMoveFails");
        QTest::addColumn<int>("oldMoveFails");
        QTest::addColumn<int>("writeHalves"); // bytes allowed, in halves of the new file; -1: any
        QTest::addColumn<bool>("writeOnce");
        QTest::addColumn<int>("flushFails");
        QTest::addColumn<bool>("reserveFails");
        QTest::addColumn<int>("after");
        const int many = 1000;
        const int move = ERROR_UNABLE_TO_MOVE_REPLACEMENT, move2 = ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
        const auto row = [](const char *Name, bool Exists, bool Links, int Error, int Times, int TempMove, int OldMove,
                            int Halves, bool Once, int Flush, bool Reserve, TAfter After) {
            QTest::newRow(Name) << Exists << Links << Error << Times << TempMove << OldMove << Halves << Once << Flush
                                << Reserve << int(After);
        };
        row("new file beside, writing fails half-way", true, false, 0, 0, 0, 0, 1, false, 0, false, TAfter::Kept);
        row("new file beside, its sync fails", true, false, 0, 0, 0, 0, -1, false, 1, false, TAfter::Kept);
        // A program (a scanner) holds the new file: the replace call cannot
        // move it; the old one keeps its name, or is gone without a backup.
        row("replace call, the new file held a moment", true, false, move, 2, 0, 0, -1, false, 0, false, TAfter::Saved);
        row("replace call, the new file held for good", true, false, move, many, many, 0, -1, false, 0, false,
            TAfter::Kept);
        // The old file already moved aside when the new one cannot follow.
        row("replace call moved the old file aside, the new one follows", true, false, move2, 1, 0, 0, -1, false, 0,
            false, TAfter::Saved);
        row("replace call moved the old file aside, the new one held, the old one back", true, false, move2, 1, many, 0,
            -1, false, 0, false, TAfter::Kept);
        row("replace call moved the old file aside, nothing moves", true, false, move2, 1, many, many, -1, false, 0,
            false, TAfter::OldAt);
        row("new file, the move fails", false, false, 0, 0, many, 0, -1, false, 0, false, TAfter::Removed);
        // In place.
        row("in place, reserving fails", true, true, 0, 0, 0, 0, -1, false, 0, true, TAfter::Kept);
        row("in place, writing fails once half-way, put back", true, true, 0, 0, 0, 0, 1, true, 0, false,
            TAfter::Kept);
        row("in place, writing fails half-way for good", true, true, 0, 0, 0, 0, 1, false, 0, false, TAfter::OldAt);
        row("in place, its sync fails for good", true, true, 0, 0, 0, 0, -1, false, many, false, TAfter::OldAt);
    }
    void steps()
    {
        QFETCH(bool, exists);
        QFETCH(bool, links);
        QFETCH(int, replaceError);
        QFETCH(int, replaceTimes);
        QFETCH(int, tempMoveFails);
        QFETCH(int, oldMoveFails);
        QFETCH(int, writeHalves);
        QFETCH(bool, writeOnce);
        QFETCH(int, flushFails);
        QFETCH(bool, reserveFails);
        QFETCH(int, after);
        QTemporaryDir dir;
        const QString name = dir.filePath("a.qir");
        QByteArray old(50000, 'o');
        QByteArray data(40000, 'n');
        QStringList entries{"a.qir"};
        if (exists)
            QVERIFY(WriteBytes(name, old));
        if (links) {
            QVERIFY(CreateHardLinkW(Native(dir.filePath("b.qir")).c_str(), Native(name).c_str(), nullptr));
            entries << "b.qir";
        }
        TScript script;
        script.ReplaceError = DWORD(replaceError);
        script.ReplaceTimes = replaceTimes;
        script.TempMoveFails = tempMoveFails;
        script.OldMoveFails = oldMoveFails;
        script.WriteAllowance = writeHalves < 0 ? -1 : writeHalves * data.size() / 2;
        script.WriteOnce = writeOnce;
        script.FlushFails = flushFails;
        script.ReserveFails = reserveFails;
        QString message;
        {
            TFaultyCalls calls(script);
            try {
                SaveBytesToFile(name, data);
            } catch (const EFileError &e) {
                message = e.message();
            }
        }
        const QString writeError = Format(Str::FileWriteError, {ShownPath(name)});
        switch (TAfter(after)) {
        case TAfter::Saved:
            QCOMPARE(message, QString());
            QCOMPARE(FileBytes(name), data);
            break;
        case TAfter::Kept:
            QCOMPARE(message, writeError);
            QCOMPARE(FileBytes(name), old);
            break;
        case TAfter::OldAt: {
            // "... его копия сохранена в файле NAME": the name is the message's end.
            const QString head = Format(Str::FileRestoreFailed, {ShownPath(name), QStringLiteral("\x01"), QString()});
            const QStringList parts = head.split(u'\x01');
            QVERIFY2(message.startsWith(parts[0]) && message.contains(parts[1]), qPrintable(message));
            const QString kept = QDir::fromNativeSeparators(message.mid(message.indexOf(parts[1]) + parts[1].size()));
            QVERIFY2(QFileInfo(kept).isFile(), qPrintable(kept));
            QCOMPARE(FileBytes(kept), old);
            entries << QFileInfo(kept).fileName();
            if (!links) // the file's name is free: the old file could not be moved back
                entries.removeOne("a.qir");
            break;
        }
        case TAfter::Removed:
            QCOMPARE(message, writeError);
            entries.clear();
            break;
        }
        if (links && TAfter(after) != TAfter::OldAt)
            QCOMPARE(FileBytes(dir.filePath("b.qir")), FileBytes(name));
        entries.sort();
        QCOMPARE(Entries(dir.path()), entries);
    }

    // A symbolic link's target is read from the reparse data only where
    // its names lie within the data and within the bytes the system gave;
    // anything else is no link (and the name is saved as itself).
    void reparseData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("target"); // empty: no link
        const QString abs = QStringLiteral("\\??\\C:\\real\\x.h");
        QTest::newRow("print name") << LinkData(abs, "..\\real\\x.h") << "../real/x.h";
        QTest::newRow("no print name: the substitute") << LinkData(abs, "") << "C:/real/x.h";
        QTest::newRow("names past the data's length") << LinkData(abs, "x.h", 12 + 4) << QString();
        QTest::newRow("data longer than the bytes given") << LinkData(abs, "x.h", -1, 40) << QString();
        QTest::newRow("print name's offset past the names") << LinkData(abs, "x.h", -1, -1, IO_REPARSE_TAG_SYMLINK, 4000)
                                                            << QString();
        QTest::newRow("odd offset") << LinkData(abs, "x.h", -1, -1, IO_REPARSE_TAG_SYMLINK, 1) << QString();
        QTest::newRow("shorter than its header") << LinkData(abs, "x.h").left(19) << QString();
        QTest::newRow("a mount point's tag") << LinkData(abs, "x.h", -1, -1, IO_REPARSE_TAG_MOUNT_POINT) << QString();
        QTest::newRow("no names at all") << LinkData("", "") << QString();
    }
    void reparseData()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, target);
        const std::optional<QString> read = SymlinkTargetOf(data.constData(), size_t(data.size()));
        QCOMPARE(read.value_or(QString()), target);
        QCOMPARE(read.has_value(), !target.isEmpty());
    }

    // A hard-linked file that another program holds, letting others read
    // and delete it but not write (as a virus scanner opens it): it is
    // still rewritten in place once that program lets go, so that every
    // name shows the new bytes; a new file put in its place would be one
    // name's only.
    void heldHardLink()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.qir");
        const QString b = dir.filePath("b.qir");
        const QString held = dir.filePath("held");
        QVERIFY(WriteBytes(a, "old"));
        QVERIFY(CreateHardLinkW(Native(b).c_str(), Native(a).c_str(), nullptr));
        QProcess holder;
        holder.start(QStringLiteral(HOLD_FILE_PATH), {QDir::toNativeSeparators(a), QDir::toNativeSeparators(held), "700"});
        QVERIFY(holder.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(held); }, 20000));
        SaveBytesToFile(b, "new");
        QVERIFY(holder.waitForFinished(20000));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(FileBytes(a), QByteArray("new"));
        QCOMPARE(FileBytes(b), QByteArray("new"));
        QCOMPARE(Entries(dir.path()), QStringList({"a.qir", "b.qir", "held"}));
    }

    // The copy kept after a failed rewrite is readable by whom the file is
    // and no one else: it has the file's access list, protected, so that
    // the folder's inheritable entries (everyone may read) are not merged
    // into it. (Wine keeps no access list of its own: it makes one of the
    // file's mode, which the list a file is made with sets.)
    void copyKeepsAccessList()
    {
        QTemporaryDir dir;
        const QString sid = UserSid();
        QVERIFY(!sid.isEmpty());
        QVERIFY(SetSecurityText(dir.path(), QStringLiteral("D:(A;OICI;FA;;;%1)(A;OICI;FR;;;WD)").arg(sid)));
        const QString name = dir.filePath("a.qir");
        const QByteArray old(50000, 'o');
        QVERIFY(CreateWithSecurity(name, QStringLiteral("D:P(A;;FA;;;%1)").arg(sid)));
        QVERIFY(WriteBytes(name, old));
        QVERIFY(CreateHardLinkW(Native(dir.filePath("b.qir")).c_str(), Native(name).c_str(), nullptr));
        const QString fileAcl = SecurityText(name, DACL_SECURITY_INFORMATION);
        QVERIFY2(!fileAcl.contains(u"WD"), qPrintable(fileAcl));
        TScript script;
        script.WriteAllowance = 1000;
        QString message;
        {
            TFaultyCalls calls(script);
            try {
                SaveBytesToFile(name, QByteArray(40000, 'n'));
            } catch (const EFileError &e) {
                message = e.message();
            }
        }
        const QString copy = dir.filePath("a.backup.qir");
        QCOMPARE(message, Format(Str::FileRestoreFailed, {ShownPath(name), qt_error_string(ERROR_DISK_FULL), ShownPath(copy)}));
        QCOMPARE(FileBytes(copy), old);
        QCOMPARE(SecurityText(copy, DACL_SECURITY_INFORMATION), fileAcl);
    }
};

QTEST_GUILESS_MAIN(TstSaveFileWin)
#include "tst_savefile_win.moc"
