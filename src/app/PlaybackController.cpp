// SPDX-License-Identifier: GPL-2.0-or-later
#include "PlaybackController.h"

#include "Application.h"
#include "ProgPlayer.h"
#include "UfrmPlayer.h"

#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

// Runs the player window beside the steps grid and keeps the grids and the player in step. Play
// opens the window and starts the player, whose signals then move the current program and the
// running mark. A program chosen by the user takes the opposite way, through ProgSelected and a
// delayed FollowSelection. Both directions work only while the window is visible.
QRect PlaceBeside(const QSize &Frame, const QRect &Beside, const QRect &Available)
{
    constexpr int Gap = 8;
    // QRect::right() is the last column inside, hence the 1: a grid at left 100 and 300 wide has
    // right() 399, so the window starts at 408.
    QRect place(QPoint(Beside.right() + 1 + Gap, Beside.top()), Frame);
    if (!Available.contains(place)) {
        place.moveRight(Beside.left() - 1 - Gap);
        if (!Available.contains(place))
            place.moveLeft(Beside.right() + 1 + Gap);
    }
    // Within the area, the top left corner first.
    place.moveLeft(std::max(std::min(place.left(), Available.right() + 1 - place.width()), Available.left()));
    // The far edge is applied first and the near edge last, so a window taller than the area keeps
    // its title bar in view. With an area of 0 to 799, a height of 300 and a top of 650, the top
    // becomes 500.
    place.moveTop(std::max(std::min(place.top(), Available.bottom() + 1 - place.height()), Available.top()));
    return place;
}

TPlaybackController::TPlaybackController(const TProgDocument &Doc, QWidget *Owner, QWidget *Beside,
                                         TPositionFn CurrentPosition, TShowProgFn ShowProg)
    : QObject(Owner), FPlayer(std::make_unique<TProgPlayer>(Doc)), FOwner(Owner), FBeside(Beside),
      FCurrentPosition(std::move(CurrentPosition)), FShowProg(std::move(ShowProg))
{
    connect(FPlayer.get(), &TProgPlayer::PositionChanged, this, &TPlaybackController::EmitMark);
    connect(FPlayer.get(), &TProgPlayer::ProgEntered, this, [this](int Prog) {
        // A player running behind a closed window must not move the user's selection.
        if (Active() && FShowProg)
            FShowProg(Prog);
    });
}

// The window works on the player by reference, so it is deleted here, before the members go. If
// the owner has destroyed it already, the QPointer is null and the delete does nothing.
TPlaybackController::~TPlaybackController() { delete FWindow; }

TfrmPlayer *TPlaybackController::Window() const { return FWindow; }

bool TPlaybackController::Active() const { return FWindow && FWindow->isVisible(); }

void TPlaybackController::Play()
{
    if (!FWindow) {
        FWindow = new TfrmPlayer(*FPlayer, FOwner);
        FWindow->setObjectName(QStringLiteral("frmPlayer"));
        connect(FWindow, &QDialog::finished, this, [this] { emit MarkChanged(-1, -1); });
        // First beside the marked steps; afterwards where the user puts it.
        if (QScreen *screen = FOwner->screen(); screen && FBeside) {
            // Its frame is not known before it shows: a usual one stands in.
            const QSize frame = FWindow->size().grownBy(QMargins(8, 30, 8, 8));
            // The grid's place is needed in screen coordinates, like the available area it is
            // compared with.
            const QRect beside(FBeside->mapToGlobal(QPoint(0, 0)), FBeside->size());
            FWindow->move(PlaceBeside(frame, beside, screen->availableGeometry()).topLeft());
        }
    }
    const auto [prog, step] = FCurrentPosition ? FCurrentPosition() : std::pair(0, 0);
    // The window must be visible before Start, because EmitMark and the ProgEntered handler ignore
    // the player while Active is false.
    FWindow->show();
    FWindow->raise();
    FWindow->activateWindow();
    FPlayer->Start(prog, step); // tells the mark
}

void TPlaybackController::ProgSelected()
{
    if (!Active() || FFollowPending)
        return;
    // Several selections within one event lead to a single call, which reads the position current
    // by then.
    FFollowPending = true;
    QTimer::singleShot(0, this, [this] { RunCommand([&] { FollowSelection(); }); });
}

void TPlaybackController::FollowSelection()
{
    // Cleared before any return, or later selections would never be followed again.
    FFollowPending = false;
    if (!Active() || !FCurrentPosition)
        return;
    const int prog = FCurrentPosition().first;
    // When the player itself moved the selection, the program is already its own, and selecting it
    // again would restart it from the first step.
    if (prog >= 0 && prog != FPlayer->Prog())
        FPlayer->SelectProg(prog);
}

void TPlaybackController::EmitMark()
{
    if (Active())
        emit MarkChanged(FPlayer->Prog(), FPlayer->Step());
}
