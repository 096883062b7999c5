// SPDX-License-Identifier: GPL-2.0-or-later
// The firmware readers and the finder on files made here: a 32-bit
// target's flash whose literal pools hold the arrays' addresses, amid
// foreign code, as a raw image, Intel HEX and ELF (either class and byte
// order, with and without symbols); the generator's names under a
// compiler's dress; two sets, an older set, erased flash; the choice by
// address; the readers' refusals and the bounds on hostile files.
// Sets built by the AVR toolchain are tests/firmware's.

#include "Ansi.h"
#include "FileKind.h"
#include "FirmwareEvidence.h"
#include "FirmwareFinder.h"
#include "FirmwareMessages.h"
#include "FirmwareSet.h"
#include "Format.h"
#include "Strings.h"

#include "FirmwareFiles.h"

#include <QtTest>

using namespace firmware_files;

namespace {

TSetArrays ArraysOf(const TFirmwareCandidate &C)
{
    return {C.Lengths, C.Steps};
}

const char *Describe(const TFirmwareSearch &Search)
{
    static QByteArray text;
    text = FirmwareRefusal(Search, QStringLiteral("fw")).toUtf8();
    return text.constData();
}

// A set read by the code, between other objects the code reads.
TWideLayout Beside(const TSetArrays &Set, bool StepsFirst, unsigned Seed)
{
    TWideLayout w;
    w.Seed = Seed;
    const QByteArray before = Foreign(21, Seed + 10), after = Foreign(33, Seed + 11);
    w.Objects = StepsFirst ? std::vector<QByteArray>{before, Set.Steps, Set.Lengths, after}
                           : std::vector<QByteArray>{before, Set.Lengths, Set.Steps, after};
    return w;
}

// The same image as an ELF file: one flash section at the CPU's address,
// with the objects as symbols when Names are given.
QByteArray AsElf(const TWideImage &Image, const TWideLayout &Layout, bool Is64, bool BigEndian,
                 const std::vector<QByteArray> &Names = {})
{
    TElfLayout elf;
    elf.Is64 = Is64;
    elf.BigEndian = BigEndian;
    elf.CodeAddress = elf.DataAddress = Layout.Base;
    elf.Code = Image.Bytes;
    for (size_t k = 0; k < Names.size(); ++k)
        elf.Symbols.push_back({Names[k], Image.Offsets[k], quint64(Layout.Objects[k].size())});
    return MakeElf(elf);
}

TFirmwareSearch Search(const QByteArray &Bytes, std::optional<quint64> At = std::nullopt)
{
    TFirmwareOptions options;
    options.At = At;
    return SearchFirmware(Bytes, options);
}

} // namespace

