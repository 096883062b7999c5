// SPDX-License-Identifier: GPL-2.0-or-later
// Sets brought back from real firmwares: avr-gcc builds qir_dump.c and a
// unit of other program-memory data against a generated header, for two
// MCUs and several optimisations, with the default declarations or others;
// each firmware is read as ELF, stripped ELF, Intel HEX, raw binary and a
// whole-flash dump padded with erased bytes. What comes back must be the
// source's two arrays; its own header must declare them byte for byte and,
// built and run in simavr, print them.

#include "FirmwareFinder.h"
#include "FirmwareHarness.h"
#include "FirmwareDocuments.h"
#include "RecoverSets.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace recover_sets;

namespace {

// Program-memory data beside the set: digits that look like lengths, a
// text, state bytes.
const char *const OtherData = R"(#include <avr/pgmspace.h>
const unsigned char otherTable[24] PROGMEM __attribute__((used)) =
    {3,1,4,1,5,9,2,6,5,3,5,8,9,7,9,3,2,3,8,4,6,2,6,4};
const char otherText[] PROGMEM __attribute__((used)) = "QIR firmware, build 1.0";
const unsigned char otherStates[12] PROGMEM __attribute__((used)) =
    {0x80,0x00,0x88,0xC0,0x00,0x00,0x40,0x44,0x00,0xF0,0xFF,0x00};
)";

bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

bool writeHeader(const TProgList &list, const QString &dir)
{
    QStringList items;
    list.GenSrc(items);
    return writeFile(dir + QStringLiteral("/qir_prog.h"), HeaderFileBytes(items));
}

// The generated header's two array declarations and initializers, without
// the comments (the names are the only thing a firmware cannot give back).
QString arrayText(const TProgList &list)
{
    QStringList items;
    list.GenSrc(items);
    const QString text = HeaderFileText(items);
    const qsizetype from = text.indexOf(QStringLiteral("const unsigned char"));
    const qsizetype to = text.lastIndexOf(QStringLiteral("};"));
    QString arrays = text.mid(from, to - from);
    arrays.remove(QRegularExpression(QStringLiteral("//[^\r\n]*")));
    return arrays;
}

enum class TExpect { Exact, ExactOrRefused };

struct TForm {
    const char *Name;
    QString File;
};

} // namespace

