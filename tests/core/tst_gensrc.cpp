// SPDX-License-Identifier: GPL-2.0-or-later
// The header generator: both worked examples to the character, its edge
// cases, and the hostile names and templates it must survive.

#include "Ansi.h"
#include "Errors.h"
#include "Progs.h"
#include "TestSets.h"

#include <QtTest>

namespace {

// The pane's view of the generated entries: one line per line break.
QStringList paneLines(const QStringList &items)
{
    // The break inside the version entry becomes a separate empty line here, so the 30 entries of
    // a new document turn into 31 lines. Indexes into this result and into the raw entries
    // therefore differ by one after the version line.
    QStringList lines = FromAnsi(HeaderFileBytes(items)).split(QStringLiteral("\r\n"));
    lines.removeLast(); // the text ends with a line break
    return lines;
}

QStringList generate(const TProgList &list)
{
    QStringList items;
    list.GenSrc(items);
    return paneLines(items);
}

// Other tests address this text by position: 13 is the comment, 14 the version, 17 MAX_PROG and 27
// the first program's steps. Adding or removing a line here means adjusting those numbers.
const QStringList Example1 = {
    "#ifndef _QIR_PROG_H_",
    "#define _QIR_PROG_H_",
    "",
    "#ifdef __AVR__",
    " #include <avr/io.h>",
    " #include <avr/pgmspace.h>",
    "#elif defined(ESP8266)",
    " #include <pgmspace.h>",
    "#else",
    " #define PROGMEM",
    "#endif",
    "",
    "// Файл создан программой \"QIR!Prog\"",
    "// Новый набор программ для прибора QIR (макс. длина комментария - 232 символа).",
    "// Версия: 0; 09.06.2019",
    "",
    "// Макс./мин. номера (индексы) программ",
    "#define MAX_PROG 0",
    "#define MIN_PROG 0",
    "",
    "const unsigned char progLength[1] PROGMEM = // Длины программ",
    "{",
    "  8",
    "};",
    "",
    "const unsigned char progSteps[8] PROGMEM = // Шаги программ",
    "{",
    "  0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00  // Программа 1",
    "};",
    "",
    "#endif // _QIR_PROG_H_",
};

} // namespace

// Works on two views of the same output: the entries as GenSrc leaves them, where their count or
// an early stop matters, and the lines read back from the encoded bytes, where the wording
// matters. Each test builds its own list with a fixed date, so the version line can be compared
// literally.
class TstGenSrc : public QObject {
    Q_OBJECT
private slots:
    void newDocumentExample()
    {
        TProgList list;
        list.NewDocument(QDate(2019, 6, 9));
        // The old entry must be gone afterwards: were the lines appended to it, the size below
        // would be 31.
        QStringList items{"stale"};
        list.GenSrc(items);
        QCOMPARE(items.size(), 30); // the version entry carries its own line break
        QCOMPARE(items.at(14), QStringLiteral("// Версия: 0; 09.06.2019\r\n"));
        QCOMPARE(paneLines(items), Example1);
        // Generating twice gives the same text.
        QCOMPARE(generate(list), Example1);
    }

    void twoProgramExample()
    {
        TProgList list;
        list.NewDocument(QDate(2019, 6, 9));
        SetProgs(list, {{"Программа 1", {0x80, 0xC8, 0x00}}, {"Программа 2", {0x0F, 0xFF}}});
        QStringList expected = Example1;
        // MAX_PROG is the highest index, not the count, so two programs give 1.
        expected[17] = "#define MAX_PROG 1";
        const QStringList tail = {
            "const unsigned char progLength[2] PROGMEM = // Длины программ",
            "{",
            "  3,2",
            "};",
            "",
            "const unsigned char progSteps[5] PROGMEM = // Шаги программ",
            "{",
            "  0x80,0xC8,0x00,  // Программа 1",
            "  0x0F,0xFF  // Программа 2",
            "};",
        };
        // Keeps the 20 lines before the lengths array and the last two lines of the example, which
        // with the ten new ones makes 32.
        expected = expected.mid(0, 20) + tail + Example1.mid(29);
        QCOMPARE(expected.size(), 32);
        QCOMPARE(generate(list), expected);
    }

