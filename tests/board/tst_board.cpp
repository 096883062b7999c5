// SPDX-License-Identifier: GPL-2.0-or-later
// The board read against the tests' own boards on pseudo-terminals: both
// protocols read the whole flash exactly (the Mega's 256 KB across its
// 64 KB banks); each refusal comes with its message, in its time, and a
// cancelled read ends within a second; the flash's Intel HEX is read back
// by avr-objcopy; the search skips the bootloader; the texts that name
// the board.

#include "Ansi.h"
#include "BoardRead.h"
#include "BoardRecover.h"
#include "FakeBoard.h"
#include "FlashImage.h"
#include "Format.h"
#include "SerialLink.h"
#include "Strings.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>


Q_DECLARE_METATYPE(TFakeBoard::TFault)

namespace {

const QByteArray Atmega328p("\x1E\x95\x0F", 3);
const QByteArray Atmega168("\x1E\x94\x06", 3);
const QByteArray Atmega2560("\x1E\x98\x01", 3);

QByteArray RandomFlash(int Size, quint32 Seed)
{
    QRandomGenerator random(Seed);
    QByteArray bytes(Size, '\0');
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// Records what the read tells.
class TRecordingWatch : public TBoardWatch {
public:
    void Connected() override { ++FConnected; }
    void Progress(qint64 Done, qint64 Total) override
    {
        if (Done < FLast || Total != FTotal)
            FMonotonic = false;
        FLast = Done;
    }
    int FConnected = 0;
    qint64 FLast = 0;
    qint64 FTotal = 0;
    bool FMonotonic = true;
};

// The read's refusal message, or "" when it read.
QString Refusal(const TBoardRequest &Request, qint64 &Ms)
{
    TBoardWatch watch;
    QElapsedTimer clock;
    clock.start();
    try {
        ReadBoardFlash(Request, watch);
    } catch (const EBoardError &e) {
        Ms = clock.elapsed();
        return e.message();
    }
    Ms = clock.elapsed();
    return QString();
}

} // namespace

class TstBoard : public QObject {
    Q_OBJECT
private slots:
    void readsTheWholeFlash_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("uno, STK500") << "uno";
        QTest::newRow("nano-old, STK500") << "nano-old";
        QTest::newRow("mega, STK500v2, 256 KB") << "mega";
    }
    void readsTheWholeFlash()
    {
        QFETCH(QString, kind);
        const TBoardKind *k = FindBoardKind(kind);
        QVERIFY(k);
        const QByteArray flash = RandomFlash(k->FlashSize, 36);
        TFakeBoard board(k->Protocol, flash, QByteArray(k->Signature, 3));
        TRecordingWatch watch;
        watch.FTotal = k->FlashSize;
        const QByteArray got = ReadBoardFlash({board.Port(), k, 0}, watch);
        QCOMPARE(got.size(), flash.size());
        QVERIFY(got == flash);
        QCOMPARE(watch.FConnected, 1);
        QVERIFY(watch.FMonotonic);
        QCOMPARE(watch.FLast, qint64(k->FlashSize));
    }

    // Each refusal in the user's words and in its time; a port that is
    // not there or is held answers at once.
    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<TFakeBoard::TFault>("fault");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<QString>("message"); // %1: the port
        QTest::addColumn<int>("maxMs");