class TstRecover : public QObject {
    Q_OBJECT
private slots:
    // The same bytes as raw image, Intel HEX and ELF: the same set, found
    // by the literal words that hold its addresses. Steps of any value; a
    // first step 0x00 right after zero padding.
    void forms_data()
    {
        QTest::addColumn<bool>("stepsFirst");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("firstZero");
        QTest::newRow("lengths first, 17 programs") << false << 17 << false;
        QTest::newRow("steps first, 17 programs") << true << 17 << false;
        QTest::newRow("lengths first, 13 programs, first step 0x00") << false << 13 << true;
        QTest::newRow("steps first, 40 programs, first step 0x00") << true << 40 << true;
    }
    void forms()
    {
        QFETCH(bool, stepsFirst);
        QFETCH(int, count);
        QFETCH(bool, firstZero);
        TSetArrays set = EditedSet(SomeLengths(count, 3), 5);
        if (firstZero)
            set.Steps[0] = 0;
        const TWideLayout layout = Beside(set, stepsFirst, 7);
        const TWideImage image = MakeWideImage(layout);
        const quint64 lengthsAt = image.Offsets[stepsFirst ? 2 : 1], stepsAt = image.Offsets[stepsFirst ? 1 : 2];

        struct TForm {
            const char *Name;
            QByteArray Bytes;
            quint64 Base;
        };
        TWideLayout big = layout, wide = layout;
        big.BigEndian = true;
        wide.Word = 8;
        const std::vector<TForm> forms = {
            {"raw", image.Bytes, 0},
            {"HEX, linear", MakeHex(image.Bytes, 0, THexAddressing::Linear), 0},
            {"HEX, segment", MakeHex(image.Bytes, 0, THexAddressing::Segment), 0},
            {"ELF 32 LE", AsElf(image, layout, false, false), Esp8266Flash},
            {"ELF 32 BE", AsElf(MakeWideImage(big), big, false, true), Esp8266Flash},
            {"ELF 64 LE", AsElf(MakeWideImage(wide), wide, true, false), Esp8266Flash},
            {"ELF 32 LE, own names", AsElf(image, layout, false, false, {"tbl", "qirLens", "qirSteps", "other"}),
             Esp8266Flash},
        };
        for (const TForm &f : forms) {
            const TFirmwareSearch found = Search(f.Bytes);
            QVERIFY2(found.Result == TFirmwareFound::Set, (QByteArray(f.Name) + ": " + Describe(found)).constData());
            const TFirmwareCandidate &c = found.Candidates.front();
            QCOMPARE(ArraysOf(c), set);
            QVERIFY(c.Proved);
            if (QByteArray(f.Name) != "ELF 64 LE" && QByteArray(f.Name) != "ELF 32 BE") {
                QCOMPARE(c.LengthsAddress, f.Base + lengthsAt);
                QCOMPARE(c.StepsAddress, f.Base + stepsAt);
            }
        }
    }

    // A 16 MB image of a 32-bit target, a 40-program edited set amid
    // foreign code: found, and found at its lengths' address.
    void largeImage()
    {
        const TSetArrays set = EditedSet(SomeLengths(40, 11), 12);
        TWideLayout layout = Beside(set, false, 13);
        layout.CodeBefore = 9 * 1024 * 1024;
        layout.CodeAfter = 7 * 1024 * 1024;
        const TWideImage image = MakeWideImage(layout);
        for (const std::optional<quint64> at : {std::optional<quint64>(), std::optional<quint64>(image.Offsets[1])}) {
            const TFirmwareSearch found = Search(image.Bytes, at);
            QVERIFY2(found.Result == TFirmwareFound::Set, Describe(found));
            QCOMPARE(ArraysOf(found.Candidates.front()), set);
        }
    }

    // Without the code's references a set is not proved, whatever it holds:
    // listed with why, and the user's address picks it.
    void notRead()
    {
        const TSetArrays set = EditedSet(SomeLengths(30, 21), 22);
        TWideLayout layout = Beside(set, false, 23);
        layout.Read = {0, 3};
        const TWideImage image = MakeWideImage(layout);
        const TFirmwareSearch found = Search(image.Bytes);
        QCOMPARE(int(found.Result), int(TFirmwareFound::NoSet));
        // Both addresses pick exactly that reading.
        TFirmwareOptions options;
        QVERIFY(ParseAt(QStringLiteral("0x%1,%2").arg(image.Offsets[1], 0, 16).arg(image.Offsets[2]), options));
        const TFirmwareSearch picked = SearchFirmware(image.Bytes, options);
        QVERIFY2(picked.Result == TFirmwareFound::Set, Describe(picked));
        QCOMPARE(ArraysOf(picked.Candidates.front()), set);
        QVERIFY(!picked.Candidates.front().Proved);
    }

