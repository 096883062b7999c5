// SPDX-License-Identifier: GPL-2.0-or-later
// Playback driven beat by beat through Tick(), never by wall time: the order
// of steps, loop and the end of a run, the whole set in order, the commands
// by hand, edits and deletions while playing, and a document that playing
// never touches.

#include "Errors.h"
#include "ProgDocument.h"
#include "ProgPlayer.h"
#include "Strings.h"
#include "TestSets.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>
#include <vector>

namespace {

using TPosList = std::vector<std::pair<int, int>>;

// A document opened from a file of these programs, and its player, beaten by hand.
struct TPlaying {
    TProgDocument Doc;
    TProgPlayer Player;

    explicit TPlaying(const std::vector<TProgDef> &Progs) : Player(Doc)
    {
        QTemporaryDir dir;
        const QString name = WriteSet(dir.filePath(QStringLiteral("set.qir")), Progs);
        if (!Doc.Load(name, [](const QString &m) { qFatal("%s", qPrintable(m)); }))
            qFatal("not loaded");
        Player.SetAutoTick(false);
    }
    std::pair<int, int> Pos() const { return {Player.Prog(), Player.Step()}; }
    // The positions after each of Count beats.
    TPosList Ticks(int Count)
    {
        TPosList out;
        for (int k = 0; k < Count && Player.Playing(); ++k) {
            Player.Tick();
            out.push_back(Pos());
        }
        return out;
    }
};

std::vector<TProgDef> ProgsOfLengths(const std::vector<int> &Lengths)
{
    std::vector<TProgDef> progs;
    for (size_t p = 0; p < Lengths.size(); ++p) {
        std::vector<uint8_t> steps;
        for (int s = 0; s < Lengths[p]; ++s)
            steps.push_back(uint8_t(p * 16 + size_t(s)));
        progs.emplace_back(QStringLiteral("П%1").arg(p + 1), steps);
    }
    return progs;
}

} // namespace

Q_DECLARE_METATYPE(TPosList)

class TstProgPlayer : public QObject {
    Q_OBJECT

private slots:
    void runOrder_data();
    void runOrder();
    void endedRunStartsAgain();
    void byHand_data();
    void byHand();
    void pauseStopAndTimer();
    void emptyPrograms();
    void editsWhilePlaying();
    void deletionsWhilePlaying();
    void programsMovedAndReplaced();
    void documentUntouched();
};

// Start somewhere, then beat after beat until the run ends or the list does.
void TstProgPlayer::runOrder_data()
{
    QTest::addColumn<std::vector<int>>("lengths");
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<int>("startProg");
    QTest::addColumn<int>("startStep");
    QTest::addColumn<TPosList>("expected");
    QTest::addColumn<QString>("endReason"); // empty: still playing

    QTest::newRow("loop round one program") << std::vector<int>{3, 2} << false << true << 0 << 1
                                            << TPosList{{0, 2}, {0, 0}, {0, 1}, {0, 2}, {0, 0}} << QString();
    QTest::newRow("one step loops on itself")
        << std::vector<int>{1} << false << true << 0 << 0 << TPosList{{0, 0}, {0, 0}} << QString();
    QTest::newRow("no loop ends on the last step")
        << std::vector<int>{4} << false << false << 0 << 1 << TPosList{{0, 2}, {0, 3}, {0, 3}} << Str::PlayerEndProg;
    QTest::newRow("start past the end is kept within")
        << std::vector<int>{3} << false << false << 0 << 7 << TPosList{{0, 2}} << Str::PlayerEndProg;
    QTest::newRow("all programs in order, empty one skipped, round again")
        << std::vector<int>{2, 0, 1, 2} << true << true << 0 << 0
        << TPosList{{0, 1}, {2, 0}, {3, 0}, {3, 1}, {0, 0}, {0, 1}} << QString();
    QTest::newRow("all programs from the middle, no loop")
        << std::vector<int>{2, 2, 2} << true << false << 1 << 1 << TPosList{{2, 0}, {2, 1}, {2, 1}}
        << Str::PlayerEndAll;
    QTest::newRow("all programs, one program, loop")
        << std::vector<int>{2} << true << true << 0 << 0 << TPosList{{0, 1}, {0, 0}, {0, 1}} << QString();
}

