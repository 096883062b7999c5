// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The texts of a grid's cells, laid out once and drawn from then on: a grid
// repaints the same few texts (row numbers, the channel symbols, the names)
// on every change, and laying each out again was most of a repaint.

#include <QFont>
#include <QHash>
#include <QStaticText>

#include <vector>

class QPainter;
class QRect;

class TCellTexts {
public:
    // Text in the painter's font, on one line, centred in Rect from top to
    // bottom and, by Align, left-aligned or centred across; clipped to Rect.
    void Draw(QPainter &Canvas, const QRect &Rect, const QString &Text, Qt::Alignment Align);

private:
    struct TFontTexts {
        QFont Font;
        qreal Height; // of a line, by which the text is centred
        QHash<QString, QStaticText> Texts;
    };
    TFontTexts &Of(const QFont &Font);
    static const QStaticText &Laid(TFontTexts &Fonts, const QString &Text);

    std::vector<TFontTexts> FFonts;
};