    // The generator's names under any compiler's dress prove a set however
    // small; another name does not.
    void sourceNames_data()
    {
        QTest::addColumn<QByteArray>("symbol");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("C") << QByteArray("progLength") << QByteArray("progLength");
        QTest::newRow("C, a function's static") << QByteArray("progLength.1734") << QByteArray("progLength");
        QTest::newRow("C++ static") << QByteArray("_ZL10progLength") << QByteArray("progLength");
        QTest::newRow("C++ static after LTO") << QByteArray("_ZL10progLength.lto_priv.0") << QByteArray("progLength");
        QTest::newRow("namespace") << QByteArray("_ZN3qir4data10progLengthE") << QByteArray("progLength");
        QTest::newRow("const in a namespace") << QByteArray("_ZNK3qir10progLengthE") << QByteArray("progLength");
        QTest::newRow("anonymous namespace") << QByteArray("_ZN12_GLOBAL__N_110progLengthE") << QByteArray("progLength");
        QTest::newRow("a function's static") << QByteArray("_ZZ4loopvE9progSteps") << QByteArray("progSteps");
        QTest::newRow("a function") << QByteArray("_Z10progLengthv") << QByteArray("_Z10progLengthv");
        QTest::newRow("a template") << QByteArray("_Z10progLengthIiE") << QByteArray("_Z10progLengthIiE");
        QTest::newRow("length past the end") << QByteArray("_ZL99progLength") << QByteArray("_ZL99progLength");
        QTest::newRow("unended nested name") << QByteArray("_ZN3qir10progLength") << QByteArray("_ZN3qir10progLength");
    }
    void sourceNames()
    {
        QFETCH(QByteArray, symbol);
        QFETCH(QByteArray, name);
        QCOMPARE(firmware::SourceName(symbol).toByteArray(), name);
    }

    // Named arrays: a one-program set is proved, a stepper's small tables of
    // the same shape beside it are not its rivals; without the names the
    // two are only listed.
    void namedSymbols()
    {
        const TSetArrays set{QByteArray("\x04", 1), QByteArray("\x08\x80\x11\xC4", 4)};
        TWideLayout layout;
        layout.Objects = {QByteArray("\x04\x08", 2), QByteArray(12, '\x05'), set.Lengths, set.Steps};
        layout.Read = {0, 1, 2, 3};
        const TWideImage image = MakeWideImage(layout);
        const QByteArray named = AsElf(image, layout, false, false,
                                       {"_ZL11stepperPins", "_ZL14stepperPattern", "_ZL10progLength.lto_priv.0",
                                        "_ZL9progSteps.lto_priv.1"});
        const TFirmwareSearch found = Search(named);
        QVERIFY2(found.Result == TFirmwareFound::Set, Describe(found));
        QCOMPARE(ArraysOf(found.Candidates.front()), set);

        const QByteArray renamed = AsElf(image, layout, false, false, {"pins", "pattern", "lens", "steps"});
        const TFirmwareSearch unsure = Search(renamed);
        QCOMPARE(int(unsure.Result), int(TFirmwareFound::NoSet));
        QVERIFY2(unsure.Candidates.size() >= 2, Describe(unsure));
        for (const TFirmwareCandidate &c : unsure.Candidates)
            QVERIFY(!c.Proved && !c.Doubt.isEmpty());
    }

    // Two sets the code reads are listed, never chosen; each address picks
    // one. Two copies of one set are one set.
    void twoSets()
    {
        const TSetArrays a = EditedSet(SomeLengths(20, 31), 32), b = EditedSet(SomeLengths(24, 33), 34);
        TWideLayout layout;
        layout.Objects = {a.Lengths, a.Steps, Foreign(40, 3), b.Steps, b.Lengths};
        const TWideImage image = MakeWideImage(layout);
        const TFirmwareSearch found = Search(image.Bytes);
        QCOMPARE(int(found.Result), int(TFirmwareFound::Ambiguous));
        QCOMPARE(found.Candidates.size(), size_t(2));
        QVERIFY2(found.Candidates.size() >= 2, Describe(found));
        for (const TSetArrays &set : {a, b})
            QVERIFY2(std::any_of(found.Candidates.begin(), found.Candidates.end(),
                                 [&](const TFirmwareCandidate &c) { return ArraysOf(c) == set && c.Proved; }),
                     Describe(found));
        for (const TFirmwareCandidate &c : found.Candidates)
            QVERIFY(c.Doubt == Str::DoubtRival || c.Doubt == Str::DoubtOverlap);
        const QString message = FirmwareRefusal(found, QStringLiteral("fw.bin"));
        QVERIFY2(message.contains(CandidateLine(found.Candidates[1])), qPrintable(message));
        for (const auto &[at, want] : {std::pair{image.Offsets[0], a}, std::pair{image.Offsets[4], b}}) {
            const TFirmwareSearch picked = Search(image.Bytes, at);
            QVERIFY2(picked.Result == TFirmwareFound::Set, Describe(picked));
            QCOMPARE(ArraysOf(picked.Candidates.front()), want);
        }

        layout.Objects = {a.Lengths, a.Steps, Foreign(40, 3), a.Lengths, a.Steps};
        const TFirmwareSearch copies = Search(MakeWideImage(layout).Bytes);
        QVERIFY2(copies.Result == TFirmwareFound::Set, Describe(copies));
        QCOMPARE(ArraysOf(copies.Candidates.front()), a);
    }