class TstFirmwareRecover : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        checkTools();
        for (const char *name : {"avr-objcopy", "avr-strip"})
            QVERIFY2(!tool(name).isEmpty(), name);
    }

    void forms_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("mcu");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<bool>("ownNames");
        QTest::addColumn<bool>("byShape"); // found also without symbols

        QTest::newRow("states, atmega328p -Os") << "states" << "atmega328p" << QStringList{"-Os"} << false << true;
        QTest::newRow("states, atmega328p -O0, own names")
            << "states" << "atmega328p" << QStringList{"-O0"} << true << true;
        QTest::newRow("states, atmega2560 -O2") << "states" << "atmega2560" << QStringList{"-O2"} << false << true;
        QTest::newRow("states, atmega2560 -Os -flto, own names")
            << "states" << "atmega2560" << QStringList{"-Os", "-flto"} << true << true;
        QTest::newRow("smallest, atmega328p -Os") << "smallest" << "atmega328p" << QStringList{"-Os"} << false << false;
        QTest::newRow("largest, atmega328p -O2, own names")
            << "largest" << "atmega328p" << QStringList{"-O2"} << true << true;
        QTest::newRow("largest, atmega2560 -Os -flto")
            << "largest" << "atmega2560" << QStringList{"-Os", "-flto"} << false << true;
        // Every byte value, stale direction bits included: by symbols only.
        QTest::newRow("any bytes, atmega328p -Os") << "any bytes" << "atmega328p" << QStringList{"-Os"} << false
                                                  << false;
    }
    void forms()
    {
        QFETCH(QString, set);
        QFETCH(QString, mcu);
        QFETCH(QStringList, flags);
        QFETCH(bool, ownNames);
        QFETCH(bool, byShape);

        TProgList list;
        if (set == u"states")
            StateSet(list, SomeLengths(17, 7), 11);
        else if (set == u"smallest")
            StateSet(list, {1}, 3);
        else if (set == u"largest")
            StateSet(list, std::vector<int>(99, 99), 5);
        else
            firmware_docs::maximalSet(list);
        QStringList defines;
        if (ownNames) {
            list.SetSrcFilePrgLenDecl(QStringLiteral("const unsigned char lensOfSet[%d] PROGMEM ="));
            list.SetSrcFilePrgStpDecl(QStringLiteral("const uint8_t stepsOfSet[%d] PROGMEM ="));
            defines = QStringList{"-DprogLength=lensOfSet", "-DprogSteps=stepsOfSet", "-include", "stdint.h"};
        }

        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString dir = tmp.path();
        QVERIFY(writeHeader(list, dir));
        QVERIFY(writeFile(dir + QStringLiteral("/other.c"), OtherData));
        const TRun cc = run(tool("avr-gcc"),
                            QStringList{"-mmcu=" + mcu, "-std=c99"} + flags + Warnings + defines
                                + QStringList{"-I", dir, DumpSource, "other.c", "-o", "fw.elf"},
                            dir);
        QVERIFY2(cc.Ok, qPrintable(cc.Report));
        const QString flashEnd = mcu == u"atmega2560" ? QStringLiteral("0x40000") : QStringLiteral("0x8000");
        const QList<QStringList> makers = {
            {"avr-strip", "-o", "stripped.elf", "fw.elf"},
            {"avr-objcopy", "-O", "ihex", "-R", ".eeprom", "fw.elf", "fw.hex"},
            {"avr-objcopy", "-O", "binary", "-R", ".eeprom", "fw.elf", "fw.bin"},
            {"avr-objcopy", "-O", "ihex", "-R", ".eeprom", "--gap-fill", "0xff", "--pad-to", flashEnd, "fw.elf",
             "flash.hex"},
        };
        for (const QStringList &m : makers) {
            const TRun r = run(tool(m[0].toLatin1()), m.mid(1), dir);
            QVERIFY2(r.Ok, qPrintable(r.Report));
        }

        const TArrays want = ArraysOf(list);
        const QString wantText = arrayText(list);
        for (const TForm &form : {TForm{"ELF", "fw.elf"}, TForm{"stripped ELF", "stripped.elf"},
                                  TForm{"HEX", "fw.hex"}, TForm{"binary", "fw.bin"}, TForm{"flash dump", "flash.hex"}}) {
            const QString file = dir + u'/' + form.File;
            const TFirmwareSearch found = SearchFirmwareFile(file);
            const bool symbols = form.File == u"fw.elf";
            const QByteArray where = QByteArray(form.Name) + ": " + FirmwareRefusal(found, file).toUtf8();
            if (!symbols && !byShape) {
                // Without symbols a set not made of states is no shape: it
                // may be refused, never replaced by other bytes.
                if (found.Result == TFirmwareFound::Set) {
                    const TFirmwareCandidate &c = found.Candidates.front();
                    QVERIFY2((TArrays{c.Lengths, c.Steps} == want), where.constData());
                }
                qInfo("%s: %s", form.Name, found.Result == TFirmwareFound::Set ? "recovered" : where.constData());
                continue;
            }
            QVERIFY2(found.Result == TFirmwareFound::Set, where.constData());
            const TFirmwareCandidate &c = found.Candidates.front();
            QCOMPARE(c.BySymbols, symbols);
            QCOMPARE((TArrays{c.Lengths, c.Steps}), want);

            TProgList back;
            back.TakeSet(RecoveredSet(c, file, QDate(2026, 12, 16)));
            if (ownNames) {
                back.SetSrcFilePrgLenDecl(list.SrcFilePrgLenDecl());
                back.SetSrcFilePrgStpDecl(list.SrcFilePrgStpDecl());
            }
            QCOMPARE(arrayText(back), wantText);
            qInfo("%s: recovered %s", form.Name, qPrintable(CandidateText(c)));
        }

        // The set from the flash dump, built again and run: it prints the
        // source's arrays.
        if (byShape) {
            const TFirmwareSearch found = SearchFirmwareFile(dir + QStringLiteral("/flash.hex"));
            QVERIFY(found.Result == TFirmwareFound::Set);
            TProgList back;
            back.TakeSet(RecoveredSet(found.Candidates.front(), QStringLiteral("flash.hex"), QDate(2026, 12, 16)));
            QTemporaryDir again;
            QVERIFY(writeHeader(back, again.path()));
            checkAvr(list, again.path());
        }
    }
};

QTEST_GUILESS_MAIN(TstFirmwareRecover)
#include "tst_firmware_recover.moc"
