// SPDX-License-Identifier: GPL-2.0-or-later
#include "ProgPlayer.h"

#include "Errors.h"
#include "ProgDocument.h"
#include "Strings.h"

#include <algorithm>

// Keeps a position, program FProg and step FStep, over a document it only reads, and moves it on
// timer beats, on commands and when the document signals an edit. After, Before and FirstFrom work
// out a target without changing anything; MoveTo stores it and tells the listeners. SetPlaying
// switches the state and the timer together, and EndRun adds a reason when a run cannot go on.
// FAtEnd carries from Tick to the next Play that the run finished. The handlers are connected to
// the signals sent after a change, so the counts they read are already the new ones.
TProgPlayer::TProgPlayer(const TProgDocument &Doc, QObject *parent) : QObject(parent), FDoc(Doc)
{
    FTimer.setInterval(FInterval);
    connect(&FTimer, &QTimer::timeout, this, &TProgPlayer::Tick);
    connect(&Doc, &TProgDocument::Reset, this, &TProgPlayer::DocumentReset);
    connect(&Doc, &TProgDocument::ProgsInserted, this, &TProgPlayer::ProgsInserted);
    connect(&Doc, &TProgDocument::ProgsRemoved, this, &TProgPlayer::ProgsRemoved);
    connect(&Doc, &TProgDocument::ProgsMoved, this, &TProgPlayer::ProgsMoved);
    connect(&Doc, &TProgDocument::ProgRenamed, this, &TProgPlayer::ProgRenamed);
    connect(&Doc, &TProgDocument::StepsInserted, this, &TProgPlayer::StepsInserted);
    connect(&Doc, &TProgDocument::StepsRemoved, this, &TProgPlayer::StepsRemoved);
    connect(&Doc, &TProgDocument::StepsMoved, this, &TProgPlayer::StepsMoved);
    connect(&Doc, &TProgDocument::StepChanged, this, &TProgPlayer::StepChanged);
    // Set directly rather than through MoveTo, as nobody can be connected to the signals yet. A
    // first program without steps leaves FStep at its initial -1.
    if (ProgCount() == 0)
        FProg = -1;
    else if (StepsOf(0) > 0)
        FStep = 0;
}

namespace {

// Where item Index stands after Count items from First moved to stand from To.
int MovedIndex(int Index, int First, int Count, int To)
{
    if (Index >= First && Index < First + Count)
        return Index - First + To;
    // The index in the list without the moved block; the block then pushes down whatever stands at
    // To or later. Moving 2 items from 1 to 3 takes item 4 to rest 2, which stays 2, and item 5 to
    // rest 3, which becomes 5.
    const int rest = Index < First ? Index : Index - Count;
    return rest >= To ? rest + Count : rest;
}

} // namespace

// ---------------------------------------------------------------- what it shows

int TProgPlayer::ProgCount() const { return FDoc.ProgList().Count(); }

// AProg must be a real index, so callers rule out -1 first.
int TProgPlayer::StepsOf(int AProg) const { return FDoc.ProgList().Progs(AProg)->StepCount(); }

int TProgPlayer::StepCount() const { return FProg < 0 ? 0 : StepsOf(FProg); }

// Testing the step is enough: FStep is never 0 or more while FProg is -1.
uint8_t TProgPlayer::StepByte() const { return FStep < 0 ? 0 : FDoc.ProgList().Progs(FProg)->Steps(FStep); }

QByteArray TProgPlayer::ProgHint() const { return FProg < 0 ? QByteArray() : FDoc.ProgList().Progs(FProg)->Hint(); }

// ---------------------------------------------------------------- playing order

std::optional<TProgPlayer::TPos> TProgPlayer::FirstFrom(int AProg) const
{
    const int n = ProgCount();
    for (int k = 0; k < n; ++k) {
        // With 4 programs and AProg 2 the order is 2, 3, 0, 1. In an empty set the loop body never
        // runs, so there is no division by zero.
        const int p = (AProg + k) % n;
        if (StepsOf(p) > 0)
            return TPos{p, 0};
    }
    return std::nullopt;
}

std::optional<TProgPlayer::TPos> TProgPlayer::After(TPos Pos, bool Wrap) const
{
    if (Pos.Prog < 0)
        return std::nullopt;
    // Step -1 works here too: if the program has steps by now, the next one is 0; if it is empty,
    // 0 < 0 fails and the search goes on below.
    if (Pos.Step + 1 < StepsOf(Pos.Prog))
        return TPos{Pos.Prog, Pos.Step + 1};
    if (!FAllProgs) {
        if (Wrap && StepsOf(Pos.Prog) > 0)
            return TPos{Pos.Prog, 0};
        return std::nullopt;
    }
    for (int p = Pos.Prog + 1; p < ProgCount(); ++p)
        if (StepsOf(p) > 0)
            return TPos{p, 0};
    if (!Wrap)
        return std::nullopt;
    // Starting from 0 can lead back to Pos.Prog itself, when it is the only program with steps.
    return FirstFrom(0);
}

