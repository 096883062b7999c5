// SPDX-License-Identifier: GPL-2.0-or-later
// The program set, its settings and the document header.

#include "Ansi.h"
#include "Errors.h"
#include "Progs.h"
#include "TestSets.h"

#include <QtTest>

// Checks the program list, its export settings, the 256-byte document header and the code page
// conversion by comparing results with fixed values. Each test slot builds its own list or header,
// so no state passes between slots and their order does not matter. A slot ending in _data fills a
// table, and Qt Test runs the slot of the same base name once per row, where QFETCH reads the
// columns by name. This helper makes the named programs that the list tests hand over by
// unique_ptr.
static std::unique_ptr<TProg> prog(const char *name, int steps = 1)
{
    return std::make_unique<TProg>(steps, QByteArray(name));
}

class TstProgList : public QObject {
    Q_OBJECT
private slots:
    void newSet()
    {
        TProgList list;
        QCOMPARE(list.Count(), 1);
        QCOMPARE(list.Progs(0)->StepCount(), 8);
        QCOMPARE(list.Progs(0)->StepBytes(), std::vector<uint8_t>(8, 0));
        QCOMPARE(FromAnsi(list.Progs(0)->Hint()), QStringLiteral("Программа 1"));
        // Nine letters, a space and a digit make 11 bytes; UTF-8 would need 20, so a wrong
        // encoding shows up here.
        QCOMPARE(list.Progs(0)->Hint().size(), 11); // one byte per letter in the code page
        QVERIFY(list.FileName().isEmpty());
        QCOMPARE(list.PointsPerMm(), 24);
        QCOMPARE(list.SrcFileHeader().size(), 12);
        QCOMPARE(list.SrcFileHeader().first(), QStringLiteral("#ifndef _QIR_PROG_H_"));
        QCOMPARE(list.SrcFileHeader().at(4), QStringLiteral(" #include <avr/io.h>"));
        QCOMPARE(list.SrcFileHeader().last(), QString());
        QCOMPARE(list.SrcFileFooter(), QStringList({QString(), QStringLiteral("#endif // _QIR_PROG_H_")}));
        // The %d is compared literally: the setting holds the template, not a finished
        // declaration.
        QCOMPARE(list.SrcFilePrgLenDecl(), QStringLiteral("const unsigned char progLength[%d] PROGMEM ="));
        QCOMPARE(list.SrcFilePrgStpDecl(), QStringLiteral("const unsigned char progSteps[%d] PROGMEM ="));
    }

    void listOperations()
    {
        TProgList list;
        // A new list already holds one program; without clearing it, the first Add would return 1
        // and every index below would shift.
        list.Clear();
        QCOMPARE(list.Count(), 0);
        QCOMPARE(list.Add(prog("a")), 0);
        QCOMPARE(list.Add(prog("b")), 1);
        list.Insert(2, prog("c")); // at Count appends
        list.Insert(0, prog("z")); // at 0 goes first
        QCOMPARE(Names(list), QStringList({"z", "a", "b", "c"}));
        list.Exchange(0, 3);
        QCOMPARE(Names(list), QStringList({"c", "a", "b", "z"}));
        list.Delete(1);
        QCOMPARE(Names(list), QStringList({"c", "b", "z"}));
        // Replaces in place: the count stays 3 and the neighbours keep their indexes.
        list.SetProg(2, prog("y"));
        QCOMPARE(Names(list), QStringList({"c", "b", "y"}));
    }