    // An older set the code no longer reads, later in the flash, changes
    // nothing: the set the code reads comes back.
    void olderSet()
    {
        const TSetArrays now = EditedSet(SomeLengths(18, 41), 42), old = EditedSet(SomeLengths(30, 43), 44);
        TWideLayout layout;
        layout.Objects = {now.Steps, now.Lengths, Foreign(300, 4), old.Lengths, old.Steps};
        layout.Read = {0, 1};
        const TFirmwareSearch found = Search(MakeWideImage(layout).Bytes);
        QVERIFY2(found.Result == TFirmwareFound::Set, Describe(found));
        QCOMPARE(ArraysOf(found.Candidates.front()), now);
    }

    // Erased flash (0xFF) or zeroed space is never the steps of a set that
    // nothing else proves: not even with the lengths' address chosen (a
    // dump's bootloader, after the erased pages, starts with bytes like
    // lengths), nor listed.
    void erased_data()
    {
        QTest::addColumn<char>("fill");
        QTest::addColumn<bool>("fillFirst");
        QTest::newRow("erased, then lengths") << '\xFF' << true;
        QTest::newRow("lengths, then erased") << '\xFF' << false;
        QTest::newRow("zeroed, then lengths") << '\0' << true;
        QTest::newRow("lengths, then zeroed") << '\0' << false;
    }
    void erased()
    {
        QFETCH(char, fill);
        QFETCH(bool, fillFirst);
        const QByteArray lengths("\x24\x10\x05\x0C", 4);
        const QByteArray code = Foreign(600, 51), filler(4096, fill);
        const QByteArray image = fillFirst ? code + filler + lengths + Foreign(600, 52) : code + lengths + filler + Foreign(600, 52);
        const quint64 at = fillFirst ? 4696 : 600, fillFrom = fillFirst ? 600 : 604, fillTo = fillFrom + 4096;
        const auto inFill = [&](const TFirmwareCandidate &c) {
            return c.StepsAddress < fillTo && c.StepsAddress + quint64(c.Steps.size()) > fillFrom;
        };
        QCOMPARE(int(Search(image).Result), int(TFirmwareFound::NoSet));
        for (const std::optional<quint64> a : {std::optional<quint64>(), std::optional<quint64>(at)}) {
            const TFirmwareSearch found = Search(image, a);
            for (const TFirmwareCandidate &c : found.Candidates)
                QVERIFY2(!inFill(c) || found.Result != TFirmwareFound::Set, Describe(found));
            for (const TFirmwareCandidate &c : found.Candidates)
                QVERIFY2(!inFill(c) || !c.Doubt.isEmpty(), Describe(found));
        }
    }