void TstProgPlayer::runOrder()
{
    QFETCH(std::vector<int>, lengths);
    QFETCH(bool, all);
    QFETCH(bool, loop);
    QFETCH(int, startProg);
    QFETCH(int, startStep);
    QFETCH(TPosList, expected);
    QFETCH(QString, endReason);

    TPlaying run(ProgsOfLengths(lengths));
    run.Player.SetAllProgs(all);
    run.Player.SetLoop(loop);
    QSignalSpy stopped(&run.Player, &TProgPlayer::Stopped);
    run.Player.Start(startProg, startStep);
    QVERIFY(run.Player.Playing());
    QSignalSpy entered(&run.Player, &TProgPlayer::ProgEntered);
    QCOMPARE(run.Ticks(int(expected.size())), expected);
    // Each new program is told once, so the programs grid can follow.
    QList<int> programs;
    for (int k = 0, prev = startProg; k < int(expected.size()); prev = expected[size_t(k)].first, ++k)
        if (expected[size_t(k)].first != prev)
            programs << expected[size_t(k)].first;
    QList<int> told;
    for (const auto &args : entered)
        told << args.at(0).toInt();
    QCOMPARE(told, programs);
    QCOMPARE(run.Player.Playing(), endReason.isEmpty());
    QCOMPARE(run.Player.Reason(), endReason);
    QCOMPARE(stopped.count(), endReason.isEmpty() ? 0 : 1);
    if (!endReason.isEmpty())
        QCOMPARE(stopped.at(0).at(0).toString(), endReason);
    // What it stands on is what the program holds there.
    const auto [p, s] = run.Pos();
    QCOMPARE(run.Player.StepByte(), uint8_t(p * 16 + s));
    QCOMPARE(run.Player.StepCount(), lengths[size_t(p)]);
    QCOMPARE(run.Player.ProgHint(), ToAnsi(QStringLiteral("П%1").arg(p + 1)));
}

void TstProgPlayer::endedRunStartsAgain()
{
    TPlaying run(ProgsOfLengths({2, 2}));
    run.Player.SetLoop(false);
    run.Player.Start(1, 0);
    run.Ticks(5);
    QVERIFY(!run.Player.Playing());
    QCOMPARE(run.Pos(), std::pair(1, 1));
    run.Player.Play();
    QVERIFY(run.Player.Playing());
    QCOMPARE(run.Player.Reason(), QString());
    QCOMPARE(run.Pos(), std::pair(1, 0));

    // The whole set starts again from its first program.
    run.Player.SetAllProgs(true);
    run.Ticks(5);
    QCOMPARE(run.Player.Reason(), Str::PlayerEndAll);
    run.Player.Play();
    QCOMPARE(run.Pos(), std::pair(0, 0));
}

// Next and Previous by hand, paused: each always finds a step.
void TstProgPlayer::byHand_data()
{
    QTest::addColumn<std::vector<int>>("lengths");
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("next");
    QTest::addColumn<TPosList>("expected"); // from (0, 0), one entry a press

    QTest::newRow("next wraps within the program") << std::vector<int>{3, 2} << false << true
                                                   << TPosList{{0, 1}, {0, 2}, {0, 0}};
    QTest::newRow("previous wraps within the program") << std::vector<int>{3, 2} << false << false
                                                       << TPosList{{0, 2}, {0, 1}, {0, 0}, {0, 2}};
    QTest::newRow("next crosses programs, skips empty ones")
        << std::vector<int>{2, 0, 1} << true << true << TPosList{{0, 1}, {2, 0}, {0, 0}};
    QTest::newRow("previous crosses back, skips empty ones")
        << std::vector<int>{2, 0, 1} << true << false << TPosList{{2, 0}, {0, 1}, {0, 0}, {2, 0}};
}

void TstProgPlayer::byHand()
{
    QFETCH(std::vector<int>, lengths);
    QFETCH(bool, all);
    QFETCH(bool, next);
    QFETCH(TPosList, expected);

    TPlaying run(ProgsOfLengths(lengths));
    run.Player.SetAllProgs(all);
    run.Player.SetLoop(false); // by hand the run never ends
    run.Player.Start(0, 0);
    run.Player.Pause();
    QSignalSpy moved(&run.Player, &TProgPlayer::PositionChanged);
    TPosList seen;
    for (size_t k = 0; k < expected.size(); ++k) {
        next ? run.Player.Next() : run.Player.Previous();
        seen.push_back(run.Pos());
    }
    QCOMPARE(seen, expected);
    QCOMPARE(moved.count(), int(expected.size()));
    QVERIFY(!run.Player.Playing());
}