    // The op numbers must match the switch in indexErrors(). The list there holds two programs, so
    // 2 is the first bad index, except for Insert, which accepts Count and first fails at 3.
    void indexErrors_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("index");
        QTest::newRow("Progs -1") << 0 << -1;
        QTest::newRow("Progs Count") << 0 << 2;
        QTest::newRow("Insert Count+1") << 1 << 3;
        QTest::newRow("Insert -1") << 1 << -1;
        QTest::newRow("Delete Count") << 2 << 2;
        QTest::newRow("Exchange Count") << 3 << 2;
        QTest::newRow("SetProg Count") << 4 << 2;
    }
    void indexErrors()
    {
        QFETCH(int, op);
        QFETCH(int, index);
        TProgList list;
        // Joins the initial program, giving the Count of 2 that the rows rely on.
        list.Add(prog("b"));
        try {
            switch (op) {
            case 0: list.Progs(index); break;
            case 1: list.Insert(index, prog("x")); break;
            case 2: list.Delete(index); break;
            // The first index is valid, so the message has to name the second one.
            case 3: list.Exchange(0, index); break;
            default: list.SetProg(index, prog("x")); break;
            }
            // Reached only when the call above did not throw; QFAIL records the failure and leaves
            // the slot.
            QFAIL("no error raised");
        } catch (const EListError &e) {
            QCOMPARE(e.message(), QStringLiteral("List index out of bounds (%1)").arg(index));
        }
        // A refused call must leave the list as it was, with the same count and the same second
        // program.
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.Progs(1)->Hint(), QByteArray("b"));
    }

    void settingsAreCopies()
    {
        TProgList list;
        QStringList lines{"a", "b"};
        list.SetSrcFileHeader(lines);
        lines << "c";
        QCOMPARE(list.SrcFileHeader(), QStringList({"a", "b"}));
    }

    void clearKeepsSettings()
    {
        TProgList list;
        list.SetSrcFileHeader({"h"});
        list.SetSrcFilePrgLenDecl("len %d");
        // The list held one program before this call too, so a Count of 1 afterwards shows that
        // the set is replaced, not added to.
        list.NewDocument(QDate(2020, 1, 2));
        QCOMPARE(list.SrcFileHeader(), QStringList({"h"}));
        QCOMPARE(list.SrcFilePrgLenDecl(), QStringLiteral("len %d"));
        QCOMPARE(list.Count(), 1);
        QCOMPARE(FromAnsi(list.Progs(0)->Hint()), QStringLiteral("Программа 1"));
    }

    void newDocumentHeader()
    {
        TProgList list;
        list.NewDocument(QDate(2019, 6, 9));
        const auto &h = list.ProgSetHeader();
        // Reading raw bytes pins the layout itself: a reordered field or added padding would fail
        // here even if the accessors still agreed with each other.
        const auto *bytes = reinterpret_cast<const uint8_t *>(&h);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(bytes), 4), QByteArray("!QIR"));
        QCOMPARE(bytes[4], 0);
        QCOMPARE(bytes[5], 0);
        QCOMPARE(bytes[6], 9);
        QCOMPARE(bytes[7], 6);
        // 2019 is 0x07E3, so byte 8 holds 0xE3 and byte 9 holds 0x07: 227 + 7 * 256.
        QCOMPARE(bytes[8] | (bytes[9] << 8), 2019); // little-endian
        QCOMPARE(bytes[10], 1);
        for (int i = 11; i <= 21; ++i)
            QCOMPARE(bytes[i], 0x41);
        const QByteArray comment = ToAnsi(
            QStringLiteral("Новый набор программ для прибора QIR (макс. длина комментария - 232 символа)."));
        QCOMPARE(int(bytes[22]), int(comment.size()));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(bytes) + 23, comment.size()), comment);
        // The comment area runs from byte 23 to 254, which is 232 bytes; what the text leaves over
        // must be zero.
        for (int i = 23 + int(comment.size()); i < 255; ++i)
            QCOMPARE(bytes[i], 0);
        QCOMPARE(bytes[255], 0);
    }

    void commentIsCutTo232()
    {
        TProgSetHeader h{};
        h.SetComment(QByteArray(300, 'x'));
        QCOMPARE(h.CommentLength, 232);
        QCOMPARE(h.Comment(), QByteArray(232, 'x'));
        // The length byte can state more than the 232 bytes the area has, so Comment() must limit
        // it on reading as well, not rely on SetComment().
        h.CommentLength = 255; // as a file may hold it
        QCOMPARE(h.Comment().size(), 232);
    }

    // The header's date bytes as a calendar date: anything a file can hold
    // that is none raises the run time's date error.
    void headerDate_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("valid");
        QTest::newRow("29.02.2020") << 29 << 2 << 2020 << true;
        QTest::newRow("01.03.0987") << 1 << 3 << 987 << true;
        QTest::newRow("01.01.0001") << 1 << 1 << 1 << true;
        QTest::newRow("31.12.9999") << 31 << 12 << 9999 << true;
        QTest::newRow("29.02.2019") << 29 << 2 << 2019 << false;
        QTest::newRow("31.02.2020") << 31 << 2 << 2020 << false;
        QTest::newRow("day 0") << 0 << 1 << 2020 << false;
        QTest::newRow("month 0") << 1 << 0 << 2020 << false;
        QTest::newRow("month 13") << 1 << 13 << 2020 << false;
        QTest::newRow("year 0") << 1 << 1 << 0 << false;
        QTest::newRow("year 10000") << 1 << 1 << 10000 << false;
        // The largest values the two single bytes and the 16-bit year can hold; every row fits
        // these fields, so the casts in headerDate() lose nothing.
        QTest::newRow("255.255.65535") << 255 << 255 << 65535 << false;
    }
    void headerDate()
    {
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(bool, valid);
        TProgSetHeader h{};
        h.Day = uint8_t(day);
        h.Month = uint8_t(month);
        h.SetYear(uint16_t(year));
        if (valid) {
            QCOMPARE(h.Date(), QDate(year, month, day));
            // Both headers start zeroed, so equality over all 256 bytes shows that SetDate()
            // restores the same day, month and year and touches nothing else.
            TProgSetHeader copy{};
            copy.SetDate(h.Date());
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(&copy), 256),
                     QByteArray(reinterpret_cast<const char *>(&h), 256));
            return;
        }
        try {
            h.Date();
            QFAIL("no error raised");
        } catch (const EConvertError &e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid argument to date encode"));
        }
    }

    // Text within the code page must survive the round trip at one byte per character. In the last
    // check the emoji is two UTF-16 units yet yields a single question mark, while the control
    // character 0x1A passes unchanged.
    void codePage()
    {
        const QString text = QStringLiteral("Ёжик в тумане №1");
        const QByteArray bytes = ToAnsi(text);
        QCOMPARE(bytes.size(), text.size());
        // The cast matters where char is signed: there 0xA8 would read as -88 and the comparison
        // would fail.
        QCOMPARE(uint8_t(bytes[0]), 0xA8); // Ё
        QCOMPARE(FromAnsi(bytes), text);
        // A character the code page lacks becomes a substitute, one byte.
        QCOMPARE(ToAnsi(QStringLiteral("a\u4E2Db\U0001F600\x1A")), QByteArray("a?b?\x1A"));
    }
};

QTEST_GUILESS_MAIN(TstProgList)
#include "tst_proglist.moc"
