// SPDX-License-Identifier: GPL-2.0-or-later
// The .qir reader and writer: the layout to the byte, every way a file is
// rejected, and saves that fail without harming the file already there.

#include "Ansi.h"
#include "Errors.h"
#include "Format.h"
#include "Progs.h"
#include "ProgBlockBytes.h"
#include "Strings.h"
#include "TestSets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One fixed date for each document and expected header, so header bytes can be compared exactly on
// whatever day the tests run.
const QDate Today(2024, 3, 7);

// A header as the writer makes it, with the given program count and end mark.
QByteArray headerBytes(int progCount, char endMark = 0x0D)
{
    TProgSetHeader h{};
    h.SetNewDocument(1, Today);
    h.ProgCount = uint8_t(progCount);
    h.EndMark = uint8_t(endMark);
    return QByteArray(reinterpret_cast<const char *>(&h), sizeof h);
}

// A file that cannot be opened gives a marker text and not an empty array, so a missing file can
// never compare equal to an empty one.
QByteArray fileBytes(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return "<cannot open>";
    return f.readAll();
}

// True only if the file opened and write took the full length. Existing content is dropped, since
// WriteOnly truncates.
bool writeBytes(const QString &name, const QByteArray &data)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The raw 256 bytes, so comparisons also cover fields without a check of their own, such as
// Reserved1.
QByteArray headerOf(const TProgList &list)
{
    return QByteArray(reinterpret_cast<const char *>(&list.ProgSetHeader()), sizeof(TProgSetHeader));
}

// A document that differs from a new one in every part a read could touch.
void makeDocument(TProgList &list)
{
    // NewDocument comes first because it fills in the header and a first program; SetProgs then
    // replaces the programs, and the version and comment are changed last.
    list.NewDocument(Today);
    SetProgs(list, {{"Первая", {0x80, 0x88, 0x08}}, {"second", {0x11}}});
    list.ProgSetHeader().Version = 7;
    list.ProgSetHeader().SetComment(ToAnsi(QStringLiteral("Мой набор")));
}

// Hidden and system entries are listed too, so a temporary file left by a save shows up whatever
// its name. Sorting by name gives a fixed order to compare with.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Lets QTest keep program lists in a data column and QFETCH take them out again. It stands outside
// the unnamed namespace because the macro specialises a template at global scope.
Q_DECLARE_METATYPE(std::vector<TProgDef>)

class TstFile : public QObject {
    Q_OBJECT
private slots:
    // The size is 256 header bytes, a 32-byte program record, 8 steps and one end byte: 256 + 32 +
    // 8 + 1 = 297. The checks below walk through these parts in that order.
    void newDocumentIs297Bytes()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("new.qir");
        TProgList list;
        list.NewDocument(Today);
        list.SaveToFile(name);

