// SPDX-License-Identifier: GPL-2.0-or-later
// qirtool from the outside: real processes, real files in a temporary folder,
// exit codes and the exact messages and bytes.

#include "Ansi.h"
#include "Progs.h"
#include "ProgsClipboard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "FirmwareFiles.h"
#include "TestHelpers.h"
#include "TestSets.h"

namespace {

// qirtool itself, run in dir.
TRun run(const QStringList &args, const QString &dir, const QString &stdoutFile = QString())
{
    // The tool's path is a string macro set by the build. The process works in dir, so bare names
    // such as "fw.bin" in the tests mean files in that test's temporary folder.
    return Run(QStringLiteral(QIRTOOL_PATH), args, dir, stdoutFile);
}

// A path as the tool shows it: with the system's separators.
QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// One whole message as the tool writes it: prefix, text, one line end, in UTF-8. Tests compare it
// with all of standard error, so an extra line fails them too; two expected messages are two calls
// joined.
QByteArray msg(const QString &text)
{
    return (QStringLiteral("qirtool: ") + text + u'\n').toUtf8();
}

// A document with Cyrillic names, a 0x0D step and a two-line comment.
void makeDocument(TProgList &list)
{
    // A new document starts with one program of eight steps. Clear takes it out, so the list ends
    // with just the two programs below, while the date stays in the header, as the dump test
    // shows.
    list.NewDocument(QDate(2024, 3, 7));
    list.Clear();
    // Both programs carry an awkward case. Step 0x0D has the value of the byte that closes a
    // program block, so a reader must go by the step count and not look for the mark. The second
    // name ends in a backslash, which at the end of a // line in a C header would pull the next
    // line into the comment.
    const std::pair<QString, QByteArray> progs[] = {
        {QStringLiteral("Первая"), QByteArray("\x80\x88\x08\x0D", 4)},
        {QStringLiteral("Вторая\\"), QByteArray("\x11\xF0\xFF", 3)},
    };
    for (const auto &[name, steps] : progs) {
        auto p = std::make_unique<TProg>(int(steps.size()), ToAnsi(name));
        for (int i = 0; i < steps.size(); ++i)
            p->SetSteps(i, uint8_t(steps[i]));
        // The list takes ownership here, so p must not be used afterwards; later changes go
        // through list.Progs(k).
        list.Add(std::move(p));
    }
    list.ProgSetHeader().Version = 3;
    // The line break inside the comment counts as two bytes: 5 + 2 + 9 gives the CommentLength of
    // 16 that the dump test expects.
    list.ProgSetHeader().SetComment(ToAnsi(QStringLiteral("Набор\r\nдля теста")));
}

QStringList entries(const QString &dir)
{
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would be
    // noticed. Sorting by name lets tests compare with a fixed list.
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

// Tests that touch files each make their own temporary folder, so they can run alone or in any
// order. In the exit codes checked here, 1 stands for a malformed .qir, a header that is not one
// of ours, or a firmware with several sets; 2 stands for wrong arguments, a file that cannot be
// opened, created or replaced, and firmware that cannot be read.
class TstQirTool : public QObject {
    Q_OBJECT
private slots:
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");
        // The second line that follows a usage error. It carries its own "qirtool: " prefix
        // because usage() adds the prefix only to the first line and the line end only to the
        // last.
        const QString see = QStringLiteral("\nqirtool: Справка: qirtool --help");
        QTest::newRow("nothing") << QStringList{} << 2 << "Не указана команда" + see;
        QTest::newRow("unknown command") << QStringList{"frob"} << 2 << "Неизвестная команда: frob" + see;
        QTest::newRow("unknown option first") << QStringList{"--frob"} << 2 << "Неизвестный параметр: --frob" + see;
        QTest::newRow("gen without file") << QStringList{"gen"} << 2 << "Неверное число файлов для команды gen" + see;
        QTest::newRow("gen with two files") << QStringList{"gen", "a.qir", "b.qir"} << 2
                                            << "Неверное число файлов для команды gen" + see;
        // An empty name is not taken as a file: it gets the same answer as a missing one.
        QTest::newRow("new with empty name") << QStringList{"new", ""} << 2
                                             << "Неверное число файлов для команды new" + see;
        QTest::newRow("-o without name") << QStringList{"gen", "a.qir", "-o"} << 2
                                         << "Параметру -o нужно имя файла" + see;
        QTest::newRow("-o twice") << QStringList{"gen", "a.qir", "-o", "x.h", "-o", "y.h"} << 2
                                  << "Параметр -o указан дважды" + see;
        // Options are known per command: gen accepts -o, check does not, and the message names the
        // option, not the file after it.
        QTest::newRow("-o where none is taken") << QStringList{"check", "-o", "x.h", "a.qir"} << 2
                                                << "Неизвестный параметр: -o" + see;
        QTest::newRow("unknown option") << QStringList{"dump", "-v", "a.qir"} << 2 << "Неизвестный параметр: -v" + see;
        QTest::newRow("help on an unknown command") << QStringList{"help", "frob"} << 2
                                                    << "Неизвестная команда: frob" + see;
        QTest::newRow("help on two commands") << QStringList{"help", "gen", "dump"} << 2
                                              << "Команде help указывается не больше одной команды" + see;
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, error);
        QTemporaryDir dir;
        // The a.qir in the rows does not exist in this folder, yet the expected errors speak of
        // the arguments, so these must be refused before a missing file is reported.
        const TRun r = run(args, dir.path());
        QCOMPARE(r.Code, code);
        QCOMPARE(r.Out, QByteArray());
        QCOMPARE(QString::fromUtf8(r.Err), "qirtool: " + error + u'\n');
        QCOMPARE(entries(dir.path()), QStringList()); // nothing written
    }

