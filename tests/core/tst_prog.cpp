// SPDX-License-Identifier: GPL-2.0-or-later
// Step bytes, channel cycle and TProg.

#include "Errors.h"
#include "Progs.h"

#include <QtTest>

using Bytes = std::vector<uint8_t>;
// Lets Qt Test hold a Bytes value in the data table of edits_data and hand it back typed through
// QFETCH.
Q_DECLARE_METATYPE(Bytes)

static TProg makeProg(const Bytes &steps)
{
    // The program is created at its full length first, because SetSteps only overwrites existing
    // indices. An empty list gives a program of zero steps and the loop does not run.
    TProg p(int(steps.size()), "name");
    for (size_t i = 0; i < steps.size(); ++i)
        p.SetSteps(int(i), steps[i]);
    return p;
}

// Qt Test runs each private slot as a test, except the ones ending in _data, which fill the rows
// for the test of the same name.
class TstProg : public QObject {
    Q_OBJECT
private slots:
    void bitHelpers()
    {
        // Bits count from 0 at the low end, so 0x80 is bit 7 alone and 0x7F is every bit but that
        // one.
        QVERIFY(IsBitSet(0x80, 7));
        QVERIFY(!IsBitSet(0x7F, 7));
        QCOMPARE(SetBit(0x00, 0), 0x01);
        QCOMPARE(SetBit(0x01, 7), 0x81);
        QCOMPARE(ClearBit(0x01, 0), 0x00);
        QCOMPARE(ClearBit(0xFF, 4), 0xEF);
        QVERIFY_THROWS_EXCEPTION(ERangeError, SetBit(0x01, 8));
        // The check above proves the type of the exception. Its message needs a catch by hand,
        // since the macro gives no access to the caught object.
        try {
            SetBit(0x01, 8);
        } catch (const ERangeError &e) {
            QCOMPARE(e.message(), QStringLiteral("Range check error"));
        }
    }