    void savedBytes()
    {
        TProgList list;
        list.NewDocument(QDate(2019, 6, 9));
        QStringList items;
        list.GenSrc(items);
        const QByteArray bytes = HeaderFileBytes(items);
        QVERIFY(bytes.endsWith("#endif // _QIR_PROG_H_\r\n"));
        // The empty line after the date comes from the version entry's own break, which must also
        // be saved as CR LF.
        QVERIFY(bytes.contains("2019\r\n\r\n//"));
        // Between two CR LF breaks a CR separates the LFs, so two adjacent LFs would mean an empty
        // line was written with a bare LF.
        QVERIFY(!bytes.contains("\n\n"));
        // Windows-1251, one byte per letter: "Шаги" is D8 E0 E3 E8.
        QVERIFY(bytes.contains("\xD8\xE0\xE3\xE8"));
    }

    void maximalSet()
    {
        TProgList list;
        list.NewDocument(QDate(2026, 12, 15));
        list.Clear();
        for (int k = 0; k < 99; ++k)
            list.Add(std::make_unique<TProg>(99, ToAnsi(QString(28, QChar(0x0416)))));
        const QStringList lines = generate(list);
        // The example has 30 lines besides its one program row, and 99 rows are added to them.
        QCOMPARE(lines.size(), 129);
        QVERIFY(lines.contains("#define MAX_PROG 98"));
        QVERIFY(lines.contains("const unsigned char progLength[99] PROGMEM = // Длины программ"));
        QVERIFY(lines.contains("const unsigned char progSteps[9801] PROGMEM = // Шаги программ"));
        // Indent 2, then 99 steps of four characters with a comma after each, 495, then 5 for the
        // comment mark with its spaces and 28 for the name: 530. The last step has its comma too,
        // because more programs follow.
        QCOMPARE(lines.at(27).size(), 530);
    }

    void edgeCases()
    {
        TProgList list;
        // A year below 1000 shows that the date is padded to four digits.
        list.NewDocument(QDate(987, 3, 1));
        SetProgs(list, {{"", {0x0A, 0xFF}}, {"Без шагов", {}}, {"Последняя", {0x01}}});
        const QStringList lines = generate(list);
        QVERIFY(lines.contains("// Версия: 0; 01.03.0987"));
        QVERIFY(lines.contains("  0x0A,0xFF,  // ")); // empty name keeps the trailing space
        QVERIFY(lines.contains("    // Без шагов")); // no lone "," (see programsWithoutSteps)
        QVERIFY(lines.contains("  0x01  // Последняя"));
        // The program without steps still has its 0 here, so positions in the lengths array match
        // the program indexes.
        QVERIFY(lines.contains("  2,0,1"));
    }

