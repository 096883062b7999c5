// SPDX-License-Identifier: GPL-2.0-or-later
// The firmware readers and the finder on files made here: a 32-bit
// target's ELF (and the other classes and byte orders) with foreign code
// around the arrays, Intel HEX with extended addresses, raw images; the
// refusals with what and where; two equal sets, and the choice by address.

#include "Ansi.h"
#include "FirmwareFinder.h"
#include "Format.h"
#include "Strings.h"

#include "FirmwareFiles.h"

#include <QtTest>

using namespace firmware_files;

namespace {

// Lengths and steps of a set of state bytes (channels "==", "=>", "<=").
struct TSet {
    QByteArray Lengths;
    QByteArray Steps;
};

TSet SomeSet(int Count, unsigned Seed)
{
    static const uchar states[] = {0x00, 0x80, 0x88, 0x40, 0x44, 0xC0, 0xCC, 0x20, 0x22, 0x10, 0x11, 0xF0, 0xFF, 0xA2};
    TSet s;
    for (int k = 0; k < Count; ++k) {
        Seed = Seed * 1103515245u + 12345u;
        const int n = 1 + int((Seed >> 16) % 30);
        s.Lengths.append(char(n));
        for (int i = 0; i < n; ++i) {
            Seed = Seed * 1103515245u + 12345u;
            s.Steps.append(char(states[(Seed >> 16) % sizeof states]));
        }
    }
    return s;
}

QByteArray Pad(QByteArray Bytes, int Alignment)
{
    while (Bytes.size() % Alignment)
        Bytes.append('\0');
    return Bytes;
}

// A data section with foreign bytes around the set, each array aligned to
// a word as a 32-bit compiler aligns it. The offsets of both arrays too.
QByteArray DataAround(const TSet &Set, bool StepsFirst, quint64 &LengthsAt, quint64 &StepsAt)
{
    QByteArray data = Pad(Foreign(37, 1), 4);
    const QByteArray &first = StepsFirst ? Set.Steps : Set.Lengths;
    const QByteArray &second = StepsFirst ? Set.Lengths : Set.Steps;
    (StepsFirst ? StepsAt : LengthsAt) = quint64(data.size());
    data = Pad(data + first, 4);
    (StepsFirst ? LengthsAt : StepsAt) = quint64(data.size());
    return data + second + Foreign(301, 2);
}

} // namespace

class TstRecover : public QObject {
    Q_OBJECT
private slots:
    void elf_data()
    {
        QTest::addColumn<bool>("is64");
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<bool>("symbols");
        QTest::addColumn<bool>("stepsFirst");
        QTest::newRow("32-bit LE, stripped") << false << false << false << false;
        QTest::newRow("32-bit LE, own symbol names") << false << false << true << false;
        QTest::newRow("32-bit LE, stripped, steps first") << false << false << false << true;
        QTest::newRow("32-bit BE, symbols") << false << true << true << true;
        QTest::newRow("64-bit LE, stripped") << true << false << false << false;
        QTest::newRow("64-bit BE, symbols") << true << true << true << false;
    }
    void elf()
    {
        QFETCH(bool, is64);
        QFETCH(bool, bigEndian);
        QFETCH(bool, symbols);
        QFETCH(bool, stepsFirst);
        const TSet set = SomeSet(9, 4);
        TElfLayout layout;
        layout.Is64 = is64;
        layout.BigEndian = bigEndian;
        layout.Code = Foreign(2000, 3);
        quint64 lengthsAt = 0, stepsAt = 0;
        layout.Data = DataAround(set, stepsFirst, lengthsAt, stepsAt);
        if (symbols)
            layout.Symbols = {{"otherTable", 0, 12},
                            {"qirLens", lengthsAt, quint64(set.Lengths.size())},
                            {"qirSteps", stepsAt, quint64(set.Steps.size())}};

        const TFirmwareSearch found = SearchFirmware(MakeElf(layout));
        QVERIFY2(found.Result == TFirmwareFound::Set, qPrintable(FirmwareRefusal(found, "x")));
        const TFirmwareCandidate &c = found.Candidates.front();
        QCOMPARE(c.BySymbols, symbols);
        QCOMPARE(c.Lengths, set.Lengths);
        QCOMPARE(c.Steps, set.Steps);
        QCOMPARE(c.LengthsAddress, layout.DataAddress + lengthsAt);
        QCOMPARE(c.StepsAddress, layout.DataAddress + stepsAt);
    }