    void cycle_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("after");
        // Channel n uses bit 8-n as its on bit and bit 4-n for direction. Channel 1 thus has 0x80
        // and 0x08, channel 4 has 0x10 and 0x01.
        QTest::newRow("ch1 off->fwd") << 0x00 << 1 << 0x80;
        QTest::newRow("ch1 fwd->back") << 0x80 << 1 << 0x88;
        // Switching off clears only the on bit: 0x88 becomes 0x08. The next step must therefore
        // clear the old direction, or the channel would start backwards.
        QTest::newRow("ch1 back->off keeps dir") << 0x88 << 1 << 0x08;
        QTest::newRow("ch1 stale dir cleared") << 0x08 << 1 << 0x80;
        QTest::newRow("ch4 off->fwd") << 0x00 << 4 << 0x10;
        QTest::newRow("ch4 fwd->back") << 0x10 << 4 << 0x11;
        QTest::newRow("ch4 back->off") << 0x11 << 4 << 0x01;
        QTest::newRow("ch2 on full byte") << 0xF0 << 2 << 0xF4;
        QTest::newRow("ch2 back->off") << 0x44 << 2 << 0x04;
        // 0xDD lacks both bits of channel 3, 0x20 and 0x02, so going forward adds 0x20 and gives
        // 0xFD.
        QTest::newRow("ch3 others untouched") << 0xDD << 3 << 0xFD;
    }
    void cycle()
    {
        QFETCH(int, before);
        QFETCH(int, channel);
        QFETCH(int, after);
        // Both sides are int, so QCOMPARE gets one type and a failure prints numbers rather than
        // characters.
        QCOMPARE(int(CycleChannel(uint8_t(before), channel)), after);
    }

    void cycleIsThreeStates()
    {
        for (int ch = 1; ch <= 4; ++ch) {
            uint8_t b = 0;
            QCOMPARE(ChannelState(b, ch), TChannelState::Off);
            b = CycleChannel(b, ch);
            QCOMPARE(ChannelSymbol(ChannelState(b, ch)), QStringLiteral("=>"));
            b = CycleChannel(b, ch);
            QCOMPARE(ChannelSymbol(ChannelState(b, ch)), QStringLiteral("<="));
            b = CycleChannel(b, ch);
            QCOMPARE(ChannelSymbol(ChannelState(b, ch)), QStringLiteral("=="));
            // After the full cycle b still holds the direction bit of ch, for example 0x08 for
            // channel 1. That leftover must not read as activity on another channel.
            for (int other = 1; other <= 4; ++other)
                if (other != ch)
                    QCOMPARE(ChannelState(b, other), TChannelState::Off);
        }
        QVERIFY_THROWS_EXCEPTION(ERangeError, CycleChannel(0, 0));
        QVERIFY_THROWS_EXCEPTION(ERangeError, CycleChannel(0, 5));
    }

    void construct()
    {
        TProg p(8, "P");
        QCOMPARE(p.StepCount(), 8);
        // The parentheses matter: this is eight zero bytes, whereas braces would make the two
        // bytes 8 and 0.
        QCOMPARE(p.StepBytes(), Bytes(8, 0));
        QCOMPARE(p.Hint(), QByteArray("P"));
        TProg empty;
        QCOMPARE(empty.StepCount(), 0);
        QVERIFY(empty.Hint().isEmpty());
    }

    void edits_data()
    {
        QTest::addColumn<QString>("op");
        // The meaning of a depends on op: an index for insert, delete and exchange, the new length
        // for count. Only exchange reads b.
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<Bytes>("before");
        QTest::addColumn<Bytes>("after");
        QTest::newRow("insert 0") << "insert" << 0 << 0 << Bytes{1, 2, 3} << Bytes{0, 1, 2, 3};
        QTest::newRow("insert 2") << "insert" << 2 << 0 << Bytes{1, 2, 3} << Bytes{1, 2, 0, 3};
        QTest::newRow("delete last") << "delete" << 2 << 0 << Bytes{1, 2, 3} << Bytes{1, 2};
        QTest::newRow("delete 0") << "delete" << 0 << 0 << Bytes{1, 2, 3} << Bytes{2, 3};
        QTest::newRow("shrink") << "count" << 2 << 0 << Bytes{1, 2, 3} << Bytes{1, 2};
        QTest::newRow("grow") << "count" << 5 << 0 << Bytes{1, 2} << Bytes{1, 2, 0, 0, 0};
        QTest::newRow("same count") << "count" << 2 << 0 << Bytes{1, 2} << Bytes{1, 2};
        QTest::newRow("exchange") << "exchange" << 0 << 2 << Bytes{1, 2, 3} << Bytes{3, 2, 1};
        QTest::newRow("exchange same") << "exchange" << 1 << 1 << Bytes{1, 2, 3} << Bytes{1, 2, 3};
        QTest::newRow("clear") << "clear" << 0 << 0 << Bytes{1, 2, 3} << Bytes{};
    }
    void edits()
    {
        QFETCH(QString, op);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(Bytes, before);
        QFETCH(Bytes, after);
        TProg p = makeProg(before);
        // An op that matches no name ends in Clear, so a new operation needs its own branch here.
        if (op == "insert")
            p.Insert(a);
        else if (op == "delete")
            p.Delete(a);
        else if (op == "count")
            p.SetStepCount(a);
        else if (op == "exchange")
            p.Exchange(a, b);
        else
            p.Clear();
        QCOMPARE(p.StepBytes(), after);
        // The name must outlive every edit, even Clear, which drops all steps.
        QCOMPARE(p.Hint(), QByteArray("name"));
    }

    void badIndicesChangeNothing()
    {
        TProg p = makeProg({1, 2, 3});
        // Exchange is tried with the bad index in either place, since checking only one of them
        // would let the other through.
        QVERIFY_THROWS_EXCEPTION(ERangeError, p.Exchange(0, 5));
        QVERIFY_THROWS_EXCEPTION(ERangeError, p.Exchange(5, 0));
        QVERIFY_THROWS_EXCEPTION(ERangeError, p.Steps(3));
        QVERIFY_THROWS_EXCEPTION(ERangeError, p.Steps(-1));
        QVERIFY_THROWS_EXCEPTION(ERangeError, p.SetSteps(3, 9));
        QVERIFY_THROWS_EXCEPTION(ERangeError, p.Delete(3));
        // Insert never appends.
        QVERIFY_THROWS_EXCEPTION(ERangeError, p.Insert(3));
        QVERIFY_THROWS_EXCEPTION(ERangeError, p.SetStepCount(-1));
        // One comparison at the end covers all the refused calls above: a partial change by any of
        // them would still show here.
        QCOMPARE(p.StepBytes(), Bytes({1, 2, 3}));
    }
};

QTEST_GUILESS_MAIN(TstProg)
#include "tst_prog.moc"