std::optional<TProgPlayer::TPos> TProgPlayer::Before(TPos Pos) const
{
    if (Pos.Prog < 0)
        return std::nullopt;
    if (Pos.Step > 0)
        return TPos{Pos.Prog, Pos.Step - 1};
    const int n = ProgCount();
    // Within the program it wraps to its last step; across programs the one
    // before is the first, going back round, that has steps.
    for (int k = FAllProgs ? 1 : 0; k <= n; ++k) {
        // Adding n keeps the remainder from going negative: from program 0 of 3, k = 1 gives -1,
        // then 2. The last try, k = n, is the starting program itself.
        const int p = ((Pos.Prog - k) % n + n) % n;
        if (StepsOf(p) > 0)
            return TPos{p, StepsOf(p) - 1};
        if (!FAllProgs)
            break;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- commands

void TProgPlayer::SetInterval(int Milliseconds)
{
    FInterval = std::clamp(Milliseconds, MinInterval, MaxInterval);
    FTimer.setInterval(FInterval);
}

void TProgPlayer::SetAutoTick(bool Value)
{
    FAutoTick = Value;
    // Only the timer is touched; FPlaying keeps its value, so a run goes on through calls to Tick.
    if (!FAutoTick)
        FTimer.stop();
    else if (FPlaying)
        FTimer.start();
}

void TProgPlayer::Start(int AProg, int AStep)
{
    if (AProg < 0 || AProg >= ProgCount())
        throw EListError(AProg);
    const int steps = StepsOf(AProg);
    FAtEnd = false;
    // The test for steps also protects clamp, whose upper bound would fall below its lower one at
    // 0 steps. With 8 steps, AStep 20 becomes 7.
    MoveTo({AProg, steps > 0 ? std::clamp(AStep, 0, steps - 1) : -1});
    // FAtEnd is already cleared, so Play keeps the chosen step instead of rewinding; it also deals
    // with a program that has no steps.
    if (FPlaying)
        RestartTimer();
    else
        Play();
}

void TProgPlayer::SelectProg(int AProg)
{
    // Selecting the current program again does not rewind it.
    if (AProg == FProg)
        return;
    if (AProg < 0 || AProg >= ProgCount())
        throw EListError(AProg);
    FAtEnd = false;
    MoveTo({AProg, StepsOf(AProg) > 0 ? 0 : -1});
    if (!FPlaying)
        return;
    // When all programs are played, an empty one lasts a beat and the next Tick moves past it.
    if (FStep < 0 && !FAllProgs)
        EndRun(Str::PlayerNoSteps);
    else
        RestartTimer();
}

void TProgPlayer::Play()
{
    if (FPlaying)
        return;
    if (ProgCount() == 0) {
        EndRun(Str::PlayerNoProgs);
        return;
    }
    if (FAtEnd) {
        // A run that ended starts again from its beginning.
        FAtEnd = false;
        if (FAllProgs) {
            if (const auto first = FirstFrom(0))
                MoveTo(*first);
        } else if (FStep >= 0) {
            MoveTo({FProg, 0});
        }
    }
    if (FStep < 0) {
        const auto first = FAllProgs ? FirstFrom(FProg) : std::nullopt;
        if (!first) {
            EndRun(FAllProgs ? Str::PlayerNoStepsAll : Str::PlayerNoSteps);
            return;
        }
        MoveTo(*first);
    }
    // Cleared before SetPlaying, so listeners to PlayingChanged already find no reason.
    FReason.clear();
    SetPlaying(true);
}

void TProgPlayer::Pause() { SetPlaying(false); }

void TProgPlayer::TogglePlay()
{
    if (FPlaying)
        Pause();
    else
        Play();
}

void TProgPlayer::Stop()
{
    SetPlaying(false);
    FAtEnd = false;
    if (FProg >= 0)
        MoveTo({FProg, StepsOf(FProg) > 0 ? 0 : -1});
}

void TProgPlayer::Next()
{
    FAtEnd = false;
    // Wraps whatever FLoop says; that setting only decides whether Tick ends the run.
    if (const auto next = After({FProg, FStep}, true)) {
        MoveTo(*next);
        RestartTimer();
    }
}

void TProgPlayer::Previous()
{
    FAtEnd = false;
    if (const auto prev = Before({FProg, FStep})) {
        MoveTo(*prev);
        RestartTimer();
    }
}

void TProgPlayer::Tick()
{
    if (!FPlaying)
        return;
    if (const auto next = After({FProg, FStep}, FLoop)) {
        MoveTo(*next);
        return;
    }
    // Set before EndRun, so a listener that calls Play from its signals starts the run anew. The
    // position stays on the last step.
    FAtEnd = true;
    EndRun(FAllProgs ? Str::PlayerEndAll : Str::PlayerEndProg);
}

void TProgPlayer::MoveTo(TPos Pos, bool ByPlayer)
{
    // Compared before FProg is overwritten; both fields are then stored before any signal, so
    // listeners never see a mixed position.
    const bool entered = ByPlayer && Pos.Prog != FProg;
    FProg = Pos.Prog;
    FStep = Pos.Step;
    emit PositionChanged();
    if (entered)
        emit ProgEntered(FProg);
}

void TProgPlayer::SetPlaying(bool Value)
{
    if (FPlaying == Value)
        return;
    FPlaying = Value;
    if (FPlaying && FAutoTick)
        FTimer.start(FInterval);
    else
        FTimer.stop();
    emit PlayingChanged(FPlaying);
}

void TProgPlayer::EndRun(const QString &AReason)
{
    // Stored first because SetPlaying emits PlayingChanged. Stopped goes out even if nothing was
    // playing, as when Play finds no steps.
    FReason = AReason;
    SetPlaying(false);
    emit Stopped(FReason);
}

void TProgPlayer::RestartTimer()
{
    // A step reached by hand gets a whole beat.
    if (FPlaying && FAutoTick)
        FTimer.start(FInterval);
}

// ---------------------------------------------------------------- following the document

void TProgPlayer::DocumentReset()
{
    // Remembered because SetPlaying clears it; the reason is announced only once the new position
    // stands.
    const bool wasPlaying = FPlaying;
    FAtEnd = false;
    SetPlaying(false);
    if (ProgCount() == 0)
        MoveTo({-1, -1}, false);
    else
        MoveTo({0, StepsOf(0) > 0 ? 0 : -1}, false);
    if (wasPlaying)
        EndRun(Str::PlayerSetReplaced);
}

void TProgPlayer::ProgsInserted(int Index, int Count)
{
    if (FProg < 0) {
        MoveTo({0, StepsOf(0) > 0 ? 0 : -1}, false);
    } else if (Index <= FProg) {
        // Inserting at FProg itself pushes it down too: 3 programs put in at 2 take program 2 to
        // 5.
        FProg += Count; // the same program, further down
        emit PositionChanged();
    }
}

void TProgPlayer::ProgsRemoved(int Index, int Count)
{
    if (FProg < Index)
        return;
    if (FProg >= Index + Count) {
        FProg -= Count;
        emit PositionChanged();
        return;
    }
    // The program being played is gone.
    FAtEnd = false;
    const int n = ProgCount();
    if (n == 0) {
        MoveTo({-1, -1}, false);
        EndRun(Str::PlayerNoProgs);
        return;
    }
    // Index now holds the program that followed the removed ones; if they were the last, the new
    // last one is taken.
    const int prog = std::min(Index, n - 1);
    if (FAllProgs && FPlaying) {
        // The whole set goes on with the program that took its place.
        if (const auto first = FirstFrom(prog)) {
            MoveTo(*first, false);
            RestartTimer();
            return;
        }
        MoveTo({prog, -1}, false);
        EndRun(Str::PlayerNoStepsAll);
        return;
    }
    MoveTo({prog, StepsOf(prog) > 0 ? 0 : -1}, false);
    EndRun(Str::PlayerProgDeleted);
}

void TProgPlayer::ProgsMoved(int First, int Count, int To)
{
    // A position of -1 comes back unchanged, so an empty set needs no test here.
    const int prog = MovedIndex(FProg, First, Count, To);
    if (prog == FProg)
        return;
    FProg = prog; // the same program, elsewhere
    emit PositionChanged();
}

void TProgPlayer::ProgRenamed(int Index)
{
    if (Index == FProg)
        emit ContentChanged();
}

void TProgPlayer::StepsInserted(int AProg, int Index, int Count)
{
    if (AProg != FProg)
        return;
    // The program was empty until now, so the player takes its first new step.
    if (FStep < 0)
        MoveTo({FProg, 0}, false);
    else if (Index <= FStep)
        MoveTo({FProg, FStep + Count}, false); // the same step, further down
}

void TProgPlayer::StepsRemoved(int AProg, int Index, int Count)
{
    // A step before the removed ones keeps its index; -1 also leaves here.
    if (AProg != FProg || FStep < Index)
        return;
    if (FStep >= Index + Count) {
        MoveTo({FProg, FStep - Count}, false);
        return;
    }
    // The step it stands on is gone: the one that took its place, or the new last.
    const int steps = StepsOf(FProg);
    if (steps > 0) {
        // Standing on step 7 of 8 when 6 and 7 are removed leaves 6 steps, so min(6, 5) gives 5.
        MoveTo({FProg, std::min(Index, steps - 1)}, false);
        return;
    }
    MoveTo({FProg, -1}, false);
    // The whole set plays on past an empty program.
    if (!(FAllProgs && FPlaying))
        EndRun(Str::PlayerStepsDeleted);
}

void TProgPlayer::StepsMoved(int AProg, int First, int Count, int To)
{
    if (AProg != FProg || FStep < 0)
        return;
    const int step = MovedIndex(FStep, First, Count, To);
    if (step != FStep)
        MoveTo({FProg, step}, false); // it goes on from where its step went
}

void TProgPlayer::StepChanged(int AProg, int AStep)
{
    if (AProg == FProg && AStep == FStep)
        emit ContentChanged();
}
