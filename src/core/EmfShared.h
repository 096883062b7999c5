// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the recorder (EmfCanvas.cpp) and the player (EmfPlayer.cpp) share:
// record fields and the platform font of a logical font. Not part of the
// picture's interface; EmfPicture.cpp, which every set links, stays free of
// Qt Gui and libuemf.

#include "EmfPicture.h"

#include <QColor>
#include <QFont>

#include <uemf.h>

#include <algorithm>
#include <cstdlib>

namespace EmfDetail {

using Dev = TEmfReferenceDevice;

// Hundredths of a millimetre across the reference device.
constexpr qint64 DevWidth01Mm = qint64(Dev::WidthMm) * 100;
constexpr qint64 DevHeight01Mm = qint64(Dev::HeightMm) * 100;

// a * b / c rounded to the nearest integer, halves away from zero.
inline qint64 MulDiv(qint64 a, qint64 b, qint64 c)
{
    const qint64 p = a * b;
    const qint64 q = p / c;
    const qint64 r = p % c;
    if (2 * (r < 0 ? -r : r) >= c)
        return p < 0 ? q - 1 : q + 1;
    return q;
}

inline U_COLORREF ColorRef(const QColor &C)
{
    const QColor rgb = C.toRgb();
    return colorref3_set(uint8_t(rgb.red()), uint8_t(rgb.green()), uint8_t(rgb.blue()));
}

inline QColor FromColorRef(const U_COLORREF &C)
{
    return QColor(C.Red, C.Green, C.Blue);
}

inline U_RECTL RectL(int Left, int Top, int Right, int Bottom)
{
    U_RECTL r;
    r.left = Left;
    r.top = Top;
    r.right = Right;
    r.bottom = Bottom;
    return r;
}

// A font as the platform sees it from a logical-font height in drawing units:
// a negative height is the character height, i.e. the em size.
inline QFont PlatformFont(const QString &Name, int LogicalHeight, int Weight = U_FW_NORMAL, bool Italic = false)
{
    QFont f(Name);
    f.setPixelSize(std::max(1, std::abs(LogicalHeight)));
    f.setWeight(QFont::Weight(std::clamp(Weight, 1, 1000)));
    f.setItalic(Italic);
    return f;
}

} // namespace EmfDetail
