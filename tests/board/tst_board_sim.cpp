// SPDX-License-Identifier: GPL-2.0-or-later
// qirtool recover --port as a user runs it: against boards simulated by
// simavr with Debian's real bootloaders (optiboot on the Uno, the older
// ATmegaBOOT on the Nano, STK500v2 on the Mega 2560, and optiboot on an
// ATmega168 for a chip of another kind), each running a firmware built
// here with a set in its flash; then against the tests' own boards for
// what only they do on demand (a port closed mid-read, a flash without a
// set or with one no code reads), a port its user may not open, and wrong
// options. A read that fails writes nothing; a dump gives the answer the
// board gave.

#include "Ansi.h"
#include "BoardKinds.h"
#include "BoardRead.h"
#include "BoardSim.h"
#include "FakeBoard.h"
#include "Format.h"
#include "RecoverSets.h"
#include "Strings.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace board_sim;
using namespace recover_sets;

namespace {

struct TToolRun {
    int Exit = -1;
    QString Err;
};

TToolRun Qirtool(const QStringList &Args, const QString &Dir, const QStringList &Prefix = {})
{
    QProcess p;
    p.setWorkingDirectory(Dir);
    const QStringList args = Prefix.isEmpty() ? Args : Prefix.mid(1) + QStringList{QStringLiteral(QIRTOOL_PATH)} + Args;
    p.start(Prefix.isEmpty() ? QStringLiteral(QIRTOOL_PATH) : Prefix.first(), args);
    if (!p.waitForFinished(120000))
        p.kill();
    p.waitForFinished();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

QString ToolLine(const QString &Message) { return Format(Str::ToolMessage, {Message}); }

QByteArray FileBytes(const QString &Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An Intel HEX file as avr-objcopy reads it.
QByteArray ObjcopyBinary(const QString &Hex, const QString &Dir)
{
    bool ok = false;
    Run(QStandardPaths::findExecutable(QStringLiteral("avr-objcopy")),
        {QStringLiteral("-I"), QStringLiteral("ihex"), QStringLiteral("-O"), QStringLiteral("binary"), Hex,
         QStringLiteral("dump.bin")},
        Dir, ok);
    return ok ? FileBytes(QDir(Dir).filePath(QStringLiteral("dump.bin"))) : QByteArray();
}

QByteArray RandomCode(int Size, quint32 Seed)
{
    QRandomGenerator random(Seed);
    QByteArray bytes(Size, '\0');
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

} // namespace

class TstBoardSim : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        for (const char *name : {"avr-g++", "avr-objcopy"})
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(name)).isEmpty(),
                     qPrintable(QStringLiteral("%1 (scripts/deps.sh test installs it)").arg(QLatin1String(name))));
        QVERIFY2(QFile::exists(Bootloaders + QStringLiteral("optiboot/optiboot_atmega328.hex")),
                 "Debian's bootloaders (arduino-core-avr; scripts/deps.sh test installs it)");
    }

    // Each board kind read through its real bootloader: the set exactly,
    // its comment naming board and port, and the dump byte for byte the
    // flash the board holds. The Uno and the Nano run in real time, as
    // their bootloaders' time-outs need; the Mega's 256 KB twice as fast,
    // which its bootloader bears.
    void boards_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mcu");
        QTest::addColumn<QString>("bootloader");
        QTest::addColumn<QVector<int>>("lengths");
        QTest::addColumn<double>("pace");
        const auto some = [](int Count, unsigned Seed) {
            const std::vector<int> l = SomeLengths(Count, Seed);
            return QVector<int>(l.begin(), l.end());
        };
        QTest::newRow("uno, optiboot") << "uno" << "atmega328p" << "optiboot/optiboot_atmega328.hex" << some(12, 3) << 1.0;
        QTest::newRow("nano-old, ATmegaBOOT") << "nano-old" << "atmega328p" << "atmega/ATmegaBOOT_168_atmega328.hex"
                                              << some(5, 9) << 1.0;
        QTest::newRow("mega, STK500v2, 99 x 99") << "mega" << "atmega2560" << "stk500v2/stk500boot_v2_mega2560.hex"
                                                 << QVector<int>(99, 99) << 2.0;
    }
    void boards()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mcu);
        QFETCH(QString, bootloader);
        QFETCH(QVector<int>, lengths);
        QFETCH(double, pace);

        TProgList list;
        StateSet(list, std::vector<int>(lengths.begin(), lengths.end()), 17);
        QTemporaryDir dir;
        const QString built = BuildFirmware(list, mcu, dir.path());
        QVERIFY2(built.isEmpty(), qPrintable(built));
        const QString firmware = dir.filePath(QStringLiteral("fw.hex"));
        TSimulatedBoard board(mcu, Bootloaders + bootloader, firmware, pace);
        QVERIFY2(!board.Port().isEmpty(), qPrintable(board.Report()));

        const TToolRun r = Qirtool({QStringLiteral("recover"), QStringLiteral("--port"), board.Port(),
                                    QStringLiteral("--board"), kind, QStringLiteral("-o"), QStringLiteral("set.qir"),
                                    QStringLiteral("--dump"), QStringLiteral("flash.hex")},
                                   dir.path());
        QVERIFY2(r.Exit == 0, qPrintable(r.Err + board.Report()));
        QCOMPARE(r.Err, QString());

        TProgList back;
        QVERIFY(back.LoadFromFile(dir.filePath(QStringLiteral("set.qir")), [](const QString &) {}));
        QCOMPARE(ArraysOf(back), ArraysOf(list));
        QVERIFY2(FromAnsi(back.ProgSetHeader().Comment()).startsWith(Format(Str::BoardComment, {kind, board.Port(),
                                                                                                  QString(), QString()})
                                                                          .section(u'(', 0, 0)),
                 qPrintable(FromAnsi(back.ProgSetHeader().Comment())));

        const TBoardKind *k = FindBoardKind(kind);
        const QByteArray want = ExpectedFlash(k->FlashSize, {firmware, Bootloaders + bootloader});
        QCOMPARE(want.size(), k->FlashSize);
        QVERIFY(ObjcopyBinary(QStringLiteral("flash.hex"), dir.path()) == want);
    }

    // The reader held up for longer than optiboot waits (a machine under
    // load): the bootloader has started the firmware meanwhile, and the
    // read goes on after a new greeting, the flash whole and exact.
    void resumesAfterTheBootloaderTimedOut()
    {
        TProgList list;
        StateSet(list, SomeLengths(6, 4), 3);
        QTemporaryDir dir;
        const QString built = BuildFirmware(list, QStringLiteral("atmega328p"), dir.path());
        QVERIFY2(built.isEmpty(), qPrintable(built));
        const QString firmware = dir.filePath(QStringLiteral("fw.hex"));
        const QString bootloader = Bootloaders + QStringLiteral("optiboot/optiboot_atmega328.hex");
        TSimulatedBoard board(QStringLiteral("atmega328p"), bootloader, firmware);
        QVERIFY2(!board.Port().isEmpty(), qPrintable(board.Report()));

        class TStallingWatch : public TBoardWatch {
        public:
            void Progress(qint64 Done, qint64) override
            {
                if (Done == 8192)
                    QThread::msleep(1500);
            }
        } watch;
        QByteArray flash;
        try {
            flash = ReadBoardFlash({board.Port(), FindBoardKind(u"uno"), 0}, watch);
        } catch (const EBoardError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QVERIFY(flash == ExpectedFlash(32 * 1024, {firmware, bootloader}));
    }

    // A chip of another kind answers with its own signature (optiboot on
    // an ATmega168): both chips are named, and nothing is written.
    void anotherChip()
    {
        QTemporaryDir dir;
        TSimulatedBoard board(QStringLiteral("atmega168"), Bootloaders + QStringLiteral("optiboot/optiboot_atmega168.hex"),
                              QString());
        QVERIFY2(!board.Port().isEmpty(), qPrintable(board.Report()));
        const TToolRun r = Qirtool({QStringLiteral("recover"), QStringLiteral("--port"), board.Port(), QStringLiteral("--board"),
                                    QStringLiteral("uno"), QStringLiteral("-o"), QStringLiteral("set.qir"),
                                    QStringLiteral("--dump"), QStringLiteral("flash.hex")},
                                   dir.path());
        QCOMPARE(r.Exit, 2);
        QCOMPARE(r.Err, ToolLine(Format(Str::BoardWrongChip, {board.Port(), QStringLiteral("ATmega168"),
                                                              QStringLiteral("1E 94 06"), QStringLiteral("uno"),
                                                              QStringLiteral("ATmega328P"), QStringLiteral("1E 95 0F")})));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    // The tests' own boards: what is written and the exit code for each
    // end. "firmware" is the flash of a Uno running a firmware built here;
    // "unread" a set among bytes no code of which reads it.
    void outcomes_data()
    {
        QTest::addColumn<QString>("flash"); // "firmware", "unread", "erased"
        QTest::addColumn<TFakeBoard::TFault>("fault");
        QTest::addColumn<QString>("at");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QStringList>("files"); // written
        QTest::newRow("a set") << "firmware" << TFakeBoard::TFault::None << "" << 0 << QStringList{"flash.hex", "set.qir"};
        QTest::newRow("no set: only the dump") << "erased" << TFakeBoard::TFault::None << "" << 1 << QStringList{"flash.hex"};
        QTest::newRow("a set no code reads: only the dump") << "unread" << TFakeBoard::TFault::None << "" << 1
                                                            << QStringList{"flash.hex"};
        QTest::newRow("a set no code reads, picked") << "unread" << TFakeBoard::TFault::None << "0x100,0x109" << 0
                                                     << QStringList{"flash.hex", "set.qir"};
        QTest::newRow("port closed mid-read: nothing") << "firmware" << TFakeBoard::TFault::CloseMidRead << "" << 2
                                                       << QStringList{};
    }
    void outcomes()
    {
        QFETCH(QString, flash);
        QFETCH(TFakeBoard::TFault, fault);
        QFETCH(QString, at);
        QFETCH(int, exit);
        QFETCH(QStringList, files);

        const TBoardKind &uno = *FindBoardKind(u"uno");
        TProgList list;
        StateSet(list, SomeLengths(9, 5), 8);
        const TArrays set = ArraysOf(list);
        QByteArray bytes(uno.FlashSize, char(0xFF));
        QTemporaryDir dir;
        if (flash == u"firmware") {
            QTemporaryDir build;
            const QString built = BuildFirmware(list, QStringLiteral("atmega328p"), build.path());
            QVERIFY2(built.isEmpty(), qPrintable(built));
            bytes = ExpectedFlash(uno.FlashSize, {build.filePath(QStringLiteral("fw.hex")),
                                                  Bootloaders + QStringLiteral("optiboot/optiboot_atmega328.hex")});
        } else if (flash == u"unread") {
            bytes.replace(0, 0x3000, RandomCode(0x3000, 4));
            bytes.replace(0x100, set.Lengths.size() + set.Steps.size(), set.Lengths + set.Steps);
        }
        TFakeBoard board(TBootProtocol::Stk500, bytes, QByteArray(uno.Signature, 3), fault);
        QStringList args{QStringLiteral("recover"), QStringLiteral("--port"), board.Port(), QStringLiteral("--board"),
                         QStringLiteral("uno"), QStringLiteral("-o"), QStringLiteral("set.qir"), QStringLiteral("--dump"),
                         QStringLiteral("flash.hex")};
        if (!at.isEmpty())
            args << QStringLiteral("--at") << at;
        const TToolRun r = Qirtool(args, dir.path());
        QVERIFY2(r.Exit == exit, qPrintable(r.Err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), files);
        if (exit == 0) {
            TProgList back;
            QVERIFY(back.LoadFromFile(dir.filePath(QStringLiteral("set.qir")), [](const QString &) {}));
            QCOMPARE(ArraysOf(back), set);
        }
        if (exit == 1)
            QCOMPARE(r.Err, ToolLine(Format(Str::BoardNoSet, {board.Port(), Str::FirmwareNoArrays})));
        // The dump gives the same answer as a file.
        if (fault == TFakeBoard::TFault::None && at.isEmpty()) {
            const TToolRun file = Qirtool({QStringLiteral("recover"), QStringLiteral("flash.hex"), QStringLiteral("-o"),
                                           QStringLiteral("file.qir")},
                                          dir.path());
            QCOMPARE(file.Exit, exit);
            if (exit == 0)
                QCOMPARE(FileBytes(dir.filePath(QStringLiteral("file.qir"))).mid(256),
                         FileBytes(dir.filePath(QStringLiteral("set.qir"))).mid(256));
        }
    }

    // A port this user may not open: what to do about it, on Linux the
    // dialout group. The test's pseudo-terminal belongs to root.
    void notPermitted()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to run qirtool as another user");
        const TBoardKind &uno = *FindBoardKind(u"uno");
        TFakeBoard board(TBootProtocol::Stk500, QByteArray(uno.FlashSize, char(0xFF)), QByteArray(uno.Signature, 3));
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), QFile::Permissions(0x7777));
        const TToolRun r = Qirtool({QStringLiteral("recover"), QStringLiteral("--port"), board.Port(), QStringLiteral("--board"),
                                    QStringLiteral("uno"), QStringLiteral("-o"), QStringLiteral("set.qir")},
                                   dir.path(),
                                   {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                    QStringLiteral("--clear-groups")});
        QCOMPARE(r.Exit, 2);
        QCOMPARE(r.Err, ToolLine(Format(Str::BoardPortDenied, {board.Port()})));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString names = BoardKindNames();
        QTest::newRow("no board kind") << QStringList{"--port", "/dev/ttyUSB9"} << Format(Str::ToolBoardNeeded, {names});
        QTest::newRow("unknown board kind") << QStringList{"--port", "/dev/ttyUSB9", "--board", "leonardo"}
                                            << Format(Str::ToolBoardUnknown, {QStringLiteral("leonardo"), names});
        QTest::newRow("bad speed") << QStringList{"--port", "/dev/ttyUSB9", "--board", "uno", "--baud", "fast"}
                                   << Format(Str::ToolBadBaud, {QStringLiteral("fast")});
        QTest::newRow("port and file") << QStringList{"fw.hex", "--port", "/dev/ttyUSB9", "--board", "uno"}
                                       << Str::ToolPortAndFile;
        QTest::newRow("dump without port") << QStringList{"fw.hex", "--dump", "x.hex"}
                                           << Format(Str::ToolOnlyWithPort, {QStringLiteral("--dump")});
        QTest::newRow("board without port") << QStringList{"fw.hex", "--board", "uno"}
                                            << Format(Str::ToolOnlyWithPort, {QStringLiteral("--board")});
        QTest::newRow("no port at all") << QStringList{"--port", "/dev/ttyNoSuchPort9", "--board", "uno"}
                                        << Format(Str::BoardNoPort, {QStringLiteral("/dev/ttyNoSuchPort9")});
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const TToolRun r = Qirtool(QStringList{QStringLiteral("recover")} + args + QStringList{"-o", "set.qir"}, dir.path());
        QCOMPARE(r.Exit, 2);
        QVERIFY2(r.Err.startsWith(ToolLine(message)), qPrintable(r.Err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstBoardSim)
#include "tst_board_sim.moc"
