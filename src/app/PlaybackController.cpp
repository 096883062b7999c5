// SPDX-License-Identifier: GPL-2.0-or-later
#include "PlaybackController.h"

#include "Application.h"
#include "ProgPlayer.h"
#include "UfrmPlayer.h"

#include <QTimer>
#include <QWidget>

TPlaybackController::TPlaybackController(const TProgDocument &Doc, QWidget *Owner)
    : QObject(Owner), FPlayer(std::make_unique<TProgPlayer>(Doc)), FOwner(Owner)
{
    connect(FPlayer.get(), &TProgPlayer::PositionChanged, this, &TPlaybackController::EmitMark);
    connect(FPlayer.get(), &TProgPlayer::ProgEntered, this, [this](int Prog) {
        if (Active() && ShowProg)
            ShowProg(Prog);
    });
}

TPlaybackController::~TPlaybackController() { delete FWindow; }

TfrmPlayer *TPlaybackController::Window() const { return FWindow; }

bool TPlaybackController::Active() const { return FWindow && FWindow->isVisible(); }

void TPlaybackController::Play()
{
    if (!FWindow) {
        FWindow = new TfrmPlayer(*FPlayer, FOwner);
        FWindow->setObjectName(QStringLiteral("frmPlayer"));
        connect(FWindow, &QDialog::finished, this, [this] { emit MarkChanged(-1, -1); });
    }
    const auto [prog, step] = CurrentPosition ? CurrentPosition() : std::pair(0, 0);
    FWindow->show();
    FWindow->raise();
    FWindow->activateWindow();
    FPlayer->Start(prog, step); // tells the mark
}

void TPlaybackController::ProgSelected()
{
    if (!Active() || FFollowPending)
        return;
    FFollowPending = true;
    QTimer::singleShot(0, this, [this] { RunCommand([&] { FollowSelection(); }); });
}

void TPlaybackController::FollowSelection()
{
    FFollowPending = false;
    if (!Active() || !CurrentPosition)
        return;
    const int prog = CurrentPosition().first;
    if (prog >= 0 && prog != FPlayer->Prog())
        FPlayer->SelectProg(prog);
}

void TPlaybackController::EmitMark()
{
    if (Active())
        emit MarkChanged(FPlayer->Prog(), FPlayer->Step());
}
