// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Playback in the editor: what the "Воспроизвести" command (F5) does, the
// player of the document and its window. The main window tells it which program and
// step are current and when the user chooses another program; it tells the
// main window which program to make current and where the running step is.

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

class QWidget;
class TfrmPlayer;
class TProgDocument;
class TProgPlayer;

class TPlaybackController : public QObject {
    Q_OBJECT

public:
    // The window opens over Owner; the player follows Doc.
    TPlaybackController(const TProgDocument &Doc, QWidget *Owner);
    ~TPlaybackController() override;

    TProgPlayer &Player() const { return *FPlayer; }
    TfrmPlayer *Window() const; // nullptr until first opened
    bool Active() const; // the window is open

    // Program and step current in the grids (step -1: none), where F5 starts.
    std::function<std::pair<int, int>()> CurrentPosition;
    // Makes a program current in the programs grid, as a click would.
    std::function<void(int Prog)> ShowProg;

    // Opens the window and plays the current program from its current step.
    void Play();
    // The user made another program current; once the event that did it is
    // handled (the document may still be telling of an edit), the player
    // plays that one from its first step.
    void ProgSelected();

signals:
    // The running step, to be marked in the steps grid: Prog -1 when none
    // (the window closed); Step -1 when the program has no steps.
    void MarkChanged(int Prog, int Step);

private:
    void FollowSelection();
    void EmitMark();

    std::unique_ptr<TProgPlayer> FPlayer;
    QWidget *FOwner;
    QPointer<TfrmPlayer> FWindow; // a child of FOwner, closed before the player goes
    bool FFollowPending = false;
};
