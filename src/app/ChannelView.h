// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One channel of the step being played, drawn large: "==", "=>" or "<=" in
// the steps grid's colours. An arrow slides in its own direction for a moment
// each time a step shows it, so the eye sees the channel move.

#include "ChannelColors.h"
#include "Progs.h"

#include <QVariantAnimation>
#include <QWidget>

class TChannelView : public QWidget {
    Q_OBJECT

public:
    explicit TChannelView(QWidget *parent = nullptr);

    // Shows State; an arrow starts its slide when SlideMs is above 0.
    // Repaints only when something shows differently.
    void SetState(TChannelState State, int SlideMs);
    TChannelState State() const { return FState; }
    QString Symbol() const { return ChannelSymbol(FState); }
    bool Sliding() const { return FSlide.state() == QAbstractAnimation::Running; }

    QSize sizeHint() const override { return {96, 64}; }
    QSize minimumSizeHint() const override { return {64, 44}; }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    TChannelState FState = TChannelState::Off;
    QVariantAnimation FSlide; // 0 to 1: from behind into place
};