void TstProgPlayer::pauseStopAndTimer()
{
    TPlaying run(ProgsOfLengths({5}));
    run.Player.SetAutoTick(true);
    QCOMPARE(run.Player.Interval(), TProgPlayer::DefaultInterval);
    QCOMPARE(TProgPlayer::DefaultInterval, 500);
    QVERIFY(run.Player.Loop());
    QVERIFY(!run.Player.AllProgs());

    QSignalSpy playing(&run.Player, &TProgPlayer::PlayingChanged);
    run.Player.Start(0, 2);
    QVERIFY(run.Player.Timer().isActive());
    QCOMPARE(run.Player.Timer().interval(), 500);
    // The tempo is kept within 50..5000 ms and reaches the running timer.
    for (auto [given, kept] : {std::pair(10, 50), std::pair(9999, 5000), std::pair(120, 120)}) {
        run.Player.SetInterval(given);
        QCOMPARE(run.Player.Interval(), kept);
        QCOMPARE(run.Player.Timer().interval(), kept);
        QVERIFY(run.Player.Timer().isActive());
    }

    run.Player.TogglePlay();
    QVERIFY(!run.Player.Playing());
    QVERIFY(!run.Player.Timer().isActive());
    run.Player.Tick(); // a beat that comes late changes nothing
    QCOMPARE(run.Pos(), std::pair(0, 2));
    run.Player.TogglePlay();
    QVERIFY(run.Player.Timer().isActive());
    QCOMPARE(run.Pos(), std::pair(0, 2)); // resumes where it paused
    QCOMPARE(playing.count(), 3);

    run.Player.Tick();
    run.Player.Stop();
    QVERIFY(!run.Player.Playing());
    QVERIFY(!run.Player.Timer().isActive());
    QCOMPARE(run.Pos(), std::pair(0, 0));
    QCOMPARE(run.Player.Reason(), QString()); // the user stopped it: nothing to explain

    // Driven by hand, no timer runs.
    run.Player.SetAutoTick(false);
    run.Player.Play();
    QVERIFY(run.Player.Playing());
    QVERIFY(!run.Player.Timer().isActive());

    QVERIFY_THROWS_EXCEPTION(EListError, run.Player.Start(1, 0));
    QVERIFY_THROWS_EXCEPTION(EListError, run.Player.SelectProg(-1));
}

void TstProgPlayer::emptyPrograms()
{
    TPlaying run(ProgsOfLengths({0, 0, 2}));
    QCOMPARE(run.Pos(), std::pair(0, -1));
    QCOMPARE(run.Player.StepByte(), uint8_t(0));
    QSignalSpy stopped(&run.Player, &TProgPlayer::Stopped);
    run.Player.Start(1, 3);
    QVERIFY(!run.Player.Playing());
    QCOMPARE(run.Player.Reason(), Str::PlayerNoSteps);
    QCOMPARE(stopped.count(), 1);
    run.Player.Next(); // nowhere to go
    QCOMPARE(run.Pos(), std::pair(1, -1));

    // The whole set finds the first program with steps.
    run.Player.SetAllProgs(true);
    run.Player.Play();
    QVERIFY(run.Player.Playing());
    QCOMPARE(run.Pos(), std::pair(2, 0));

    TPlaying none(ProgsOfLengths({0, 0}));
    none.Player.SetAllProgs(true);
    none.Player.Start(0, 0);
    QVERIFY(!none.Player.Playing());
    QCOMPARE(none.Player.Reason(), Str::PlayerNoStepsAll);
}