    void help()
    {
        QTemporaryDir dir;
        TRun r = run({"--help"}, dir.path());
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Err, QByteArray());
        const QString text = QString::fromUtf8(r.Out);
        QVERIFY(text.startsWith(QStringLiteral("Использование: qirtool <команда> [параметры]\n")));
        // The two leading spaces and the line end are part of the match, so a synopsis with
        // something added or cut at its end fails.
        for (const char *synopsis : {"new ФАЙЛ.qir", "gen ФАЙЛ.qir [-o ФАЙЛ.h]", "check ФАЙЛ.qir", "dump ФАЙЛ.qir"})
            QVERIFY2(text.contains(QStringLiteral("  qirtool ") + QString::fromUtf8(synopsis) + u'\n'), synopsis);

        // Help on one command goes to standard output with code 0 and leaves the other commands
        // out. This r is compared again below with the "/?" form, so keep it unchanged until then.
        r = run({"gen", "--help"}, dir.path());
        QCOMPARE(r.Code, 0);
        QVERIFY(r.Out.startsWith("  qirtool gen ФАЙЛ.qir [-o ФАЙЛ.h]\n"));
        QVERIFY(!r.Out.contains("dump"));

        // "/?", as Windows commands take it, is "--help".
        const TRun asked = run({"/?"}, dir.path());
        QCOMPARE(asked.Code, 0);
        QCOMPARE(QString::fromUtf8(asked.Out), text);
        QCOMPARE(run({"gen", "/?"}, dir.path()).Out, r.Out);