        const auto msg = [](const QString &Templ, std::initializer_list<FormatArg> Rest) {
            std::vector<FormatArg> args{QStringLiteral("%1")};
            args.insert(args.end(), Rest);
            return Format(Templ, args);
        };
        QTest::newRow("silent") << "uno" << TFakeBoard::TFault::Silent << Atmega328p
                                << msg(Str::BoardNoAnswer, {QStringLiteral("uno"), qint64(115200)}) << 30000;
        QTest::newRow("another chip") << "uno" << TFakeBoard::TFault::None << Atmega168
                                      << msg(Str::BoardWrongChip, {QStringLiteral("ATmega168"), QStringLiteral("1E 94 06"),
                                                                   QStringLiteral("uno"), QStringLiteral("ATmega328P"),
                                                                   QStringLiteral("1E 95 0F")})
                                      << 3000;
        QTest::newRow("another chip, STK500v2")
            << "mega" << TFakeBoard::TFault::None << QByteArray("\x1E\x97\x03", 3)
            << msg(Str::BoardWrongChip, {QStringLiteral("ATmega1280"), QStringLiteral("1E 97 03"), QStringLiteral("mega"),
                                         QStringLiteral("ATmega2560"), QStringLiteral("1E 98 01")})
            << 3000;
        // Read again twice after a new greeting, then refused with what
        // went wrong first.
        QTest::newRow("replies cut short") << "uno" << TFakeBoard::TFault::CutReply << Atmega328p
                                           << msg(Str::BoardCutReply, {qint64(64), qint64(128)}) << 10000;
        QTest::newRow("replies cut short, STK500v2") << "mega" << TFakeBoard::TFault::CutReply << Atmega2560
                                                     << msg(Str::BoardCutReply, {qint64(127), qint64(259)}) << 10000;
        QTest::newRow("port closed mid-read") << "uno" << TFakeBoard::TFault::CloseMidRead << Atmega328p
                                              << QStringLiteral("port gone") << 5000;
        QTest::newRow("wrong byte") << "uno" << TFakeBoard::TFault::WrongByte << Atmega328p
                                    << msg(Str::BoardBadReply, {QStringLiteral("READ_PAGE: 0x42")}) << 3000;
        QTest::newRow("bad checksum, STK500v2") << "mega" << TFakeBoard::TFault::BadChecksum << Atmega2560
                                                << msg(Str::BoardBadReply, {QStringLiteral("CMD_READ_FLASH_ISP: checksum")})
                                                << 3000;
    }
    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(TFakeBoard::TFault, fault);
        QFETCH(QByteArray, signature);
        QFETCH(QString, message);
        QFETCH(int, maxMs);

        const TBoardKind *k = FindBoardKind(kind);
        TFakeBoard board(k->Protocol, RandomFlash(k->FlashSize, 7), signature, fault);
        qint64 ms = 0;
        const QString got = Refusal({board.Port(), k, 0}, ms);
        if (message == u"port gone")
            QVERIFY2(got.startsWith(Format(Str::BoardPortGone, {board.Port(), QString()})), qPrintable(got));
        else
            QCOMPARE(got, message.arg(board.Port()));
        QVERIFY2(ms < maxMs, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    }

    // One reply gone wrong is read again after a new greeting, from the
    // block where it went wrong: the flash comes back whole and exact.
    void resumesAfterOneFault_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("STK500") << "uno";
        QTest::newRow("STK500v2") << "mega";
    }
    void resumesAfterOneFault()
    {
        QFETCH(QString, kind);
        const TBoardKind *k = FindBoardKind(kind);
        const QByteArray flash = RandomFlash(k->FlashSize, 12);
        TFakeBoard board(k->Protocol, flash, QByteArray(k->Signature, 3), TFakeBoard::TFault::CutOnce);
        TBoardWatch watch;
        QVERIFY(ReadBoardFlash({board.Port(), k, 0}, watch) == flash);
        QCOMPARE(board.BlocksServed(), k->FlashSize / (k->Protocol == TBootProtocol::Stk500 ? 128 : 256) + 1);
    }

    void portRefusals()
    {
        const TBoardKind *uno = FindBoardKind(u"uno");
        qint64 ms = 0;
        QCOMPARE(Refusal({QStringLiteral("/dev/ttyNoSuchPort9"), uno, 0}, ms),
                 Format(Str::BoardNoPort, {QStringLiteral("/dev/ttyNoSuchPort9")}));
        QVERIFY(ms < 1000);

        // Held by another program (here a port of Qt's own, with its lock file).
        TFakeBoard board(TBootProtocol::Stk500, RandomFlash(uno->FlashSize, 1), Atmega328p);
        QSerialPort other(board.Port());
        QVERIFY(other.open(QIODevice::ReadWrite));
        QCOMPARE(Refusal({board.Port(), uno, 0}, ms), Format(Str::BoardPortBusy, {board.Port()}));
        QVERIFY(ms < 1000);
        other.close();
        TBoardWatch watch;
        QCOMPARE(ReadBoardFlash({board.Port(), uno, 0}, watch).size(), uno->FlashSize);
    }

    // Cancel from another thread ends the read within a second, at once
    // after it was asked, whatever the read was waiting for.
    void cancel()
    {
        const TBoardKind *uno = FindBoardKind(u"uno");
        TFakeBoard board(TBootProtocol::Stk500, RandomFlash(uno->FlashSize, 2), Atmega328p, TFakeBoard::TFault::Slow);
        TBoardWatch watch;
        bool cancelled = false;
        QElapsedTimer sinceCancel;
        // A thread of Qt's, as the editor's, which the port's notifiers need.
        std::unique_ptr<QThread> reader(QThread::create([&] {
            try {
                ReadBoardFlash({board.Port(), uno, 0}, watch);
            } catch (const TBoardCancelled &) {
                cancelled = true;
            }
        }));
        reader->start();
        QTRY_VERIFY_WITH_TIMEOUT(board.BlocksServed() >= 1, 20000);
        sinceCancel.start();
        watch.Cancel();
        QVERIFY(reader->wait(5000));
        QVERIFY(cancelled);
        QVERIFY2(sinceCancel.elapsed() < 1000, qPrintable(QString::number(sinceCancel.elapsed())));
    }

    // The dump as avr-objcopy reads Intel HEX, and as our own reader does:
    // every byte at its address, the extended addresses past 64 KB.
    void flashHex()
    {
        const QByteArray flash = RandomFlash(256 * 1024, 3);
        const QByteArray hex = FlashHex(flash);
        QVERIFY(hex.startsWith(":10000000"));
        QVERIFY(hex.endsWith(":00000001FF\r\n"));
        QCOMPARE(hex.count(":020000040001"), 1);
        QString why;
        const std::optional<TFlashImage> image = ReadIntelHexImage(hex, why);
        QVERIFY2(image, qPrintable(why));
        QCOMPARE(image->Segments.size(), size_t(1));
        QVERIFY(image->Segments[0].Bytes == flash);

        const QString objcopy = QStandardPaths::findExecutable(QStringLiteral("avr-objcopy"));
        QVERIFY2(!objcopy.isEmpty(), "avr-objcopy (scripts/deps.sh test installs it)");
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("flash.hex")));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(hex) == hex.size());
        f.close();
        QProcess p;
        p.start(objcopy, {QStringLiteral("-I"), QStringLiteral("ihex"), QStringLiteral("-O"), QStringLiteral("binary"),
                          f.fileName(), dir.filePath(QStringLiteral("flash.bin"))});
        QVERIFY(p.waitForFinished() && p.exitCode() == 0);
        QFile bin(dir.filePath(QStringLiteral("flash.bin")));
        QVERIFY(bin.open(QIODevice::ReadOnly));
        QVERIFY(bin.readAll() == flash);
    }

    // The board's flash is searched as a dump file of the same bytes:
    // neither erased flash before the bootloader, nor erased flash after
    // the firmware's last bytes that look like lengths, nor a set that no
    // code reads is a set; --at takes the last, with the board's texts.
    void search()
    {
        const TBoardKind &uno = *FindBoardKind(u"uno");
        QByteArray erased(uno.FlashSize, char(0xFF));
        // optiboot's first bytes at its section.
        erased.replace(0x7E00, 4, QByteArray("\x11\x24\x84\xB7", 4));
        QByteArray tail = erased;
        tail.replace(0, 0x1000, RandomFlash(0x1000, 5));
        tail.replace(0x1000, 3, QByteArray("\x01\x28\x00", 3));
        const QByteArray lengths("\x05\x08\x03\x06\x04", 5);
        const QByteArray steps = QByteArray::fromHex("80 88 C0 00 44 22 11 F0 CC 40 A2 10 00 80 C4 30 88 E0 00 00 F2 11 44 C0 22 90");
        QByteArray unread = erased;
        unread.replace(0, 0x3000, RandomFlash(0x3000, 11));
        unread.replace(0x100, lengths.size() + steps.size(), lengths + steps);
        for (const QByteArray &flash : {erased, tail, unread}) {
            const TFirmwareSearch none = SearchBoardFlash(flash);
            QCOMPARE(none.Result, TFirmwareFound::NoSet);
            QCOMPARE(none.Result, SearchFirmware(flash).Result);
            QCOMPARE(BoardRefusal(none, QStringLiteral("COM3")),
                     Format(Str::BoardNoSet, {QStringLiteral("COM3"), Str::FirmwareNoArrays}));
        }

        TFirmwareOptions at;
        at.At = 0x100;
        at.AtSteps = 0x105;
        const TFirmwareSearch found = SearchBoardFlash(unread, at);
        QVERIFY2(found.Result == TFirmwareFound::Set, qPrintable(BoardRefusal(found, QStringLiteral("COM3"))));
        QCOMPARE(found.Candidates.front().LengthsAddress, quint64(0x100));
        QCOMPARE(found.Candidates.front().Steps, steps);
        const TImportedSet set = BoardRecoveredSet(found.Candidates.front(), uno, QStringLiteral("/dev/ttyUSB0"),
                                                   QDate(2026, 12, 18));
        QCOMPARE(set.Progs.size(), size_t(5));
        QCOMPARE(set.Header.Comment(), ToAnsi(Format(Str::BoardComment, {QStringLiteral("uno"), QStringLiteral("/dev/ttyUSB0"),
                                                                         QStringLiteral("0x100"), QStringLiteral("0x105")})));
    }
};

QTEST_GUILESS_MAIN(TstBoard)
#include "tst_board.moc"