    // The same bytes through each extended addressing of Intel HEX, and raw.
    void hexAndRaw_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<quint64>("lengthsAt");
        const TSet set = SomeSet(12, 9);
        const QByteArray image = Foreign(70000, 5) + set.Lengths + set.Steps + Foreign(999, 6);
        QTest::newRow("HEX, linear addresses") << MakeHex(image, 0x1F000, THexAddressing::Linear) << quint64(0x1F000 + 70000);
        QTest::newRow("HEX, segment addresses") << MakeHex(image, 0x100, THexAddressing::Segment) << quint64(0x100 + 70000);
        QTest::newRow("HEX, LF line ends") << MakeHex(image, 0, THexAddressing::Linear).replace("\r\n", "\n") << quint64(70000);
        QTest::newRow("raw image") << image << quint64(70000);
    }
    void hexAndRaw()
    {
        QFETCH(QByteArray, file);
        QFETCH(quint64, lengthsAt);
        const TSet set = SomeSet(12, 9);
        const TFirmwareSearch found = SearchFirmware(file);
        QVERIFY2(found.Result == TFirmwareFound::Set, qPrintable(FirmwareRefusal(found, "x")));
        QCOMPARE(found.Candidates.front().Lengths, set.Lengths);
        QCOMPARE(found.Candidates.front().Steps, set.Steps);
        QCOMPARE(found.Candidates.front().LengthsAddress, lengthsAt);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("why"); // empty: any reason
        const int unreadable = int(TFirmwareFound::Unreadable), noSet = int(TFirmwareFound::NoSet);
        const TSet set = SomeSet(12, 9);
        const QByteArray hex = MakeHex(Foreign(100, 1) + set.Lengths + set.Steps, 0x200);
        const qsizetype line3 = hex.indexOf("\r\n", hex.indexOf("\r\n", hex.indexOf("\r\n") + 2) + 2) + 2;

        QTest::newRow("empty") << QByteArray() << unreadable << Str::FirmwareEmpty;
        QTest::newRow("text") << QByteArray("#include <avr/io.h>\r\nint main(void) { return 0; }\r\n") << unreadable
                              << Str::FirmwareIsText;
        QTest::newRow("random bytes") << Foreign(65536, 77) << noSet << QString();
        QTest::newRow("HEX cut in a record") << hex.left(line3 + 20) << unreadable
                                             << Format(Str::HexCutRecord, {qint64(4)});
        QTest::newRow("HEX cut between records") << hex.left(line3) << unreadable << Str::HexNoEnd;
        QByteArray badSum = hex;
        badSum[line3 + 12] = badSum[line3 + 12] == '0' ? '1' : '0';
        QTest::newRow("HEX bad checksum") << badSum << unreadable << QString();
        QByteArray overlap = hex;
        overlap.insert(line3, hex.mid(line3, hex.indexOf("\r\n", line3) + 2 - line3));
        QTest::newRow("HEX overlapping records") << overlap << unreadable
                                                 << Format(Str::HexOverlap, {qint64(5), QStringLiteral("0x220")});
        QTest::newRow("HEX unknown record type") << QByteArray(":0000000AF6\r\n:00000001FF\r\n") << unreadable
                                                 << Format(Str::HexBadType, {qint64(1), QStringLiteral("0A")});
        QTest::newRow("HEX after its end") << QByteArray(":00000001FF\r\n:00000001FF\r\n") << unreadable
                                           << Format(Str::HexAfterEnd, {qint64(2)});

        TElfLayout layout;
        layout.Code = Foreign(500, 3);
        layout.Data = set.Lengths + set.Steps;
        const QByteArray elf = MakeElf(layout);
        QTest::newRow("ELF section past the end") << elf.left(elf.size() - 100) << unreadable
                                                  << Format(Str::ElfSectionOut, {qint64(2), QStringLiteral("0x2C8"),
                                                                                 qint64(layout.Data.size()),
                                                                                 qint64(elf.size() - 100)});
        QTest::newRow("ELF section table past the end") << elf.left(200) << unreadable
                                                        << Format(Str::ElfSectionTableOut,
                                                                  {QStringLiteral("0x34"), qint64(4), qint64(40)});
        QTest::newRow("ELF header cut") << elf.left(30) << unreadable << Str::ElfHeaderCut;
        QByteArray badClass = elf;
        badClass[4] = 3;
        QTest::newRow("ELF of no class") << badClass << unreadable << Str::ElfBadClass;
    }
    void refusals()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, result);
        QFETCH(QString, why);
        const TFirmwareSearch found = SearchFirmware(file);
        QCOMPARE(int(found.Result), result);
        if (!why.isEmpty())
            QCOMPARE(found.Why, why);
        else
            QVERIFY(!found.Why.isEmpty());
    }

    void badChecksumSaysWhere()
    {
        const QByteArray hex(":0300300002337A1E\r\n:00000001FF\r\n");
        QByteArray bad = hex;
        bad[15] = '0'; // checksum 0x1E -> 0x0E
        QCOMPARE(SearchFirmware(bad).Why, Format(Str::HexBadChecksum, {qint64(1), QStringLiteral("0E"), QStringLiteral("1E")}));
        QCOMPARE(int(SearchFirmware(hex).Result), int(TFirmwareFound::NoSet));
    }

    // Two copies of one set: equal, both listed; an address picks one. A
    // candidate inside the chosen one is no rival.
    void equalCandidates()
    {
        const TSet set = SomeSet(10, 21);
        const QByteArray first = Foreign(500, 1);
        const QByteArray between = Foreign(500, 2);
        const QByteArray image = first + set.Lengths + set.Steps + between + set.Lengths + set.Steps + Foreign(64, 3);
        const TFirmwareSearch found = SearchFirmware(image);
        QCOMPARE(int(found.Result), int(TFirmwareFound::Ambiguous));
        QCOMPARE(found.Candidates.size(), size_t(2));
        const quint64 second = quint64(first.size() + set.Lengths.size() + set.Steps.size() + between.size());
        QCOMPARE(found.Candidates[0].LengthsAddress, quint64(first.size()));
        QCOMPARE(found.Candidates[1].LengthsAddress, second);
        const QString listed = FirmwareRefusal(found, QStringLiteral("fw.bin"));
        QVERIFY2(listed.contains(CandidateText(found.Candidates[1])), qPrintable(listed));

        for (const quint64 at : {second, second + quint64(set.Lengths.size())}) {
            const TFirmwareSearch picked = SearchFirmware(image, at);
            QCOMPARE(int(picked.Result), int(TFirmwareFound::Set));
            QCOMPARE(picked.Candidates.front().LengthsAddress, second);
            QCOMPARE(picked.Candidates.front().Steps, set.Steps);
        }
        // Inside the lengths: a set from there on.
        const TFirmwareSearch tail = SearchFirmware(image, second + 3);
        QCOMPARE(int(tail.Result), int(TFirmwareFound::Set));
        QVERIFY(tail.Candidates.front().Lengths.startsWith(set.Lengths.mid(3)));
        QCOMPARE(int(SearchFirmware(image, 7).Result), int(TFirmwareFound::NoSet));
    }

    void recoveredSet()
    {
        TFirmwareCandidate c;
        c.LengthsAddress = 0x68;
        c.StepsAddress = 0x6B;
        c.Lengths = QByteArray("\x02\x01\x03", 3);
        c.Steps = QByteArray("\x80\x88\x00\x11\x10\xFF", 6);
        TProgList list;
        list.TakeSet(RecoveredSet(c, QStringLiteral("/some/where/board.hex"), QDate(2026, 12, 16)));
        QCOMPARE(list.Count(), 3);
        QCOMPARE(list.Progs(2)->StepBytes(), (std::vector<uint8_t>{0x11, 0x10, 0xFF}));
        QCOMPARE(list.Progs(2)->Hint(), NewProgHint(3));
        const TProgSetHeader &h = list.ProgSetHeader();
        QCOMPARE(h.Date(), QDate(2026, 12, 16));
        QCOMPARE(h.ProgCount, uint8_t(3));
        QCOMPARE(h.Comment(), ToAnsi(QStringLiteral("Восстановлен из прошивки board.hex (длины по адресу 0x68, шаги по адресу 0x6B)")));
        // A name too long for the comment leaves the new-document comment.
        list.TakeSet(RecoveredSet(c, QString(200, u'ф') + QStringLiteral(".hex"), QDate(2026, 12, 16)));
        QCOMPARE(list.ProgSetHeader().Comment(), ToAnsi(Str::NewDocComment));
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value"); // -1: refused
        QTest::newRow("hex") << "0x1B3" << qint64(0x1B3);
        QTest::newRow("hex, upper X") << "0X1b3" << qint64(0x1B3);
        QTest::newRow("decimal") << "435" << qint64(435);
        QTest::newRow("word") << "abc" << qint64(-1);
        QTest::newRow("negative") << "-5" << qint64(-1);
        QTest::newRow("bare 0x") << "0x" << qint64(-1);
    }
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        const std::optional<quint64> a = ParseAddress(text);
        QCOMPARE(a ? qint64(*a) : qint64(-1), value);
    }
};

QTEST_GUILESS_MAIN(TstRecover)
#include "tst_recover.moc"
