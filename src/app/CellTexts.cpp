// SPDX-License-Identifier: GPL-2.0-or-later
#include "CellTexts.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// A grid keeps a font or two; names come and go with renames, so a cache
// that has grown past what a set can show starts over.
constexpr size_t MaxFonts = 4;
constexpr qsizetype MaxTexts = 1024;

} // namespace

TCellTexts::TFontTexts &TCellTexts::Of(const QFont &Font)
{
    for (TFontTexts &fonts : FFonts)
        if (fonts.Font == Font)
            return fonts;
    if (FFonts.size() >= MaxFonts)
        FFonts.clear();
    // A line's ascent and descent, as the painter's own text drawing centres
    // it; the laid-out text's height is rounded up and would sit higher.
    FFonts.push_back({Font, QFontMetricsF(Font).height(), {}});
    return FFonts.back();
}

const QStaticText &TCellTexts::Laid(TFontTexts &Fonts, const QString &Text)
{
    QHash<QString, QStaticText> &texts = Fonts.Texts;
    if (const auto found = texts.constFind(Text); found != texts.constEnd())
        return *found;
    if (texts.size() >= MaxTexts)
        texts.clear();
    // One line, as typed: line breaks show as spaces and nothing is read as markup.
    QString line = Text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QStaticText laid(line);
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(QTransform(), Fonts.Font);
    return *texts.insert(Text, laid);
}

void TCellTexts::Draw(QPainter &Canvas, const QRect &Rect, const QString &Text, Qt::Alignment Align)
{
    if (Text.isEmpty())
        return;
    TFontTexts &fonts = Of(Canvas.font());
    const QStaticText &laid = Laid(fonts, Text);
    const qreal width = laid.size().width();
    qreal x = Rect.left();
    if (Align & Qt::AlignHCenter)
        x += (Rect.width() - width) / 2;
    const QPointF at(x, Rect.top() + (Rect.height() - fonts.Height) / 2);
    if (width <= Rect.width() && fonts.Height <= Rect.height()) {
        Canvas.drawStaticText(at, laid);
        return;
    }
    Canvas.save();
    Canvas.setClipRect(Rect, Qt::IntersectClip);
    Canvas.drawStaticText(at, laid);
    Canvas.restore();
}
