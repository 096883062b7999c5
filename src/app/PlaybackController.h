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

class QRect;
class QSize;
class QWidget;
class TfrmPlayer;
class TProgDocument;
class TProgPlayer;

// Where a window of size Frame goes beside Beside within Available: right
// of it, else left of it, at its top; where neither fits, as near as the
// area allows.
QRect PlaceBeside(const QSize &Frame, const QRect &Beside, const QRect &Available);

class TPlaybackController : public QObject {
    Q_OBJECT

public:
    // Program and step current in the grids (step -1: none), where F5 starts.
    using TPositionFn = std::function<std::pair<int, int>()>;
    // Makes a program current in the programs grid, as a click would.
    using TShowProgFn = std::function<void(int Prog)>;

    // The window is a tool window of Owner, first placed beside Beside
    // (the steps grid, where the running step is marked); the player
    // follows Doc.
    TPlaybackController(const TProgDocument &Doc, QWidget *Owner, QWidget *Beside, TPositionFn CurrentPosition,
                        TShowProgFn ShowProg);
    ~TPlaybackController() override;

    TProgPlayer &Player() const { return *FPlayer; }
    TfrmPlayer *Window() const; // nullptr until first opened
    bool Active() const; // the window is open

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
    QWidget *FBeside;
    TPositionFn FCurrentPosition;
    TShowProgFn FShowProg;
    QPointer<TfrmPlayer> FWindow; // a child of FOwner, closed before the player goes
    bool FFollowPending = false;
};
