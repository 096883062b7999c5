// SPDX-License-Identifier: GPL-2.0-or-later
#include "ChannelView.h"

#include "Faces.h"

#include <QPainter>

// Paints one channel's state as a framed symbol and moves it into place with an animation that
// runs from 0 to 1. SetState stores the state and starts or stops the animation, each new value of
// which asks for a repaint. paintEvent keeps nothing of its own: it works out the symbol's offset
// from the state and the animation's current value.
TChannelView::TChannelView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // the whole face is painted each time
    FSlide.setStartValue(0.0);
    FSlide.setEndValue(1.0);
    FSlide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&FSlide, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void TChannelView::SetState(TChannelState State, int SlideMs)
{
    const bool changed = State != FState;
    FState = State;
    const bool slide = SlideMs > 0 && FState != TChannelState::Off;
    if (slide) {
        // start() does nothing on a running animation, so a slide still under way is stopped first
        // and begins again from 0.
        FSlide.stop();
        FSlide.setDuration(SlideMs);
        FSlide.start();
    } else if (Sliding()) {
        // The symbol may stand off its place in mid-slide; the repaint puts it at rest even when
        // the state is the same.
        FSlide.stop();
        update();
    }
    if (changed || slide)
        update();
}

void TChannelView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, palette().base());
    p.setPen(palette().mid().color());
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so without the
    // -1 its right and bottom sides would fall outside the widget.
    p.drawRect(r.adjusted(0, 0, -1, -1));

    QFont font = MonoFont(8);
    font.setBold(true);
    font.setPixelSize(std::max(8, r.height() / 2));
    p.setFont(font);
    const QColor color = ChannelColor(FState);

    // While sliding, the symbol comes from a quarter of the width behind its
    // place, with a fading copy further behind.
    const double phase = Sliding() ? FSlide.currentValue().toDouble() : 1.0;
    const int dir = FState == TChannelState::Forward ? 1 : FState == TChannelState::Backward ? -1 : 0;
    // At width 96 and phase 0.5 the shift is 12 for Forward: the symbol is drawn 12 pixels to the
    // left of its place and the ghost 24. Backward gives -12 and mirrors both.
    const int shift = int((1.0 - phase) * r.width() / 4) * dir;
    if (shift != 0) {
        QColor ghost = color;
        ghost.setAlphaF(0.35 * (1.0 - phase));
        p.setPen(ghost);
        p.drawText(r.translated(-2 * shift, 0), Qt::AlignCenter, Symbol());
    }
    p.setPen(color);
    p.drawText(r.translated(-shift, 0), Qt::AlignCenter, Symbol());
}