    // Readings that start at the chosen address and that nothing tells
    // apart are listed; the other array's address picks one.
    void tiedAtAddress()
    {
        const QByteArray lengths("\x10\x10\x10\x10\x10\x10\x10\x10", 8);
        const QByteArray steps(8 * 16, '\x10');
        const QByteArray image = Foreign(700, 61) + QByteArray(4, '\0') + lengths + steps + QByteArray(4, '\0') + Foreign(700, 62);
        const quint64 at = 704;
        const TFirmwareSearch tied = Search(image, at);
        QCOMPARE(int(tied.Result), int(TFirmwareFound::Ambiguous));
        QCOMPARE(tied.Why, Format(Str::FirmwareTiedAt, {QStringLiteral("0x2C0")}));
        QVERIFY(tied.Candidates.size() >= 2);
        for (const TFirmwareCandidate &c : tied.Candidates) {
            QVERIFY(c.LengthsAddress == at || c.StepsAddress == at);
            QCOMPARE(c.Doubt, Str::DoubtSameAddress);
        }
        TFirmwareOptions options;
        QVERIFY(ParseAt(QStringLiteral("704,0x%1").arg(at + 8, 0, 16), options));
        const TFirmwareSearch picked = SearchFirmware(image, options);
        QVERIFY2(picked.Result == TFirmwareFound::Set, Describe(picked));
        QCOMPARE(ArraysOf(picked.Candidates.front()), (TSetArrays{lengths, steps}));
        options.At = 5;
        options.AtSteps.reset();
        QCOMPARE(SearchFirmware(image, options).Why, Format(Str::FirmwareNothingAt, {QStringLiteral("0x5")}));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("why"); // empty: any reason
        const QByteArray hex = MakeHex(Foreign(100, 1) + Foreign(300, 2), 0x200);
        const qsizetype line3 = hex.indexOf("\r\n", hex.indexOf("\r\n", hex.indexOf("\r\n") + 2) + 2) + 2;

        QTest::newRow("empty") << QByteArray() << Str::FirmwareEmpty;
        QTest::newRow("text") << QByteArray("#include <avr/io.h>\r\nint main(void) { return 0; }\r\n") << Str::FirmwareIsText;
        QTest::newRow("a program-set file") << QByteArray("!QIR\0\0\0\0", 8) << Str::FirmwareIsProgSet;
        QTest::newRow("HEX cut in a record") << hex.left(line3 + 20) << Format(Str::HexCutRecord, {qint64(4)});
        QTest::newRow("HEX cut between records") << hex.left(line3) << Str::HexNoEnd;
        QByteArray badSum = hex;
        badSum[line3 + 12] = badSum[line3 + 12] == '0' ? '1' : '0';
        QTest::newRow("HEX bad checksum") << badSum << QString();
        QTest::newRow("HEX unknown record type") << QByteArray(":0000000AF6\r\n:00000001FF\r\n")
                                                 << Format(Str::HexBadType, {qint64(1), QStringLiteral("0A")});
        QTest::newRow("HEX after its end") << QByteArray(":00000001FF\r\n:00000001FF\r\n")
                                           << Format(Str::HexAfterEnd, {qint64(2)});

        TElfLayout layout;
        layout.Code = Foreign(500, 3);
        layout.Data = Foreign(140, 4);
        const QByteArray elf = MakeElf(layout);
        QTest::newRow("ELF section past the end")
            << elf.left(elf.size() - 100)
            << Format(Str::ElfSectionOut, {qint64(2), QStringLiteral("0x2C8"), qint64(layout.Data.size()), qint64(elf.size() - 100)});
        QTest::newRow("ELF section table past the end")
            << elf.left(200) << Format(Str::ElfSectionTableOut, {QStringLiteral("0x34"), qint64(4), qint64(40)});
        QTest::newRow("ELF header cut") << elf.left(30) << Str::ElfHeaderCut;
        QByteArray badClass = elf;
        badClass[4] = 3;
        QTest::newRow("ELF of no class") << badClass << Str::ElfBadClass;
        // Thousands of sections over the same bytes would load them again
        // and again.
        TElfLayout copies = layout;
        copies.Data = Foreign(50000, 5);
        copies.DataCopies = 4000;
        QTest::newRow("ELF sections over the same bytes") << MakeElf(copies) << Str::ElfLoadedTwice;
    }
    void refusals()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, why);
        const TFirmwareSearch found = SearchFirmware(file);
        QCOMPARE(int(found.Result), int(TFirmwareFound::Unreadable));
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

    // Where two records give the same address the later one's bytes are the
    // flash's, as a programmer writes them (Debian's bootloader for the
    // 328P puts its version over its last code bytes).
    void hexLaterRecordWins()
    {
        const QByteArray hex(":047FFC000102030477\r\n:027FFE00AABB1C\r\n:00000001FF\r\n");
        QString why;
        const std::optional<TFlashImage> image = ReadIntelHexImage(hex, why);
        QVERIFY2(image, qPrintable(why));
        QCOMPARE(image->Segments.size(), size_t(1));
        QCOMPARE(image->Segments[0].Address, quint64(0x7FFC));
        QCOMPARE(image->Segments[0].Bytes, QByteArray("\x01\x02\xAA\xBB", 4));
        // The later record at the lower address: it wins where they meet.
        const std::optional<TFlashImage> reversed =
            ReadIntelHexImage(":027FFE00AABB1C\r\n:047FFC000102030477\r\n:00000001FF\r\n", why);
        QVERIFY2(reversed, qPrintable(why));
        QCOMPARE(reversed->Segments.size(), size_t(1));
        QCOMPARE(reversed->Segments[0].Bytes, QByteArray("\x01\x02\x03\x04", 4));
    }

    // Hostile files stay within bounds: names are read in place and cut,
    // objects are paired by size without pairing all with all, and the
    // list of candidates is capped with the rest counted.
    void hostile()
    {
        // A string table without its closing NUL, every name at its start.
        TElfLayout unended;
        unended.Code = Foreign(64, 6);
        unended.Data = QByteArray(4000, '\x07');
        for (int k = 0; k < 4000; ++k)
            unended.Symbols.push_back({QByteArray(30, 'n'), quint64(k), 1});
        unended.NamesUnended = true;
        QString why;
        const std::optional<TFlashImage> image = ReadElfImage(MakeElf(unended), why);
        QVERIFY2(image, qPrintable(why));
        QCOMPARE(image->Symbols.size(), size_t(4000));
        for (const TFlashSymbol &s : image->Symbols)
            QVERIFY(s.NameLength <= 512);

        // 64 k objects of one size, each a length of 2 and the sum of another.
        TElfLayout sameSize;
        sameSize.Code = Foreign(64, 8);
        sameSize.Data = QByteArray(2 * 65536, '\x01');
        for (int k = 0; k < 65536; ++k)
            sameSize.Symbols.push_back({"t" + QByteArray::number(k), quint64(2 * k), 2});
        // Pairs of equal sets, a thousand of them.
        TElfLayout pairs;
        pairs.Code = Foreign(64, 9);
        for (int k = 0; k < 1000; ++k) {
            pairs.Symbols.push_back({"l" + QByteArray::number(k), quint64(pairs.Data.size()), 1});
            pairs.Symbols.push_back({"s" + QByteArray::number(k), quint64(pairs.Data.size() + 1), 3});
            pairs.Data += QByteArray("\x03\x80\x88\x08", 4);
        }
        for (const TElfLayout &l : {sameSize, pairs}) {
            const TFirmwareSearch found = SearchFirmware(MakeElf(l));
            QVERIFY(found.Result == TFirmwareFound::NoSet || found.Result == TFirmwareFound::Ambiguous);
            QVERIFY(int(found.Candidates.size()) <= TFirmwareOptions().MaxListed);
            QVERIFY(found.Unlisted > 0);
            const QString message = FirmwareRefusal(found, QStringLiteral("fw.elf"));
            // The reason's line (two when nothing is proved), a line a
            // candidate, the count of the rest.
            const qsizetype head = found.Result == TFirmwareFound::NoSet ? 2 : 1;
            QCOMPARE(message.count(u'\n'), qsizetype(found.Candidates.size()) + head);
            QVERIFY(message.endsWith(Format(Str::FirmwareUnlisted, {found.Unlisted})));
        }
    }

    void cancelled()
    {
        const std::atomic_bool cancel{true};
        TFirmwareOptions options;
        options.Cancel = &cancel;
        const TFirmwareSearch found = SearchFirmware(Foreign(1 << 20, 3), options);
        QCOMPARE(int(found.Result), int(TFirmwareFound::Cancelled));
        QCOMPARE(FirmwareRefusal(found, QStringLiteral("fw.bin")), Format(Str::FirmwareSearchCancelled, {QStringLiteral("fw.bin")}));
    }

    // A file's kind by what it holds; a raw image (or nothing) by its name.
    void fileKinds_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        const QByteArray elf("\x7F" "ELF\x01\x01\x01", 7);
        const QByteArray hex(":100000000C9434000C943E000C943E000C943E0082\r\n");
        const QByteArray header("#ifndef _QIR_PROG_H_\r\n#define _QIR_PROG_H_\r\n" + ToAnsi(QStringLiteral("// Файл создан программой \"QIR!Prog\"\r\n")));
        const QByteArray binary("\x0C\x94\x34\x00\x00\x01", 6);
        QTest::newRow("ELF named .bin") << elf << "fw.bin" << int(TFileKind::Elf);
        QTest::newRow("HEX named .txt") << hex << "board.txt" << int(TFileKind::IntelHex);
        QTest::newRow("HEX after blank lines") << "\r\n\r\n" + hex << "board" << int(TFileKind::IntelHex);
        QTest::newRow("set named .hex") << QByteArray("!QIR\x01\x00", 6) << "set.hex" << int(TFileKind::ProgSet);
        QTest::newRow("header named .txt") << header << "qir.txt" << int(TFileKind::Header);
        QTest::newRow("other text named .qir") << ToAnsi(QStringLiteral("// Программа 1\r\n")) << "a.qir" << int(TFileKind::Unknown);
        QTest::newRow("other text named .h") << QByteArray("int x;\n") << "a.h" << int(TFileKind::Header);
        QTest::newRow("bytes named .bin") << binary << "fw.BIN" << int(TFileKind::RawImage);
        QTest::newRow("bytes named .hex") << binary << "fw.hex" << int(TFileKind::RawImage);
        QTest::newRow("bytes named .qir") << binary << "set.qir" << int(TFileKind::Unknown);
        QTest::newRow("erased flash named .txt") << QByteArray(70000, '\xFF') << "dump.txt" << int(TFileKind::Unknown);
        // Mostly Russian: 99 programs of a step each, with the longest names.
        TProgList russian;
        russian.NewDocument(QDate(2026, 12, 16));
        russian.Clear();
        for (int k = 0; k < 99; ++k) {
            auto p = std::make_unique<TProg>();
            p->SetStepBytes({0x80});
            p->SetHint(ToAnsi(QString(TProgList::HintMax, QChar(u'ж'))));
            russian.Add(std::move(p));
        }
        QTest::newRow("Russian header named .txt") << russian.GenSrcFileBytes() << "qir.txt" << int(TFileKind::Header);
        QTest::newRow("empty, named .h") << QByteArray() << "qir_prog.h" << int(TFileKind::Header);
        QTest::newRow("empty, named .elf") << QByteArray() << "fw.elf" << int(TFileKind::RawImage);
    }
    void fileKinds()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(FileKindOf(head, name)), kind);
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
        QTest::addColumn<qint64>("at");    // -1: refused
        QTest::addColumn<qint64>("steps"); // -1: none
        QTest::newRow("hex") << "0x1B3" << qint64(0x1B3) << qint64(-1);
        QTest::newRow("hex, upper X") << "0X1b3" << qint64(0x1B3) << qint64(-1);
        QTest::newRow("decimal") << "435" << qint64(435) << qint64(-1);
        QTest::newRow("two") << "0x68,0x6B" << qint64(0x68) << qint64(0x6B);
        QTest::newRow("two, spaces") << " 104 , 0x6b " << qint64(104) << qint64(0x6B);
        QTest::newRow("word") << "abc" << qint64(-1) << qint64(-1);
        QTest::newRow("negative") << "-5" << qint64(-1) << qint64(-1);
        QTest::newRow("bare 0x") << "0x" << qint64(-1) << qint64(-1);
        QTest::newRow("second missing") << "0x68," << qint64(-1) << qint64(-1);
        QTest::newRow("three") << "1,2,3" << qint64(-1) << qint64(-1);
    }
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(qint64, at);
        QFETCH(qint64, steps);
        TFirmwareOptions options;
        const bool ok = ParseAt(text, options);
        QCOMPARE(ok ? qint64(*options.At) : qint64(-1), at);
        QCOMPARE(options.AtSteps ? qint64(*options.AtSteps) : qint64(-1), steps);
    }
};

QTEST_GUILESS_MAIN(TstRecover)
#include "tst_recover.moc"