        const QByteArray data = fileBytes(name);
        QCOMPARE(data.size(), 297);
        QCOMPARE(data.left(256), headerBytes(1));
        const QByteArray hint = ToAnsi(QStringLiteral("Программа 1"));
        // The record starts at 256 with the step count, then two zero bytes, the hint length at
        // 259 and a 28-byte hint field padded with zeros from 260 to 287. Steps start at 288.
        QCOMPARE(data.at(256), char(8));
        QCOMPARE(data.at(257), char(0));
        QCOMPARE(data.at(258), char(0));
        QCOMPARE(int(data.at(259)), int(hint.size()));
        QCOMPARE(data.mid(260, 28), hint + QByteArray(28 - hint.size(), '\0'));
        // Eight zero steps, then the 0x0D that closes the block at offset 296.
        QCOMPARE(data.mid(288), QByteArray(8, '\0') + '\x0D');
        // The writer sets the count and the end mark in the document's own header.
        QCOMPARE(list.ProgSetHeader().ProgCount, 1);
        QCOMPARE(list.ProgSetHeader().EndMark, 0x0D);
        QCOMPARE(list.FileName(), name);
    }

    void roundTrip()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("set.qir");
        // 128 steps, the even values 0x00 to 0xFE, so bytes above 0x7F and the zero byte pass
        // through the reader and writer as steps.
        QByteArray everyByte;
        for (int b = 0; b < 256; b += 2)
            everyByte += char(b);
        const std::vector<TProgDef> progs = {
            {"Ёлка ёжик Щука", StepsOf(everyByte)},
            {"", {0x0D, 0x0D, 0x01, 0x0D}}, // 0x0D inside: the count says where the steps end
            {QByteArray(28, 'x'), {0}},
            {"no steps", {}},
        };
        TProgList list;
        list.NewDocument(Today);
        SetProgs(list, progs);
        // Version, Reserved1 and a comment filling all 232 bytes differ from a new document, so a
        // reader or writer that rebuilt the header instead of copying it would fail the header
        // comparison.
        list.ProgSetHeader().Version = 255;
        list.ProgSetHeader().Reserved1 = 0x5A;
        list.ProgSetHeader().SetComment(QByteArray(232, '\xE9'));
        list.SaveToFile(name);

        TProgList read;
        // QFAIL inside the lambda returns only from the lambda; it records the message, and the
        // QVERIFY around the load ends the test if the load fails.
        QVERIFY(read.LoadFromFile(name, [](const QString &m) { QFAIL(qPrintable(m)); }));
        QCOMPARE(ProgsOf(read), progs);
        QCOMPARE(headerOf(read), headerOf(list));
        QCOMPARE(read.FileName(), name);
        // Each of the 4 programs costs 33 bytes, a 32-byte record and an end byte. The steps add
        // 128 + 4 + 1 + 0, so the file has 256 + 132 + 133 = 521 bytes.
        QCOMPARE(fileBytes(name).size(), 256 + 4 * 33 + 128 + 4 + 1);
    }

    // The document accepts a hint longer than the file's field, and the cut happens on saving: the
    // length byte says 28, and reading back gives the first 28 characters.
    void longHintIsCutTo28OnWriting()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("long.qir");
        TProgList list;
        list.NewDocument(Today);
        list.Progs(0)->SetHint(QByteArray("0123456789012345678901234567-too-long"));
        list.SaveToFile(name);
        const QByteArray data = fileBytes(name);
        QCOMPARE(int(data.at(259)), 28);
        TProgList read;
        QVERIFY(read.LoadFromFile(name, {}));
        QCOMPARE(read.Progs(0)->Hint(), QByteArray("0123456789012345678901234567"));
    }

    void accepted_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<std::vector<TProgDef>>("progs");

        // Both steps equal the end byte, so the block holds three 0x0D in a row. Only a reader
        // that goes by the step count finds the right one.
        QTest::newRow("0x0D as a step") << headerBytes(1) + block("\x0D\x0D") << std::vector<TProgDef>{{"p", {0x0D, 0x0D}}};
        QTest::newRow("no steps") << headerBytes(2) + block("") + block("\x01", "q")
                                  << std::vector<TProgDef>{{"p", {}}, {"q", {0x01}}};
        // The header's count decides how many blocks are read; the fourth is ignored without a
        // warning, like the trailing text in the next row.
        QTest::newRow("count 3, four blocks") << headerBytes(3) + block("\x01", "a") + block("\x02", "b")
                + block("\x03", "c") + block("\x04", "d")
                                              << std::vector<TProgDef>{{"a", {0x01}}, {"b", {0x02}}, {"c", {0x03}}};
        QTest::newRow("bytes after the last block") << headerBytes(1) + block("\x05") + "trailing"
                                                    << std::vector<TProgDef>{{"p", {0x05}}};
        // The hint field holds 28 bytes; a larger length takes nothing from the steps.
        QTest::newRow("hint length 200") << headerBytes(1) + block("\x41\x42", QByteArray(28, 'h'), 200)
                                         << std::vector<TProgDef>{{QByteArray(28, 'h'), {0x41, 0x42}}};
        // 29 is the first length beyond the field. Taken literally, it would pull the step 0x41
        // into the hint.
        QTest::newRow("hint length 29") << headerBytes(1) + block("\x41", QByteArray(28, 'h'), 29)
                                        << std::vector<TProgDef>{{QByteArray(28, 'h'), {0x41}}};
        // The explicit size 4 is needed because a plain literal would end at the NUL. The length
        // byte, not a terminator, bounds the hint.
        QTest::newRow("hint with NUL and CR") << headerBytes(1) + block("", QByteArray("a\0\rb", 4))
                                              << std::vector<TProgDef>{{QByteArray("a\0\rb", 4), {}}};

        // The largest set that one-byte counts allow: 256 + 255 * (32 + 255 + 1) = 73696 bytes.
        QByteArray steps255(255, '\x33');
        QByteArray many = headerBytes(255);
        std::vector<TProgDef> progs;
        for (int k = 0; k < 255; ++k) {
            many += block(steps255, QByteArray::number(k));
            progs.emplace_back(QByteArray::number(k), StepsOf(steps255));
        }
        QTest::newRow("255 programs of 255 steps") << many << progs;
        QByteArray hundred = headerBytes(100);
        progs.clear();
        for (int k = 0; k < 100; ++k) {
            // All steps of program k have the value k, so program 13 consists of 0x0D alone and a
            // reader searching for the end byte would stop too early there.
            hundred += block(QByteArray(100, char(k)), "n");
            progs.emplace_back("n", std::vector<uint8_t>(100, uint8_t(k)));
        }
        QTest::newRow("100 programs of 100 steps") << hundred << progs;
    }
    void accepted()
    {
        QFETCH(QByteArray, data);
        QFETCH(std::vector<TProgDef>, progs);
        QTemporaryDir dir;
        const QString name = dir.filePath("in.qir");
        QVERIFY(writeBytes(name, data));
        TProgList list;
        QStringList warnings;
        QVERIFY(list.LoadFromFile(name, [&](const QString &m) { warnings << m; }));
        QCOMPARE(warnings, QStringList());
        QCOMPARE(ProgsOf(list), progs);
        QCOMPARE(headerOf(list), data.left(256)); // the file's header, byte for byte
        QCOMPARE(list.FileName(), name);
    }

    void overLongCommentIsKeptAndCutWhenRead()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("comment.qir");
        QByteArray data = headerBytes(1) + block("\x01");
        // Offset 22 holds the comment length and the comment fills 23 to 254. A length of 250
        // claims more than the 232 bytes there are: Comment() limits what it returns, while the
        // stored length stays 250.
        data[22] = char(250);
        data.replace(23, 232, QByteArray(232, 'c'));
        QVERIFY(writeBytes(name, data));
        TProgList list;
        QVERIFY(list.LoadFromFile(name, {}));
        QCOMPARE(list.ProgSetHeader().CommentLength, 250);
        QCOMPARE(list.ProgSetHeader().Comment(), QByteArray(232, 'c'));
        // Saved again, the header comes back as it was read.
        const QString again = dir.filePath("again.qir");
        list.SaveToFile(again);
        QCOMPARE(fileBytes(again), data);
    }

    // Every way a file is rejected: the message, and a document left as it was.
    void rejected_data()
    {
        // Error 1 stands for a bad header: too short, wrong signature or end mark, or no programs.
        // Error 2 stands for a bad program block: a wrong end byte or data that runs out.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("error");

        const QByteArray good = headerBytes(2) + block("\x01\x02", "a") + block("\x03", "b");
        QTest::newRow("empty file") << QByteArray() << 1;
        QTest::newRow("255 bytes") << good.left(255) << 1;
        QByteArray sig = good;
        sig[3] = 'X';
        QTest::newRow("wrong signature") << sig << 1;
        QTest::newRow("lower-case signature") << QByteArray("!qir") + good.mid(4) << 1;
        QByteArray mark = good;
        mark[255] = 0;
        QTest::newRow("byte 255 is 0") << mark << 1;
        mark[255] = '\n';
        QTest::newRow("byte 255 is LF") << mark << 1;
        QTest::newRow("no programs announced") << headerBytes(0) << 1;
        QTest::newRow("no programs, blocks present") << headerBytes(0) + block("\x01") << 1;

        QTest::newRow("block ends in 0x00") << headerBytes(1) + block("\x01", "a", -1, '\0') << 2;
        // The first block is good, so a reader that stored programs in the document as it went
        // would already have changed it when the second one fails.
        QTest::newRow("second block ends in LF") << headerBytes(2) + block("\x01") + block("\x02", "b", -1, '\n') << 2;
        QByteArray longCount = headerBytes(1) + block("\x01\x02");
        // With count 1 the reader takes 0x01 as the only step and expects the end byte next, but
        // finds 0x02.
        longCount[256] = 1; // one step fewer than present: the next step byte is no 0x0D
        QTest::newRow("step count one short") << longCount << 2;
        QTest::newRow("header only") << headerBytes(1) << 2;
        QTest::newRow("ends inside the record") << headerBytes(1) + block("\x01").left(20) << 2;
        // The count says 50 steps, but only 20 follow the 32-byte record. All are 0x0D, so the cut
        // block still ends in what looks like an end byte.
        QTest::newRow("ends inside the steps") << headerBytes(1) + block(QByteArray(50, '\x0D')).left(32 + 20) << 2;
        QTest::newRow("ends before the end byte") << good.chopped(1) << 2;
        QTest::newRow("count above the blocks present") << headerBytes(3) + block("\x01") + block("\x02") << 2;
        QTest::newRow("255 announced, one present") << headerBytes(255) + block("\x01") << 2;
    }
    void rejected()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, error);
        QTemporaryDir dir;
        const QString before = dir.filePath("before.qir");
        const QString name = dir.filePath("bad.qir");
        QVERIFY(writeBytes(name, data));

        TProgList list;
        makeDocument(list);
        // Saving first gives the document a name, which the rejected load must leave in place, and
        // gives the bytes that the later save is compared with.
        list.SaveToFile(before);
        const QByteArray saved = fileBytes(before);
        const QByteArray header = headerOf(list);
        const std::vector<TProgDef> progs = ProgsOf(list);

        QStringList warnings;
        // A malformed file makes the load return false after one message through the callback; a
        // file that cannot be opened raises EFileError instead, as openErrors checks.
        QVERIFY(!list.LoadFromFile(name, [&](const QString &m) { warnings << m; }));
        QCOMPARE(warnings, QStringList{QStringLiteral("Ошибка %1 формата файла %2").arg(error).arg(name)});
        QCOMPARE(ProgsOf(list), progs);
        QCOMPARE(headerOf(list), header);
        QCOMPARE(list.FileName(), before);
        // Nothing of the rejected file reaches a later save.
        const QString after = dir.filePath("after.qir");
        list.SaveToFile(after);
        QCOMPARE(fileBytes(after), saved);
    }

    void openErrors_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing file") << "missing.qir";
        QTest::newRow("missing folder") << "nowhere/x.qir";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("empty name") << "";
    }
    void openErrors()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const QString name = relative.isEmpty() ? QString() : dir.filePath(relative);
        TProgList list;
        makeDocument(list);
        const QByteArray header = headerOf(list);
        const std::vector<TProgDef> progs = ProgsOf(list);
        bool warned = false;
        try {
            // The callback must stay silent here, since the error already travels as an exception;
            // calling both would report it twice.
            list.LoadFromFile(name, [&](const QString &) { warned = true; });
            QFAIL("no error raised");
        } catch (const EFileError &e) {
            QCOMPARE(e.message(), QStringLiteral("Ошибка открытия файла ") + name);
        }
        QVERIFY(!warned);
        QCOMPARE(ProgsOf(list), progs);
        QCOMPARE(headerOf(list), header);
        // The document was never saved, so its name was empty before the load and must not become
        // the name that failed.
        QVERIFY(list.FileName().isEmpty());
    }

    void saveReplacesWholeFile()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("set.qir");
        // 5000 bytes is longer than the new file's 297, so a save that wrote over the start
        // without shortening the file would leave old bytes behind.
        QVERIFY(writeBytes(name, QByteArray(5000, 'z')));
        TProgList list;
        list.NewDocument(Today);
        list.SaveToFile(name);
        QCOMPARE(fileBytes(name).size(), 297);
        QCOMPARE(entries(dir.path()), QStringList{"set.qir"});
    }

    // Saves that cannot happen: a clear error, the old file byte for byte,
    // no half-written file left behind, the document's name unchanged.
    void saveFailures_data()
    {
        QTest::addColumn<QString>("kind");
        // Chooses the expected message: true when the file cannot be created, false when writing
        // it fails part way.
        QTest::addColumn<bool>("createError");
        QTest::newRow("folder does not exist") << "missing" << true;
        QTest::newRow("folder vanished") << "vanished" << true;
        QTest::newRow("name is a folder") << "folder" << true;
        QTest::newRow("empty name") << "empty" << true;
        // Below and above the size that the file device buffers.
        QTest::newRow("file size limit, 99 x 99") << "limit 99" << false;
        QTest::newRow("file size limit, 255 x 255") << "limit 255" << false;
    }
    void saveFailures()
    {
        QFETCH(QString, kind);
        QFETCH(bool, createError);
        QTemporaryDir dir;
        const QString oldName = dir.filePath("old.qir");
        const QByteArray oldBytes = headerBytes(1) + block("\x01\x02\x03", "old");
        QVERIFY(writeBytes(oldName, oldBytes));

        QString name = oldName;
        if (kind == "missing") {
            name = dir.filePath("no/such/folder/x.qir");
        } else if (kind == "vanished") {
            // The folder is made and removed again, so the path was valid once but is gone by the
            // time of the save.
            QVERIFY(QDir(dir.path()).mkdir("gone"));
            name = dir.filePath("gone/x.qir");
            QVERIFY(QDir(dir.filePath("gone")).removeRecursively());
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("folder"));
            name = dir.filePath("folder");
        } else if (kind == "empty") {
            name.clear();
        }

        TProgList list;
        // The set has 256 + 99 * (33 + 99) = 13324 bytes for 99, and 73696 for 255; both pass the
        // 4096-byte limit.
        const int size = kind == "limit 255" ? 255 : 99;
        FillSet(list, size, size); // far larger than the limit below
        const QString expected = (createError ? QStringLiteral("Ошибка создания файла ")
                                              : QStringLiteral("Ошибка записи файла ")) + name;
        if (kind.startsWith("limit")) {
            // The limit and the ignored signal stay in a child process.
            const pid_t pid = fork();
            QVERIFY(pid >= 0);
            if (pid == 0) {
                // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit
                // fail with EFBIG, which the save can then report.
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{4096, 4096};
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    _exit(10);
                try {
                    list.SaveToFile(name);
                    // The child leaves through _exit on every path, so its copy of the
                    // QTemporaryDir is not destroyed and the parent's folder stays. Codes: 10 the
                    // limit was not set, 11 the save succeeded, 12 wrong message or changed name,
                    // 13 another exception.
                    _exit(11);
                } catch (const EFileError &e) {
                    // The limit is told in the system's words.
                    const QString tooLarge = Format(Str::FileErrorWithReason, {expected, qt_error_string(EFBIG)});
                    // The name is checked here because the child works on its own copy of the
                    // list; the parent's list never sees this save.
                    _exit(e.message() == tooLarge && list.FileName().isEmpty() ? 0 : 12);
                } catch (...) {
                    _exit(13);
                }
            }
            int status = 0;
            QCOMPARE(waitpid(pid, &status, 0), pid);
            // False if a signal killed the child, in which case there is no exit code to read.
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
        } else {
            try {
                list.SaveToFile(name);
                QFAIL("no error raised");
            } catch (const EFileError &e) {
                QCOMPARE(e.message(), expected);
            }
            QVERIFY(list.FileName().isEmpty());
        }
        QCOMPARE(fileBytes(oldName), oldBytes);
        QStringList left = entries(dir.path());
        // The "folder" case made this entry itself. Anything else beside old.qir would be a
        // leftover of the failed save.
        left.removeOne("folder");
        QCOMPARE(left, QStringList{"old.qir"});
    }

    void rangeErrorsWriteNothing_data()
    {
        QTest::addColumn<int>("progs");
        QTest::addColumn<int>("steps");
        // Counts take one byte in the file, so 256 would wrap to 0. The save must refuse before it
        // touches the disk.
        QTest::newRow("256 programs") << 256 << 1;
        QTest::newRow("256 steps") << 1 << 256;
    }
    void rangeErrorsWriteNothing()
    {
        QFETCH(int, progs);
        QFETCH(int, steps);
        QTemporaryDir dir;
        const QString name = dir.filePath("old.qir");
        const QByteArray oldBytes = headerBytes(1) + block("\x07");
        QVERIFY(writeBytes(name, oldBytes));
        TProgList list;
        FillSet(list, progs, steps);
        QVERIFY_THROWS_EXCEPTION(ERangeError, list.SaveToFile(name));
        // The second save goes to a name that does not exist yet; the listing below shows that no
        // new.qir was created either.
        QVERIFY_THROWS_EXCEPTION(ERangeError, list.SaveToFile(dir.filePath("new.qir")));
        QCOMPARE(fileBytes(name), oldBytes);
        QCOMPARE(entries(dir.path()), QStringList{"old.qir"});
        QVERIFY(list.FileName().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstFile)
#include "tst_file.moc"