void TstProgPlayer::editsWhilePlaying()
{
    TPlaying run(ProgsOfLengths({4, 3}));
    run.Player.Start(0, 2);
    QSignalSpy content(&run.Player, &TProgPlayer::ContentChanged);
    QSignalSpy moved(&run.Player, &TProgPlayer::PositionChanged);

    // The step it stands on changes: shown at once, in place.
    run.Doc.CycleChannel(0, 2, 1);
    QCOMPARE(run.Player.StepByte(), uint8_t(0x82));
    QCOMPARE(content.count(), 1);
    run.Doc.RenameProg(0, "Новое", 1);
    QCOMPARE(content.count(), 2);
    QCOMPARE(run.Player.ProgHint(), QByteArray("Новое"));
    // Another program's edits are not its business.
    run.Doc.CycleChannel(1, 0, 1);
    run.Doc.RenameProg(1, "x", 2);
    QCOMPARE(content.count(), 2);
    QCOMPARE(moved.count(), 0);

    // Its step and the ones after it deleted: it stands on the new last step.
    run.Doc.RemoveSteps(0, 2, 2);
    QCOMPARE(run.Pos(), std::pair(0, 1));
    QVERIFY(run.Player.Playing());
    QCOMPARE(moved.count(), 1);
    // Undone: the steps are back, it stays where it is and plays on.
    run.Doc.UndoStack().undo();
    QCOMPARE(run.Pos(), std::pair(0, 1));
    QCOMPARE(run.Ticks(3), (TPosList{{0, 2}, {0, 3}, {0, 0}}));

    // Steps inserted after it are played in turn.
    run.Doc.InsertSteps(0, 1, {0xF0, 0xFF});
    QCOMPARE(run.Ticks(2), (TPosList{{0, 1}, {0, 2}}));
    QCOMPARE(run.Player.StepByte(), uint8_t(0xFF));

    // A step inserted before it: it stays on its own step, one further down.
    run.Doc.InsertSteps(0, 0, {0x11});
    QCOMPARE(run.Pos(), std::pair(0, 3));
    QCOMPARE(run.Player.StepByte(), uint8_t(0xFF));
    // Its step moved: it goes on from there.
    run.Doc.MoveSteps(0, 3, 1, 0);
    QCOMPARE(run.Pos(), std::pair(0, 0));
    QCOMPARE(run.Player.StepByte(), uint8_t(0xFF));
    // Its step deleted from the middle: the one that took its place.
    run.Doc.MoveSteps(0, 0, 1, 2);
    QCOMPARE(run.Pos(), std::pair(0, 2));
    run.Doc.RemoveSteps(0, 2, 1);
    QCOMPARE(run.Pos(), std::pair(0, 2));
    QCOMPARE(run.Player.StepByte(), uint8_t(0xF0));
    QVERIFY(run.Player.Playing());

    // All of its steps gone (only a program from a file can have none, and
    // undoing the insert into it empties it again): it stops and says why.
    TPlaying single(std::vector<TProgDef>{TProgDef("e")});
    single.Doc.InsertSteps(0, 0, {0x80});
    QCOMPARE(single.Pos(), std::pair(0, 0));
    single.Player.Start(0, 0);
    QVERIFY(single.Player.Playing());
    single.Doc.UndoStack().undo();
    QVERIFY(!single.Player.Playing());
    QCOMPARE(single.Pos(), std::pair(0, -1));
    QCOMPARE(single.Player.Reason(), Str::PlayerStepsDeleted);
}

void TstProgPlayer::deletionsWhilePlaying()
{
    // A program before it deleted: the same program, one place up.
    TPlaying run(ProgsOfLengths({2, 3, 2, 2}));
    run.Player.Start(2, 1);
    run.Doc.RemoveProgs(0, 1);
    QCOMPARE(run.Pos(), std::pair(1, 1));
    QCOMPARE(run.Player.ProgHint(), ToAnsi(QStringLiteral("П3")));
    QVERIFY(run.Player.Playing());
    // One after it: nothing moves.
    run.Doc.RemoveProgs(2, 1);
    QCOMPARE(run.Pos(), std::pair(1, 1));

    // The program it plays deleted: it stops on the one that took its place and says why.
    QSignalSpy stopped(&run.Player, &TProgPlayer::Stopped);
    QSignalSpy entered(&run.Player, &TProgPlayer::ProgEntered);
    run.Doc.RemoveProgs(1, 1);
    QVERIFY(!run.Player.Playing());
    QCOMPARE(run.Pos(), std::pair(0, 0));
    QCOMPARE(run.Player.ProgHint(), ToAnsi(QStringLiteral("П2")));
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(run.Player.Reason(), Str::PlayerProgDeleted);
    QCOMPARE(entered.count(), 0); // the editor selects after a deletion itself

    // The last program deleted: the new last one.
    TPlaying last(ProgsOfLengths({2, 3}));
    last.Player.Start(1, 2);
    last.Doc.RemoveProgs(1, 1);
    QCOMPARE(last.Pos(), std::pair(0, 0));
    QCOMPARE(last.Player.Reason(), Str::PlayerProgDeleted);

    // Playing the whole set, it goes on with the program that took its place.
    TPlaying all(ProgsOfLengths({2, 3, 0, 2}));
    all.Player.SetAllProgs(true);
    all.Player.Start(1, 2);
    all.Doc.RemoveProgs(1, 2);
    QVERIFY(all.Player.Playing());
    QCOMPARE(all.Pos(), std::pair(1, 0));
    QCOMPARE(all.Player.ProgHint(), ToAnsi(QStringLiteral("П4")));
    QCOMPARE(all.Ticks(2), (TPosList{{1, 1}, {0, 0}}));

}