    // Programs without steps (only a file holds them) contribute no ",", so
    // the steps array stays a valid initializer wherever they stand.
    void programsWithoutSteps_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QString>("initializer");
        QTest::newRow("first") << QList<int>{0, 2, 1} << "0x01,0x02,0x03";
        QTest::newRow("middle") << QList<int>{1, 0, 0, 2} << "0x01,0x02,0x03";
        // The comma after 0x02 stays because another program follows, even though it adds nothing.
        // C accepts a trailing comma in an initializer.
        QTest::newRow("last") << QList<int>{2, 0} << "0x01,0x02,";
        QTest::newRow("all") << QList<int>{0, 0} << "";
    }
    void programsWithoutSteps()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QString, initializer);
        TProgList list;
        list.NewDocument(QDate(2019, 6, 9));
        list.Clear();
        // The counter runs on across the programs, so the joined values show both a lost step and
        // a wrong order.
        uint8_t step = 0;
        for (int n : counts) {
            auto p = std::make_unique<TProg>(n, QByteArray("p"));
            for (int i = 0; i < n; ++i)
                p->SetSteps(i, ++step);
            list.Add(std::move(p));
        }
        const QStringList lines = generate(list);
        // The lengths array opens with the same line earlier, so the search runs from the end to
        // reach the steps array.
        const qsizetype open = lines.lastIndexOf("{");
        QString code;
        // Expects one row per program, with or without steps; the check after the loop finds the
        // closing brace right behind them.
        for (qsizetype i = open + 1; i < open + 1 + counts.size(); ++i) {
            QVERIFY(lines.at(i).endsWith("  // p"));
            // Six characters are the two spaces, the slashes, a space and the p; trimming then
            // removes the indent and leaves just the steps with their commas.
            code += lines.at(i).chopped(6).trimmed();
        }
        QCOMPARE(lines.at(open + 1 + counts.size()), QStringLiteral("};"));
        QCOMPARE(code, initializer);
    }

    void emptySetAndLists()
    {
        TProgList list;
        list.NewDocument(QDate(2019, 6, 9));
        list.Clear();
        list.SetSrcFileHeader({});
        list.SetSrcFileFooter({});
        const QStringList lines = generate(list);
        QCOMPARE(lines.first(), QStringLiteral("// Файл создан программой \"QIR!Prog\""));
        // With no programs the highest index is the count 0 minus one.
        QVERIFY(lines.contains("#define MAX_PROG -1"));
        QVERIFY(lines.contains("const unsigned char progLength[0] PROGMEM = // Длины программ"));
        // The lengths array keeps an indented but empty row, whereas the steps array below has no
        // row between its braces.
        QVERIFY(lines.contains("  "));
        QCOMPARE(lines.mid(lines.size() - 3),
                 QStringList({"const unsigned char progSteps[0] PROGMEM = // Шаги программ", "{", "};"}));
    }

    void longCommentUses232()
    {
        TProgList list;
        list.NewDocument(QDate(2019, 6, 9));
        list.ProgSetHeader().SetComment(QByteArray(232, 'c'));
        // Set after the comment, so the stated length is larger than the 232 characters that may
        // be printed.
        list.ProgSetHeader().CommentLength = 250; // as read from a file
        const QStringList lines = generate(list);
        QCOMPARE(lines.at(13), QStringLiteral("// ") + QString(232, u'c'));
    }

    void userTextIsNotFormatted()
    {
        TProgList list;
        list.NewDocument(QDate(2019, 6, 9));
        // If this text went through Format as part of a template, its %s and %d would ask for
        // arguments; it must come out unchanged.
        list.ProgSetHeader().SetComment("100% %s %d");
        list.Progs(0)->SetHint("50%n");
        const QStringList lines = generate(list);
        QCOMPARE(lines.at(13), QStringLiteral("// 100% %s %d"));
        QVERIFY(lines.at(27).endsWith("  // 50%n"));
    }

    // Names and comments that would break the header under C's rules.
    void hostileText_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ordinary") << QByteArray("Prog 1") << "Prog 1";
        // In C a backslash at the end of a line joins the next line to it, so the comment would
        // swallow the following row of steps. The added dot keeps the backslash from being last.
        QTest::newRow("backslash") << QByteArray("dir\\") << "dir\\.";
        // Some compilers also join lines when blanks follow the backslash, so the dot goes after
        // the blanks.
        QTest::newRow("backslash space") << QByteArray("dir\\  ") << "dir\\  .";
        // The name holds two question marks and a slash, the trigraph for a backslash, which joins
        // lines in the same way.
        QTest::newRow("trigraph") << QByteArray("what?\?/") << "what?\?/.";
        QTest::newRow("backslash inside") << QByteArray("a\\b") << "a\\b";
        QTest::newRow("lf") << QByteArray("a\nb") << "a b";
        // Each control character becomes one space, so CR LF leaves two.
        QTest::newRow("cr lf") << QByteArray("a\r\nb") << "a  b";
        QTest::newRow("nul") << QByteArray("a\0b", 3) << "a b";
        QTest::newRow("tab kept") << QByteArray("a\tb") << "a\tb";
    }
    void hostileText()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        TProgList list;
        list.NewDocument(QDate(2019, 6, 9));
        list.Progs(0)->SetHint(name);
        const QStringList lines = generate(list);
        // An unchanged line count proves that the name brought no line break into the file.
        QCOMPARE(lines.size(), Example1.size());
        QCOMPARE(lines.at(27), QStringLiteral("  0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00  // ") + shown);
    }

    void multiLineComment()
    {
        TProgList list;
        list.NewDocument(QDate(2019, 6, 9));
        // The mend applies to each line of the comment: the second ends in a backslash and gets
        // its dot, though more text follows it.
        list.ProgSetHeader().SetComment("first\r\nsecond\\\r\n\r\nlast");
        const QStringList lines = generate(list);
        QCOMPARE(lines.mid(13, 5),
                 QStringList({"// first", "// second\\.", "// ", "// last", "// Версия: 0; 09.06.2019"}));
    }

    // The pane's text as a file: every kind of line break as CR LF, the
    // letters composed, "?" for what the code page lacks; nothing added.
    void sourceTextBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("no break at the end") << "a\nb" << QByteArray("a\r\nb");
        QTest::newRow("break at the end") << "a\n" << QByteArray("a\r\n");
        QTest::newRow("CR LF stays") << "a\r\n\r\nb" << QByteArray("a\r\n\r\nb");
        QTest::newRow("lone CR") << "a\rb" << QByteArray("a\r\nb");
        // In this order the two characters are not a pair, so each ends a line and an empty one
        // appears between them.
        QTest::newRow("LF CR is two") << "a\n\rb" << QByteArray("a\r\n\r\nb");
        // The letter and its combining breve become the single byte E9, the Chinese character has
        // no place in the code page and becomes a question mark, and the no-break space stays as
        // A0.
        QTest::newRow("composed, substituted")
            << QStringLiteral("\u0438\u0306 \u4E2D \u00A0") << QByteArray("\xE9 ? \xA0");
    }
    void sourceTextBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(SourceTextBytes(text), bytes);
    }

    void badTemplates()
    {
        TProgList list;
        list.NewDocument(QDate(2019, 6, 9));
        list.SetSrcFilePrgStpDecl("const char s[%s] =");
        QStringList items{"stale"};
        try {
            list.GenSrc(items);
            QFAIL("no error raised");
        } catch (const EConvertError &e) {
            // The message quotes the first 31 characters of the joined template.
            QCOMPARE(e.message(), QStringLiteral("Format 'const char s[%s] = // Шаги прог' invalid or incompatible with argument"));
        }
        // The lines before the failing step stay.
        QCOMPARE(items.size(), 24);
        // The 25 lines before the steps declaration are 24 entries here, because the version entry
        // holds two of them; the last is the empty separator.
        QCOMPARE(items.last(), QString());

        // Two placeholders meet a single count, so generation now stops earlier, at the lengths
        // declaration. The 19 entries also show that the previous 24 were dropped first.
        list.SetSrcFilePrgLenDecl("int a[%d][%d] =");
        QVERIFY_THROWS_EXCEPTION(EConvertError, list.GenSrc(items));
        QCOMPARE(items.size(), 19);

        list.SetSrcFilePrgLenDecl("no placeholder");
        // The new document has eight steps, so %d%% gives 8%. A declaration without any
        // placeholder is accepted and simply omits the count.
        list.SetSrcFilePrgStpDecl("%d%%");
        list.GenSrc(items);
        QVERIFY(items.contains("no placeholder // Длины программ"));
        QVERIFY(items.contains("8% // Шаги программ"));
    }
};

QTEST_GUILESS_MAIN(TstGenSrc)
#include "tst_gensrc.moc"
