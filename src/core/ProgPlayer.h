// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Playback: steps through a program of the document at a tempo, as the
// device would, so the user sees the channels move before the set goes into
// the firmware. The player only reads the document; it follows its signals
// so that edits made while playing show at once, and it never edits.

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <optional>

class TProgDocument;

class TProgPlayer : public QObject {
    Q_OBJECT

public:
    // Milliseconds a step, as the tempo box offers them.
    static constexpr int MinInterval = 50;
    static constexpr int MaxInterval = 5000;
    static constexpr int DefaultInterval = 500;

    explicit TProgPlayer(const TProgDocument &Doc, QObject *parent = nullptr);

    // Where the player stands: a program of the set and one of its steps.
    // Step is -1 while the program has no steps; Prog is -1 only for an
    // empty set, which the editor never holds.
    int Prog() const { return FProg; }
    int Step() const { return FStep; }
    int StepCount() const;
    uint8_t StepByte() const; // 0 without a step
    QByteArray ProgHint() const;

    bool Playing() const { return FPlaying; }
    // Why playing last ended by itself (the end was reached, the program
    // was deleted, ...); empty while playing and after the user's own commands.
    const QString &Reason() const { return FReason; }

    // Settings of the run; none is stored anywhere.
    int Interval() const { return FInterval; }
    void SetInterval(int Milliseconds); // kept within MinInterval..MaxInterval
    bool Loop() const { return FLoop; }
    void SetLoop(bool Value) { FLoop = Value; }
    bool AllProgs() const { return FAllProgs; }
    void SetAllProgs(bool Value) { FAllProgs = Value; }

    // Tests step the player by Tick() themselves: no timer then runs.
    void SetAutoTick(bool Value);
    const QTimer &Timer() const { return FTimer; }

    // Plays AProg from AStep (kept within its steps); EListError for a
    // program the set does not hold.
    void Start(int AProg, int AStep);
    // Another program from its first step; playing or paused as before.
    void SelectProg(int AProg);
    void Play();
    void Pause();
    void TogglePlay();
    // Pauses and goes back to the first step.
    void Stop();
    // One step on or back by hand; "all programs" crosses into the next or
    // the previous program, otherwise the program wraps around.
    void Next();
    void Previous();
    // One beat of the tempo: the next step, or the end of the run.
    void Tick();

signals:
    // The player stands on another step or program.
    void PositionChanged();
    // The player went on to another program by itself (playing the whole
    // set, by hand, or by a command), not because the document moved it.
    void ProgEntered(int Prog);
    // The step or program it stands on was edited, or renamed.
    void ContentChanged();
    void PlayingChanged(bool Playing);
    // Playing ended by itself; Reason says why.
    void Stopped(const QString &Reason);

private:
    struct TPos {
        int Prog;
        int Step;
    };
    // The step after (or before) Pos in playing order; with Wrap the run
    // goes round, otherwise it ends (nullopt) after the last step.
    std::optional<TPos> After(TPos Pos, bool Wrap) const;
    std::optional<TPos> Before(TPos Pos) const;
    // The first step of the first program from AProg on (going round) that has steps.
    std::optional<TPos> FirstFrom(int AProg) const;
    int StepsOf(int AProg) const;
    int ProgCount() const;

    // ByPlayer: the player's own move, not one the document made.
    void MoveTo(TPos Pos, bool ByPlayer = true);
    void SetPlaying(bool Value);
    void EndRun(const QString &AReason);
    void RestartTimer();

    // The document's signals.
    void DocumentReset();
    void ProgsInserted(int Index, int Count);
    void ProgsRemoved(int Index, int Count);
    void ProgsMoved(int First, int Count, int To);
    void ProgRenamed(int Index);
    void StepsInserted(int AProg, int Index, int Count);
    void StepsRemoved(int AProg, int Index, int Count);
    void StepsMoved(int AProg, int First, int Count, int To);
    void StepChanged(int AProg, int AStep);

    const TProgDocument &FDoc;
    QTimer FTimer;
    int FProg = 0;
    int FStep = -1;
    bool FPlaying = false;
    bool FAtEnd = false; // the run ended after its last step; Play starts it anew
    bool FAutoTick = true;
    bool FLoop = true;
    bool FAllProgs = false;
    int FInterval = DefaultInterval;
    QString FReason;
};