void TstProgPlayer::programsMovedAndReplaced()
{
    TPlaying run(ProgsOfLengths({2, 2, 2}));
    run.Player.Start(1, 1);
    run.Doc.MoveProgs(1, 1, 2);
    QCOMPARE(run.Pos(), std::pair(2, 1));
    run.Doc.MoveProgs(1, 1, 2);
    QCOMPARE(run.Pos(), std::pair(1, 1));
    run.Doc.MoveProgs(0, 1, 1);
    QCOMPARE(run.Pos(), std::pair(0, 1));
    // Moved as part of a block, and others moved past it.
    run.Doc.MoveProgs(0, 2, 1);
    QCOMPARE(run.Pos(), std::pair(1, 1));
    run.Doc.MoveProgs(2, 1, 0);
    QCOMPARE(run.Pos(), std::pair(2, 1));
    run.Doc.MoveProgs(0, 2, 1);
    QCOMPARE(run.Pos(), std::pair(0, 1));
    run.Doc.InsertProgs(0, {});
    std::vector<std::unique_ptr<TProg>> two;
    two.push_back(MakeProg({"a", {1}}));
    two.push_back(MakeProg({"b", {2}}));
    run.Doc.InsertProgs(0, std::move(two));
    QCOMPARE(run.Pos(), std::pair(2, 1));
    QCOMPARE(run.Player.ProgHint(), ToAnsi(QStringLiteral("П2")));
    QVERIFY(run.Player.Playing());

    // Another program chosen: played from its first step, still playing.
    run.Player.SelectProg(0);
    QCOMPARE(run.Pos(), std::pair(0, 0));
    QVERIFY(run.Player.Playing());
    // The same program again changes nothing.
    run.Player.Tick();
    run.Player.SelectProg(0);
    QCOMPARE(run.Pos(), std::pair(0, 0)); // one step: the beat looped it

    // A new document or another file: it stops and says why.
    run.Doc.NewDocument(QDate(2026, 12, 15));
    QVERIFY(!run.Player.Playing());
    QCOMPARE(run.Pos(), std::pair(0, 0));
    QCOMPARE(run.Player.Reason(), Str::PlayerSetReplaced);
    QCOMPARE(run.Player.StepCount(), TProgDocument::NewProgSteps);
}

// Every command of the player, over and over: the set and its history stay as they were.
void TstProgPlayer::documentUntouched()
{
    TPlaying run(ProgsOfLengths({3, 0, 2}));
    run.Doc.CycleChannel(0, 0, 1); // a history with one edit, not clean
    run.Doc.UndoStack().setClean();
    run.Doc.CycleChannel(0, 1, 2);
    const QByteArray bytes = run.Doc.ProgList().FileBytes();
    const int count = run.Doc.UndoStack().count();
    const int index = run.Doc.UndoStack().index();
    QSignalSpy modified(&run.Doc, &TProgDocument::ModifiedChanged);
    QSignalSpy history(&run.Doc.UndoStack(), &QUndoStack::indexChanged);

    for (bool all : {false, true}) {
        run.Player.SetAllProgs(all);
        run.Player.Start(0, 0);
        run.Ticks(10);
        run.Player.Pause();
        run.Player.Next();
        run.Player.Previous();
        run.Player.SelectProg(2);
        run.Player.Play();
        run.Ticks(3);
        run.Player.Stop();
    }
    QCOMPARE(run.Doc.ProgList().FileBytes(), bytes);
    QCOMPARE(run.Doc.UndoStack().count(), count);
    QCOMPARE(run.Doc.UndoStack().index(), index);
    QVERIFY(run.Doc.Modified());
    QCOMPARE(modified.count(), 0);
    QCOMPARE(history.count(), 0);
}

QTEST_GUILESS_MAIN(TstProgPlayer)
#include "tst_progplayer.moc"