        // "help" in words says the same as the options.
        const TRun all = run({"help"}, dir.path());
        QCOMPARE(all.Code, 0);
        QCOMPARE(QString::fromUtf8(all.Out), text);
        QCOMPARE(all.Err, QByteArray());
        QVERIFY(text.contains(QStringLiteral("  qirtool help [КОМАНДА]\n")));
        QVERIFY(text.contains(QStringLiteral("  qirtool import ФАЙЛ.h [-o ФАЙЛ.qir]\n")));
        QVERIFY(text.contains(QStringLiteral("  qirtool recover {ПРОШИВКА | --port ПОРТ --board ТИП [--baud СКОРОСТЬ] "
                                             "[--dump ФАЙЛ.hex]} [-o ФАЙЛ.qir] [--at АДРЕС[,АДРЕС]]\n")));
        // What an ESP8266 board's owner does instead.
        QVERIFY(text.contains(QStringLiteral("esptool.py --port ПОРТ read_flash 0 0x100000 board.bin")));
        // Each command's help must be the same bytes through "help X" and "X --help", "help"
        // itself included. The space after the name in the last check keeps a longer name from
        // passing for a shorter one.
        for (const char *command : {"new", "gen", "check", "dump", "draw", "import", "recover", "help"}) {
            const TRun h = run({"help", command}, dir.path());
            QCOMPARE(h.Code, 0);
            QCOMPARE(h.Out, run({command, "--help"}, dir.path()).Out);
            QVERIFY(h.Out.startsWith(QByteArray("  qirtool ") + command + ' '));
        }
        QCOMPARE(entries(dir.path()), QStringList());
    }

    // import: the saved header back into the same document, to a file or to
    // standard output; an existing document is never replaced.
    void importRebuildsTheSet()
    {
        QTemporaryDir dir;
        TProgList list;
        makeDocument(list);
        QVERIFY(WriteBytes(dir.filePath("qir_prog.h"), list.GenSrcFileBytes()));

        TRun r = run({"import", "qir_prog.h", "-o", "set.qir"}, dir.path());
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out + r.Err, QByteArray());
        // The same document; the name that ended in a backslash keeps its mend.
        TProgList want;
        makeDocument(want);
        // The generator puts a "." after a trailing backslash so that the // line does not swallow
        // the next one. The reader cannot tell that dot from the name's own text, so it comes back
        // as part of the name.
        want.Progs(1)->SetHint(ToAnsi(QStringLiteral("Вторая\\.")));
        // Compared as whole files, so the date, version 3, the two-line comment and the 0x0D step
        // must all survive the trip through the header.
        QCOMPARE(FileBytes(dir.filePath("set.qir")), want.FileBytes());

        // Without -o the document itself goes to standard output. It is binary, so a newline
        // translated or added on the way would break the comparison.
        r = run({"import", "qir_prog.h"}, dir.path());
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, want.FileBytes());

        const QByteArray before = FileBytes(dir.filePath("set.qir"));
        r = run({"import", "qir_prog.h", "-o", "set.qir"}, dir.path());
        QCOMPARE(r.Code, 2);
        QCOMPARE(r.Err, msg(QStringLiteral("Файл set.qir уже существует")));
        QCOMPARE(FileBytes(dir.filePath("set.qir")), before);
    }

    void importRefuses()
    {
        QTemporaryDir dir;
        // A readable header without the created-by line is refused for its content with code 1,
        // while the missing file below gives code 2.
        QVERIFY(WriteBytes(dir.filePath("other.h"), "#pragma once\nint x;\n"));
        TRun r = run({"import", "other.h", "-o", "set.qir"}, dir.path());
        QCOMPARE(r.Code, 1);
        QCOMPARE(r.Out, QByteArray());
        QCOMPARE(r.Err, msg(QStringLiteral("Файл other.h не прочитан как заголовочный файл QIR!Prog: "
                                           "не найдена строка \"// Файл создан программой \"QIR!Prog\"\"")));
        r = run({"import", "missing.h", "-o", "set.qir"}, dir.path());
        QCOMPARE(r.Code, 2);
        QCOMPARE(r.Err, msg(QStringLiteral("Ошибка открытия файла missing.h")));
        QCOMPARE(entries(dir.path()), QStringList({"other.h"}));
    }

    // recover: a firmware's set (its addresses in a 32-bit target's literal
    // pool) to a file or standard output; two sets (listed with why, then
    // picked with --at, by one address or both); a set file and an
    // unreadable file refused.
    void recover()
    {
        using namespace firmware_files;
        QTemporaryDir dir;
        // The sets differ in their number of programs, 22 and 25, so the count alone tells later
        // which one was recovered.
        const TSetArrays a = EditedSet(SomeLengths(22, 1), 2), b = EditedSet(SomeLengths(25, 3), 4);
        TWideLayout one;
        // Offsets follows the order of Objects. Here the lengths are object 1 and the steps object
        // 2, between foreign data; in the two-set image the sets are at 0 and 1, then 3 and 4,
        // with foreign data at 2.
        one.Objects = {Foreign(16, 5), a.Lengths, a.Steps, Foreign(24, 6)};
        const TWideImage fw = MakeWideImage(one);
        TWideLayout two;
        two.Objects = {a.Lengths, a.Steps, Foreign(40, 7), b.Lengths, b.Steps};
        const TWideImage twoSets = MakeWideImage(two);
        QVERIFY(WriteBytes(dir.filePath("fw.bin"), fw.Bytes));
        QVERIFY(WriteBytes(dir.filePath("two.hex"), MakeHex(twoSets.Bytes, 0)));
        QVERIFY(WriteBytes(dir.filePath("cut.hex"), MakeHex(fw.Bytes, 0).left(30)));
        QVERIFY(WriteBytes(dir.filePath("set.qir"), "keep"));
        // Only the digits are made upper case, after which the prefix goes in front, so the "x"
        // stays small as in the tool's own text.
        const auto hex = [](quint64 v) { return QStringLiteral("0x") + QString::number(v, 16).toUpper(); };

        TRun r = run({"recover", "fw.bin", "-o", "new.qir"}, dir.path());
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out + r.Err, QByteArray());
        TProgList got;
        QVERIFY(got.LoadFromFile(dir.filePath("new.qir"), {}));
        QCOMPARE(got.Count(), 22);
        // The steps of all programs lie in one array without gaps, so program 1 starts where
        // program 0 ends. With lengths 5 and 8 its steps would be mid(5, 8).
        QCOMPARE(got.Progs(1)->StepBytes(), StepsOf(a.Steps.mid(a.Lengths[0], a.Lengths[1])));
        // The recovered document records in its comment where it came from: the file name and both
        // addresses, in the form hex() gives.
        QCOMPARE(got.ProgSetHeader().Comment(),
                 ToAnsi(QStringLiteral("Восстановлен из прошивки fw.bin (длины по адресу %1, шаги по адресу %2)")
                            .arg(hex(fw.Offsets[1]), hex(fw.Offsets[2]))));
        r = run({"recover", "fw.bin"}, dir.path());
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, FileBytes(dir.filePath("new.qir")));

        // set.qir was filled with "keep" above; recover must refuse the name and leave those bytes
        // alone.
        r = run({"recover", "fw.bin", "-o", "set.qir"}, dir.path());
        QCOMPARE(r.Code, 2);
        QCOMPARE(r.Err, msg(QStringLiteral("Файл set.qir уже существует")));
        QCOMPARE(FileBytes(dir.filePath("set.qir")), QByteArray("keep"));

        r = run({"recover", "two.hex", "-o", "two.qir"}, dir.path());
        QCOMPARE(r.Code, 1);
        QCOMPARE(r.Out, QByteArray());
        // The two-argument arg() below fills %1 and %2 at once; each later arg() then fills the
        // lowest marker left, so the program count must come before the step count.
        const QString line = QStringLiteral("  длины по адресу %1, шаги по адресу %2: программ %3, шагов %4 (в прошивке есть и "
                                            "другой набор, доказанный так же)");
        const QString listed = QStringLiteral("В файле two.hex несколько наборов программ, и прошивка не говорит, какой из них ваш:\n")
                               + line.arg(hex(twoSets.Offsets[0]), hex(twoSets.Offsets[1])).arg(22).arg(a.Steps.size()) + u'\n'
                               + line.arg(hex(twoSets.Offsets[3]), hex(twoSets.Offsets[4])).arg(25).arg(b.Steps.size());
        // Both sides are turned into QString so that a failure prints readable Cyrillic. The list
        // of sets and the advice to use --at are two separate messages.
        QCOMPARE(QString::fromUtf8(r.Err), QString::fromUtf8(msg(listed) + msg(QStringLiteral("Выберите набор параметром --at АДРЕС"))));
        QVERIFY(!QFile::exists(dir.filePath("two.qir")));
        // Both forms pick the second set. The first gives only its steps address; the second gives
        // lengths, then steps, with the steps in decimal, so hexadecimal and decimal are both
        // read.
        for (const QString &at : {hex(twoSets.Offsets[4]), hex(twoSets.Offsets[3]) + u',' + QString::number(twoSets.Offsets[4])}) {
            r = run({"recover", "--at", at, "two.hex", "-o", "two.qir"}, dir.path());
            QCOMPARE(r.Code, 0);
            QVERIFY(got.LoadFromFile(dir.filePath("two.qir"), {}));
            QCOMPARE(got.Count(), 25);
            // The file has to go before the next round, as recover would refuse to write over it.
            QVERIFY(QFile::remove(dir.filePath("two.qir")));
        }

        r = run({"recover", "cut.hex"}, dir.path());
        QCOMPARE(r.Code, 2);
        QCOMPARE(r.Err, msg(QStringLiteral("Файл cut.hex не прочитан как прошивка: строка 2: запись Intel HEX обрезана или "
                                           "длиннее своего счетчика байтов")));
        // A valid program set saved under a firmware's extension. The message shows that the
        // content decides, not the name. makeDocument clears got first, so the recovered set
        // leaves nothing behind.
        makeDocument(got);
        got.SaveToFile(dir.filePath("doc.hex"));
        r = run({"recover", "doc.hex"}, dir.path());
        QCOMPARE(r.Code, 2);
        QCOMPARE(r.Err, msg(QStringLiteral("Файл doc.hex не прочитан как прошивка: это файл набора программ QIR, а не прошивка")));
        // In turn: not a number, a comma with no second address, and one address more than the
        // pair allowed. The message repeats the argument as given.
        for (const char *bad : {"nowhere", "0x10,", "1,2,3"}) {
            r = run({"recover", "fw.bin", "--at", bad}, dir.path());
            QCOMPARE(r.Code, 2);
            QCOMPARE(r.Err, msg(QStringLiteral("Неверный адрес: ") + QLatin1String(bad)) + msg(QStringLiteral("Справка: qirtool --help")));
        }
        r = run({"recover", "fw.bin", "--at"}, dir.path());
        QCOMPARE(r.Code, 2);
        r = run({"recover", "missing.elf"}, dir.path());
        QCOMPARE(r.Code, 2);
        QCOMPARE(r.Err, msg(QStringLiteral("Ошибка открытия файла missing.elf")));
    }

    // Start-up speed rests on this: qirtool needs Qt Core and nothing of
    // the picture side (only qirtool-draw does).
    void loadsNoGuiLibrary()
    {
#ifndef Q_OS_LINUX
        // QSKIP leaves the test at once, so on other systems readelf is never started.
        QSKIP("reads the ELF dynamic section; scripts/win/package.sh checks the Windows program's imports");
#endif
        QProcess p;
        p.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(QIRTOOL_PATH)});
        QVERIFY2(p.waitForFinished(30000) && p.exitCode() == 0, "readelf -d failed (binutils)");
        QStringList needed;
        // Takes the name between the brackets: "(NEEDED) Shared library: [libQt6Core.so.6]" gives
        // "libQt6Core.so.6". These entries are the program's direct dependencies; what the
        // libraries load in turn is not listed.
        static const QRegularExpression re(QStringLiteral("\\(NEEDED\\)\\s+Shared library: \\[([^]]+)\\]"));
        for (auto it = re.globalMatch(QString::fromLatin1(p.readAllStandardOutput())); it.hasNext();)
            needed << it.next().captured(1);
        // Finding Qt Core also proves that the output was parsed. With an empty list the loop
        // below would pass without checking anything.
        QVERIFY2(needed.contains(QStringLiteral("libQt6Core.so.6")), qPrintable(needed.join(u' ')));
        for (const QString &lib : needed)
            QVERIFY2(!lib.contains(QStringLiteral("Gui")) && !lib.startsWith(QStringLiteral("libGL"))
                         && !lib.startsWith(QStringLiteral("libuemf")),
                     qPrintable(lib));
    }

    void newWritesNewDocument()
    {
        QTemporaryDir dir;
        const QString name = QStringLiteral("набор 1.qir"); // spaces and Cyrillic pass as one name
        // The tool takes today's date in its own process, and midnight may pass during the run. So
        // the date is read on both sides of it and either one is accepted.
        const QDate before = QDate::currentDate();
        const TRun r = run({"new", name}, dir.path());
        const QDate after = QDate::currentDate();
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out + r.Err, QByteArray());

        const QByteArray data = FileBytes(dir.filePath(name));
        // 256 bytes of header, 33 bytes around the program's steps and 8 steps: 256 + 33 + 8 =
        // 297.
        QCOMPARE(data.size(), 297);
        TProgList read;
        QVERIFY(read.LoadFromFile(dir.filePath(name), {}));
        const TProgSetHeader &h = read.ProgSetHeader();
        const QDate date(h.Year(), h.Month, h.Day);
        QVERIFY(date == before || date == after);
        TProgList expected;
        expected.NewDocument(date);
        // The header in the file closes with 0x0D. This one is compared straight from memory
        // without having been saved, so the mark is set by hand.
        expected.ProgSetHeader().EndMark = 0x0D;
        // The header is compared as raw memory, which relies on TProgSetHeader having exactly the
        // 256-byte layout of the file.
        QCOMPARE(data.left(256), QByteArray(reinterpret_cast<const char *>(&expected.ProgSetHeader()), 256));
        QCOMPARE(read.Count(), 1);
        QCOMPARE(FromAnsi(read.Progs(0)->Hint()), QStringLiteral("Программа 1"));
        QCOMPARE(read.Progs(0)->StepBytes(), std::vector<uint8_t>(8, 0));
    }

    void newKeepsExistingFile()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("mine.qir");
        // The content is not a document at all, so the refusal rests on the name being taken,
        // whatever the file holds.
        QVERIFY(WriteBytes(name, "my work"));
        const TRun r = run({"new", name}, dir.path());
        QCOMPARE(r.Code, 2);
        QCOMPARE(r.Err, msg(QStringLiteral("Файл %1 уже существует").arg(shown(name))));
        QCOMPARE(FileBytes(name), QByteArray("my work"));
    }

    void newCannotCreate()
    {
        QTemporaryDir dir;
        // Neither "no" nor "folder" exists: the tool reports the failure and does not create the
        // missing folders.
        const QString name = dir.filePath("no/folder/x.qir");
        const TRun r = run({"new", name}, dir.path());
        QCOMPARE(r.Code, 2);
        QCOMPARE(r.Err, msg(QStringLiteral("Ошибка создания файла ") + shown(name)));
    }

    // The bytes "Сохранить код" writes right after a generation.
    void genWritesTheSavedHeader()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath("set.qir");
        TProgList list;
        makeDocument(list);
        list.SaveToFile(in);
        QStringList items;
        list.GenSrc(items);
        const QByteArray expected = HeaderFileBytes(items);
        // These two checks are on the expected bytes themselves, so the comparisons below cannot
        // pass on an empty or cut header. They also pin the ANSI names, the CRLF line ends and the
        // 0x0D step written like any other.
        QVERIFY(expected.contains(ToAnsi(QStringLiteral("  0x80,0x88,0x08,0x0D,  // Первая\r\n"))));
        QVERIFY(expected.endsWith("#endif // _QIR_PROG_H_\r\n"));

        TRun r = run({"gen", in}, dir.path());
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Err, QByteArray());
        QCOMPARE(r.Out, expected);

        const QString out = dir.filePath("qir_prog.h");
        // Far longer than the new header, so an old tail left behind would show. Unlike new,
        // import and recover, gen does replace an existing output file.
        QVERIFY(WriteBytes(out, QByteArray(100000, 'o'))); // replaced whole
        r = run({"gen", "-o", out, in}, dir.path());
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out + r.Err, QByteArray());
        QCOMPARE(FileBytes(out), expected);
        // Just the input and the output: no temporary file from the replacement may stay in the
        // folder.
        QCOMPARE(entries(dir.path()), QStringList({"qir_prog.h", "set.qir"}));

        // "--" ends the options: a file may begin with a dash.
        QVERIFY(QFile::copy(in, dir.filePath("-x.qir")));
        r = run({"gen", "--", "-x.qir"}, dir.path());
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, expected);
    }

    void genFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");
        // %in and %out stand for the paths, which are known only once the test has made its
        // folder.
        QTest::newRow("malformed input") << "malformed" << 1 << "Ошибка 1 формата файла %in";
        QTest::newRow("missing input") << "missing" << 2 << "Ошибка открытия файла %in";
        QTest::newRow("output folder missing") << "nofolder" << 2 << "Ошибка создания файла %out";
        QTest::newRow("output is the input") << "same" << 2 << "Файл %out указан и для чтения, и для записи";
