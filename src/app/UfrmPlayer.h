// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The playback window: the program being played, its step and its four
// channels drawn large, with the commands of the player and the settings of
// the run. Not modal: the user edits the set while it plays. Closing it
// (Esc, the close box) stops playing.

#include <QDialog>

#include <array>
#include <memory>

class QAction;
class TChannelView;
class TProgPlayer;
namespace Ui {
class TfrmPlayer;
}

class TfrmPlayer : public QDialog {
    Q_OBJECT

public:
    // Longest slide of an arrow; a faster tempo shortens it.
    static constexpr int SlideMs = 150;

    TfrmPlayer(TProgPlayer &Player, QWidget *Owner);
    ~TfrmPlayer() override;

    TChannelView *Channel(int Channel) const; // 1..4

    void done(int Result) override;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void LoadTexts();
    // What the player stands on; Slide lets the arrows move in.
    void ShowStep(bool Slide);
    void ShowPlaying(bool Playing);
    void ShowReason(const QString &Reason);

    std::unique_ptr<Ui::TfrmPlayer> ui;
    TProgPlayer &FPlayer;
    std::array<TChannelView *, 4> FChannels{};
    QAction *actPlayPause = nullptr;
    QAction *actPrev = nullptr;
    QAction *actNext = nullptr;
};
