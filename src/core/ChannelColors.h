// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The colours of a channel's states, the same in the steps grid, the
// playback window and the diagram (whose step text takes the colour of its
// deciding channel, and black where no channel runs).

#include "Progs.h"

#include <QColor>

inline QColor ChannelColor(TChannelState State)
{
    switch (State) {
    case TChannelState::Forward:
        return {255, 0, 0};
    case TChannelState::Backward:
        return {0, 0, 255};
    case TChannelState::Off:
        break;
    }
    return {223, 223, 223};
}