#ifdef Q_OS_LINUX
        // Linux's always-full device; Windows has none.
        QTest::newRow("standard output full") << "full" << 2 << "Ошибка записи в стандартный вывод";
#endif
    }
    void genFailures()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QString in = dir.filePath("set.qir");
        TProgList list;
        makeDocument(list);
        list.SaveToFile(in);
        const QString old = dir.filePath("old.h");
        QVERIFY(WriteBytes(old, "old header"));
        // By default the output is an existing header, so that a failed run can be seen to leave
        // it whole. The branches below change only what their case needs.
        QString out = old;
        QString stdoutFile;
        if (kind == "malformed") {
            in = dir.filePath("bad.qir");
            QVERIFY(WriteBytes(in, QByteArray(300, 'q')));
        } else if (kind == "missing") {
            in = dir.filePath("none.qir");
        } else if (kind == "nofolder") {
            out = dir.filePath("none/x.h");
        } else if (kind == "same") {
            // Writing the header here would destroy the document it is made from, so the tool has
            // to refuse before it opens the output.
            out = in;
        } else if (kind == "full") {
            // An empty name drops -o from the arguments below, which sends the header to standard
            // output.
            out.clear();
            stdoutFile = QStringLiteral("/dev/full"); // a plain redirection, as a shell makes it
        }
        // Read after the branches have settled which file is the input and before the run, to show
        // at the end that the run did not change it.
        const QByteArray inBytes = FileBytes(in);
        QStringList args{"gen", in};
        if (!out.isEmpty())
            args << "-o" << out;
        const TRun r = run(args, dir.path(), stdoutFile);
        QCOMPARE(r.Code, code);
        QCOMPARE(r.Out, QByteArray());
        QCOMPARE(r.Err, msg(QString(error).replace("%in", shown(in)).replace("%out", shown(out))));
        QCOMPARE(FileBytes(old), QByteArray("old header"));
        QCOMPARE(FileBytes(in), inBytes);
    }

    void check_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");
        TProgList list;
        makeDocument(list);
        QTemporaryDir dir;
        list.SaveToFile(dir.filePath("x"));
        const QByteArray good = FileBytes(dir.filePath("x"));
        QTest::newRow("accepted") << good << 0 << QString();
        // One byte short of the 256-byte header gives error 1. The two rows after it keep the
        // header whole and damage the last program block, which gives error 2: once with a wrong
        // closing byte, once with the last two bytes gone.
        QTest::newRow("255 bytes") << good.left(255) << 1 << "Ошибка 1 формата файла %1";
        QTest::newRow("block end") << good.chopped(1) + 'x' << 1 << "Ошибка 2 формата файла %1";
        QTest::newRow("cut short") << good.chopped(2) << 1 << "Ошибка 2 формата файла %1";
        QTest::newRow("cannot open") << QByteArray() << 2 << "Ошибка открытия файла %1";
    }
    void check()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, code);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString name = dir.filePath("in.qir");
        // Code 2 is also the sign that the file must not exist. A new row that expects code 2 for
        // another reason would need a column of its own.
        if (code != 2)
            QVERIFY(WriteBytes(name, data));
        const TRun r = run({"check", name}, dir.path());
        QCOMPARE(r.Code, code);
        QCOMPARE(r.Out, QByteArray());
        QCOMPARE(r.Err, error.isEmpty() ? QByteArray() : msg(error.arg(shown(name))));
    }

    // Names with spaces, tabs or backslashes at their ends, dumped and read
    // back through the clipboard's text reader, are the names of the file.
    void dumpReadsBack_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("leading space") << QByteArray(" \xCE\xE3\xED\xE8");
        QTest::newRow("trailing spaces") << QByteArray("Run  ");
        QTest::newRow("spaces at both ends") << QByteArray("  a b  ");
        QTest::newRow("only spaces") << QByteArray("   ");
        QTest::newRow("tab at the end") << QByteArray("x\t");
        QTest::newRow("no-break space at the start") << QByteArray("\xA0y");
        QTest::newRow("backslash at the end") << QByteArray("C:\\");
        QTest::newRow("empty") << QByteArray();
        // The longest name a block can hold: the name starts at byte 4 and the steps at byte 32,
        // which leaves 28 bytes.
        QTest::newRow("28 bytes, spaces inside") << QByteArray("a                          b");
    }
    void dumpReadsBack()
    {
        QFETCH(QByteArray, name);
        QTemporaryDir dir;
        const QString file = dir.filePath("set.qir");
        TProgList list;
        makeDocument(list);
        list.Progs(1)->SetHint(name);
        list.SaveToFile(file);
        const TRun r = run({"dump", file}, dir.path());
        QCOMPARE(r.Code, 0);
        // Skips the first ten lines, which are nine header fields and an empty line, so the text
        // starts at "Program 0:". A field added to the dump's header would move this number, here
        // and in dump().
        const QString programs = QString::fromUtf8(r.Out).section(u'\n', 10);
        const TClipRead pasted = ClipFromText(programs);
        QVERIFY2(pasted.Clip, qPrintable(pasted.Error));
        QCOMPARE(pasted.Clip->Progs.size(), size_t(2));
        QCOMPARE(pasted.Clip->Progs[1].Hint, name);
        // The whole clip is compared, so a name read wrongly that also disturbed its neighbour or
        // the steps would be caught.
        QVERIFY(*pasted.Clip == ProgsClip(list, 0, list.Count()));
    }

    void version()
    {
        QTemporaryDir dir;
        const TRun r = run({"--version"}, dir.path());
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Err, QByteArray());
        QCOMPARE(r.Out, QByteArray("qirtool (QIR!Prog) " QIR_VERSION "\n"));
        // An argument after --version is an error and the version is not printed, so a mistyped
        // command does not look like a success.
        const TRun extra = run({"--version", "x"}, dir.path());
        QCOMPARE(extra.Code, 2);
        QCOMPARE(extra.Out, QByteArray());
        QCOMPARE(QString::fromUtf8(extra.Err), QStringLiteral("qirtool: Неизвестный параметр: x\nqirtool: Справка: qirtool --help\n"));
        QVERIFY(run({"--help"}, dir.path()).Out.contains("Версия: qirtool --version\n"));
    }

    void dump()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("set.qir");
        TProgList list;
        makeDocument(list);
        list.SaveToFile(name);
        TRun r = run({"dump", name}, dir.path());
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Err, QByteArray());
        // In a step's high half, bits 7 to 4 switch columns one to four on; the matching bits 3 to
        // 0 choose "<=" when set and "=>" when clear. 0x88 has bits 7 and 3, so column one is
        // "<="; 0x08 has the direction bit alone, so all stay "==". In text a backslash is doubled
        // and a line break shows as \x0D\x0A, which keeps each field on one line.
        QCOMPARE(QString::fromUtf8(r.Out), QStringLiteral(
            "Signature: !QIR\n"
            "Version: 3\n"
            "Reserved1: 00\n"
            "Date: 07.03.2024\n"
            "ProgCount: 2\n"
            "Reserved2: 41 41 41 41 41 41 41 41 41 41 41\n"
            "CommentLength: 16\n"
            "Comment: Набор\\x0D\\x0Aдля теста\n"
            "EndMark: 0D\n"
            "\n"
            "Program 0: Первая\n"
            "StepCount: 4\n"
            "  80  => == == ==\n"
            "  88  <= == == ==\n"
            "  08  == == == ==\n"
            "  0D  == == == ==\n"
            "\n"
            "Program 1: Вторая\\\\\n"
            "StepCount: 3\n"
            "  11  == == == <=\n"
            "  F0  => => => =>\n"
            "  FF  <= <= <= <=\n"));

        // The listing's programs, copied out of it, paste as they are.
        const QString programs = QString::fromUtf8(r.Out).section(u'\n', 10);
        const TClipRead pasted = ClipFromText(programs);
        QVERIFY2(pasted.Clip, qPrintable(pasted.Error));
        QVERIFY(*pasted.Clip == ProgsClip(list, 0, list.Count()));

        // One changed step is one changed line, which is what a diff shows.
        list.Progs(0)->SetSteps(1, 0x40);
        list.SaveToFile(name);
        const TRun changed = run({"dump", name}, dir.path());
        const QList<QByteArray> a = r.Out.split('\n');
        const QList<QByteArray> b = changed.Out.split('\n');
        // Must come before the loop, which uses one index for both lists.
        QCOMPARE(a.size(), b.size());
        QList<QByteArray> differ;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i] != b[i])
                differ << b[i];
        }
        // 0x40 sets bit 6 only: column two is on and its direction bit is clear, so it shows "=>".
        // The line replaces the one for 0x88.
        QCOMPARE(differ, QList<QByteArray>{"  40  == => == =="});

        // Long enough for a header but without its signature: refused with code 1, and no part of
        // a listing is printed first.
        QVERIFY(WriteBytes(name, QByteArray(256, '\0')));
        r = run({"dump", name}, dir.path());
        QCOMPARE(r.Code, 1);
        QCOMPARE(r.Out, QByteArray());
        QCOMPARE(r.Err, msg(QStringLiteral("Ошибка 1 формата файла ") + shown(name)));
    }
};

// Runs the tests under a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TstQirTool)
#include "tst_qirtool.moc"
