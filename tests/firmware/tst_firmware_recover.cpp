// SPDX-License-Identifier: GPL-2.0-or-later
// Sets brought back from firmwares built as owners build them
// (OwnerFirmwares.h): Arduino sketches with LTO for the Uno and the Mega,
// plain C players, the header's own test program; sets edited with the
// channel cycle (any byte value); two sets, an older firmware's pages under
// a newer one, a set the compiler left out, far data on the Mega. Each
// form of each firmware either gives the set exactly or is refused with
// the set among its candidates, never another set; the forms without
// symbols all give the same answer. What each gave is printed as a table.

#include "FirmwareDocuments.h"
#include "FirmwareFiles.h"
#include "FirmwareFinder.h"
#include "FirmwareHarness.h"
#include "FirmwareMessages.h"
#include "FirmwareSet.h"
#include "OwnerFirmwares.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace firmware_files;
using namespace owner_firmwares;

namespace {

const QString Owner = QStringLiteral(QIR_SOURCE_DIR "/tests/firmware/owner/");

QByteArray Source(const char *Name)
{
    QFile f(Owner + QLatin1String(Name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The set as a document.
void ListOf(const TSetArrays &Set, TProgList &List)
{
    List.NewDocument(QDate(2026, 12, 16));
    List.Clear();
    qsizetype at = 0;
    for (const char n : Set.Lengths) {
        auto p = std::make_unique<TProg>();
        p->SetStepBytes(StepsOf(Set.Steps.mid(at, uchar(n))));
        at += uchar(n);
        List.Add(std::move(p));
    }
}

// Its header, generated as the editor generates it (with the declarations
// given, when not the default ones).
QByteArray HeaderOf(const TSetArrays &Set, const QString &LengthsDecl = QString(), const QString &StepsDecl = QString())
{
    TProgList list;
    ListOf(Set, list);
    if (!LengthsDecl.isEmpty()) {
        list.SetSrcFilePrgLenDecl(LengthsDecl);
        list.SetSrcFilePrgStpDecl(StepsDecl);
    }
    QStringList items;
    list.GenSrc(items);
    return HeaderFileBytes(items);
}

// What a form gave: the set exactly, the set among the candidates of a
// refusal, a refusal without it, or another set (never allowed).
enum class TOutcome { Exact, Listed, Refused, Wrong };

const char *OutcomeText(TOutcome O)
{
    switch (O) {
    case TOutcome::Exact:
        return "exact";
    case TOutcome::Listed:
        return "refused, listed";
    case TOutcome::Refused:
        return "refused";
    case TOutcome::Wrong:
        break;
    }
    return "WRONG SET";
}

TOutcome OutcomeOf(const TFirmwareSearch &Search, const std::vector<TSetArrays> &Sets)
{
    const auto isSet = [&](const TFirmwareCandidate &c) {
        return std::any_of(Sets.begin(), Sets.end(), [&](const TSetArrays &s) { return s == TSetArrays{c.Lengths, c.Steps}; });
    };
    if (Search.Result == TFirmwareFound::Set)
        return Sets.size() == 1 && isSet(Search.Candidates.front()) ? TOutcome::Exact : TOutcome::Wrong;
    const int listed = int(std::count_if(Search.Candidates.begin(), Search.Candidates.end(), isSet));
    return !Sets.empty() && listed == int(Sets.size()) ? TOutcome::Listed : TOutcome::Refused;
}

// The answer of a form without symbols, to compare between forms.
QString Answer(const TFirmwareSearch &Search)
{
    QString text = QString::number(int(Search.Result));
    for (const TFirmwareCandidate &c : Search.Candidates)
        text += u' ' + QString::fromLatin1(c.Lengths.toHex()) + u':' + QString::number(c.Steps.size());
    return text;
}

QStringList &Table()
{
    static QStringList rows;
    return rows;
}

} // namespace

class TstFirmwareRecover : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        checkTools();
        for (const char *name : {"avr-g++", "avr-gcc-ar", "avr-objcopy", "avr-strip"})
            QVERIFY2(!tool(name).isEmpty(), name);
        QVERIFY2(QFile::exists(Arduino + QStringLiteral("/cores/arduino/Arduino.h")),
                 "Debian's arduino-core-avr (scripts/deps.sh test installs it)");
    }

    void firmwares_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("kind");    // sketch, plain, sorted, ordered, far, dump
        QTest::addColumn<int>("count");       // programs in the set
        QTest::addColumn<QString>("expect");  // proved, named, none
        QTest::addColumn<QStringList>("extra"); // two sets, older, unused, zero first
        // Arduino sketches, as the IDE builds them.
        QTest::newRow("Uno sketch, 17 programs") << "Uno" << "sketch" << 17 << "proved" << QStringList();
        QTest::newRow("Mega sketch, 26 programs") << "Mega" << "sketch" << 26 << "proved" << QStringList();
        QTest::newRow("Uno sketch, 60 programs") << "Uno" << "sketch" << 60 << "proved" << QStringList();
        QTest::newRow("Uno sketch, 3 programs") << "Uno" << "sketch" << 3 << "named" << QStringList();
        QTest::newRow("Uno sketch, two sets") << "Uno" << "sketch" << 19 << "none" << QStringList{"two sets"};
        QTest::newRow("Mega sketch, set left out") << "Mega" << "sketch" << 12 << "none" << QStringList{"unused"};
        QTest::newRow("Uno sketch over an older one") << "Uno" << "sketch" << 14 << "proved" << QStringList{"older"};
        // Plain C players.
        QTest::newRow("Uno C, arrays apart") << "Uno" << "sorted" << 24 << "proved" << QStringList();
        QTest::newRow("Uno C, lengths first, first step 0x00")
            << "Uno" << "ordered" << 15 << "proved" << QStringList{"zero first"};
        QTest::newRow("Mega C, far arrays") << "Mega" << "far" << 20 << "proved" << QStringList();
        // The header's own test program: it hands the arrays to a function.
        QTest::newRow("Uno, pointers handed on") << "Uno" << "dump" << 17 << "named" << QStringList();
    }
    void firmwares()
    {
        QFETCH(QString, board);
        QFETCH(QString, kind);
        QFETCH(int, count);
        QFETCH(QString, expect);
        QFETCH(QStringList, extra);
        const TBoard &b = board == u"Uno" ? Uno : Mega;
        const unsigned seed = unsigned(count * 7 + kind.size());
        TSetArrays set = EditedSet(SomeLengths(count, seed), seed + 1);
        if (extra.contains(u"zero first"))
            set.Steps[0] = 0;
        const TSetArrays demo = EditedSet(SomeLengths(count + 4, seed + 2), seed + 3);

        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // QIR_KEEP keeps the firmwares of a failing row to look at.
        const QString dir = tmp.path();
        if (!qEnvironmentVariableIsEmpty("QIR_KEEP")) {
            tmp.setAutoRemove(false);
            qInfo("%s", qPrintable(dir));
        }
        QString why;
        bool built = false;
        std::vector<TSetArrays> sets{set};
        if (kind == u"sketch") {
            std::map<QString, QByteArray> files = {{"player.ino.cpp", Source("player.ino.cpp")}, {"player.h", Source("player.h")},
                                                   {"player_set.cpp", Source("player_set.cpp")}, {"stepper.h", Source("stepper.h")},
                                                   {"stepper.cpp", Source("stepper.cpp")}, {"qir_prog.h", HeaderOf(set)}};
            QStringList defines;
            if (extra.contains(u"two sets")) {
                QDir(dir).mkdir(QStringLiteral("demo"));
                files["demo/qir_prog.h"] = HeaderOf(demo);
                files["demo_set.cpp"] = Source("demo_set.cpp");
                defines << QStringLiteral("-DQIR_DEMO");
                sets.push_back(demo);
            }
            if (extra.contains(u"unused")) {
                defines << QStringLiteral("-DQIR_SET_UNUSED");
                sets.clear();
            }
            built = BuildSketch(b, files, dir, why, defines);
        } else if (kind == u"dump") {
            built = BuildPlainC(b, {{"qir_dump.c", Source("../qir_dump.c")}, {"qir_prog.h", HeaderOf(set)}}, {}, dir, why);
        } else {
            const bool far = kind == u"far";
            const QByteArray header = far ? HeaderOf(set, QStringLiteral("const unsigned char progLength[%d] PROGMEM_FAR ="),
                                                     QStringLiteral("const unsigned char progSteps[%d] PROGMEM_FAR ="))
                                          : HeaderOf(set);
            QStringList flags;
            if (kind == u"sorted") // arrays apart: progMessage sorts between them
                flags = {"-ffunction-sections", "-fdata-sections", "-Wl,--gc-sections", "-Wl,--sort-section=name"};
            else if (kind == u"ordered") // as written: the lengths first
                flags = {"-fno-toplevel-reorder"};
            else if (far)
                flags = {"-DQIR_FAR"};
            built = BuildPlainC(b, {{"plain_player.c", Source("plain_player.c")}, {"qir_prog.h", header}}, flags, dir, why);
        }
        QVERIFY2(built, qPrintable(why));
        std::vector<TForm> forms = Forms(b, dir, why);
        QVERIFY2(!forms.empty(), qPrintable(why));

        if (extra.contains(u"older")) {
            // The board held a firmware with a larger set; the bootloader
            // wrote the new one's pages over it and left the later ones.
            QTemporaryDir olderDir;
            const TSetArrays older = EditedSet(SomeLengths(99, seed + 5, 99), seed + 6);
            const std::map<QString, QByteArray> files = {{"player.ino.cpp", Source("player.ino.cpp")}, {"player.h", Source("player.h")},
                                                         {"player_set.cpp", Source("player_set.cpp")}, {"stepper.h", Source("stepper.h")},
                                                         {"stepper.cpp", Source("stepper.cpp")}, {"qir_prog.h", HeaderOf(older)}};
            QVERIFY2(BuildSketch(b, files, olderDir.path(), why), qPrintable(why));
            QVERIFY2(!Forms(b, olderDir.path(), why).empty(), qPrintable(why));
            QByteArray flash = FlashOf(b, QStringLiteral("boot.hex"), olderDir.path(), why);
            QFile now(dir + QStringLiteral("/fw.bin"));
            QVERIFY(now.open(QIODevice::ReadOnly));
            QByteArray pages = now.readAll();
            pages.append(QByteArray((b.PageSize - pages.size() % b.PageSize) % b.PageSize, '\xFF'));
            QVERIFY(pages.size() < flash.size() / 2);
            flash.replace(0, pages.size(), pages);
            // The older set's lengths are still there, and the code that read them.
            QVERIFY(flash.indexOf(older.Lengths) >= pages.size());
            QVERIFY(WriteText(dir + QStringLiteral("/over.bin"), flash));
            forms.push_back({QStringLiteral("dump over an older firmware"), QStringLiteral("over.bin")});
        }

        // QIR_FIRMWARE_OUT gets a copy of every form, for qirtool.exe under
        // Wine (scripts/win/wine_tests.sh) to give the same answers.
        if (const QString out = qEnvironmentVariable("QIR_FIRMWARE_OUT"); !out.isEmpty()) {
            const QString slug = QString::fromLatin1(QTest::currentDataTag())
                                     .toLower()
                                     .replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
            for (const TForm &form : forms)
                QVERIFY(QFile::copy(dir + u'/' + form.File, out + u'/' + slug + u'.' + form.File));
        }

        QStringList row{QString::fromLatin1(QTest::currentDataTag())};
        QString stripped;
        for (const TForm &form : forms) {
            const QString file = dir + u'/' + form.File;
            const TFirmwareSearch found = SearchFirmwareFile(file);
            const TOutcome outcome = OutcomeOf(found, sets);
            row << QString::fromLatin1(OutcomeText(outcome));
            const QByteArray report = form.Name.toUtf8() + ": " + FirmwareRefusal(found, form.File).toUtf8();
            QVERIFY2(outcome != TOutcome::Wrong, report.constData());
            if (expect == u"proved" || (expect == u"named" && form.Name == u"ELF"))
                QVERIFY2(outcome == TOutcome::Exact, report.constData());
            else if (!sets.empty())
                QVERIFY2(outcome == TOutcome::Listed || outcome == TOutcome::Exact, report.constData());
            if (form.Name != u"ELF" && !form.File.startsWith(u"over")) {
                // Without symbols, every form gives one answer.
                if (stripped.isEmpty())
                    stripped = Answer(found);
                QVERIFY2(Answer(found) == stripped, report.constData());
            }
        }
        Table() << QStringLiteral("| ") + row.join(QStringLiteral(" | ")) + QStringLiteral(" |");

        // The set from a board's flash, its header generated again, built and
        // run in simavr: it prints the source's arrays.
        if (QByteArray(QTest::currentDataTag()) == "Uno sketch, 17 programs") {
            const TFirmwareSearch found = SearchFirmwareFile(dir + QStringLiteral("/dump.bin"));
            QVERIFY(found.Result == TFirmwareFound::Set);
            TProgList back, original;
            back.TakeSet(RecoveredSet(found.Candidates.front(), QStringLiteral("dump.bin"), QDate(2026, 12, 16)));
            QStringList items;
            back.GenSrc(items);
            QTemporaryDir again;
            QVERIFY(WriteText(again.filePath("qir_prog.h"), HeaderFileBytes(items)));
            ListOf(set, original);
            checkAvr(original, again.path());
        }
    }

    void cleanupTestCase()
    {
        qInfo("| firmware | ELF | stripped ELF | HEX | raw | HEX with bootloader | flash dump | dump over an older one |");
        for (const QString &row : Table())
            qInfo("%s", qPrintable(row));
    }
};

QTEST_GUILESS_MAIN(TstFirmwareRecover)
#include "tst_firmware_recover.moc"
