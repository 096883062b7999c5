// SPDX-License-Identifier: GPL-2.0-or-later
// The SVG writer: a walk of the picture's records written element by
// element through QXmlStreamWriter, which does the escaping.

#include "PictureSvg.h"

#include "EmfPicture.h"
#include "EmfRecords.h"
#include "Strings.h"

#include <QBuffer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

QString Num(qint64 V)
{
    return QString::number(V);
}

// A pixel's centre, where a one-unit line runs.
QString Mid(qint64 V)
{
    return QString::number(V) + QStringLiteral(".5");
}

QString Hex(const QColor &C)
{
    return C.name(QColor::HexRgb);
}

// A family name as a CSS string.
QString CssString(QString S)
{
    S.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + S + u'\'';
}

// XML 1.0 allows no control character but tab and the line breaks.
QString XmlText(QString S)
{
    for (QChar &c : S) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF)
            c = QChar(0xFFFD);
    }
    return S;
}

// The styles of a picture, each a class named in order of first use.
struct TStyles {
    QHash<QString, QString> Classes; // rule -> class name
    QStringList Rules;               // in the order of their classes

    QString ClassOf(const QString &Rule)
    {
        auto it = Classes.constFind(Rule);
        if (it != Classes.constEnd())
            return *it;
        const QString name = QStringLiteral("s") + QString::number(Rules.size());
        Classes.insert(Rule, name);
        Rules << Rule;
        return name;
    }
};

// Two walks over the records: the first only names the styles, so that the
// <style> element can come before everything that uses it; the second
// writes the elements.
class TSvgDrawing final : public TEmfDrawing {
public:
    TSvgDrawing(TStyles &Styles, QXmlStreamWriter *Writer) : FStyles(Styles), FXml(Writer) {}

    void Rectangle(const QRect &Box, const TEmfPen &Pen, const TEmfBrush &Brush) override
    {
        if (Pen.Null) {
            // No outline: the brush fills the box less its last row and column.
            FillRect(Box.adjusted(0, 0, -1, -1), Brush);
            return;
        }
        const QString fill = Brush.Null ? QStringLiteral("none") : Hex(Brush.Color);
        const QString cls = FStyles.ClassOf(QStringLiteral("fill:%1;stroke:%2;stroke-width:1;shape-rendering:crispEdges")
                                                .arg(fill, Hex(Pen.Color)));
        if (!FXml)
            return;
        // A one-unit stroke on the box's first and last pixels.
        FXml->writeEmptyElement(QStringLiteral("rect"));
        FXml->writeAttribute(QStringLiteral("x"), Mid(Box.left()));
        FXml->writeAttribute(QStringLiteral("y"), Mid(Box.top()));
        FXml->writeAttribute(QStringLiteral("width"), Num(Box.width() - 1));
        FXml->writeAttribute(QStringLiteral("height"), Num(Box.height() - 1));
        FXml->writeAttribute(QStringLiteral("class"), cls);
    }

    void FillRect(const QRect &R, const TEmfBrush &Brush) override
    {
        if (Brush.Null || R.isEmpty())
            return;
        Fill(R, Brush.Color);
    }

    void Text(const TEmfTextRun &Run) override
    {
        const QFontMetrics &fm = MetricsOf(Run.Font);
        qint64 top = Run.Y;
        if (Run.Vertical == TEmfTextRun::Baseline)
            top -= fm.ascent();
        else if (Run.Vertical == TEmfTextRun::Bottom)
            top -= fm.ascent() + fm.descent();
        const QRect textBox(int(Run.Left), int(top), int(Run.Width), fm.ascent() + fm.descent());

        if (Run.OpaqueRect)
            Fill(Run.ClipRect, Run.BkColor);
        if (Run.OpaqueBackground)
            Fill(textBox, Run.BkColor);
        if (Run.Text.isEmpty())
            return;
        // A monospaced run (every diagram text) is one position and the
        // spacing that turns the face's own advance into the recorded one:
        // readers that place each character by the list of positions and
        // readers that take only the first (rsvg) then agree. Any other
        // run lists every character's position.
        const std::optional<double> spacing = UniformSpacing(Run);
        const QString cls = FStyles.ClassOf(TextRule(Run.Font, Run.Color, spacing.value_or(0)));
        if (!FXml)
            return;

        // A clip path only where the text would reach out of its rectangle.
        QString clip;
        if (Run.Clipped && !Run.ClipRect.contains(textBox)) {
            clip = QStringLiteral("c") + QString::number(FClipCount++);
            FXml->writeStartElement(QStringLiteral("clipPath"));
            FXml->writeAttribute(QStringLiteral("id"), clip);
            FXml->writeEmptyElement(QStringLiteral("rect"));
            FXml->writeAttribute(QStringLiteral("x"), Num(Run.ClipRect.x()));
            FXml->writeAttribute(QStringLiteral("y"), Num(Run.ClipRect.y()));
            FXml->writeAttribute(QStringLiteral("width"), Num(std::max(0, Run.ClipRect.width())));
            FXml->writeAttribute(QStringLiteral("height"), Num(std::max(0, Run.ClipRect.height())));
            FXml->writeEndElement();
        }

        // Every character where the record puts it; the second half of a
        // surrogate pair belongs to the character before it.
        QString xs;
        qint64 x = Run.Left;
        for (qsizetype i = 0; i < (spacing ? 1 : Run.Text.size()); ++i) {
            if (!(Run.Text[i].isLowSurrogate() && i > 0 && Run.Text[i - 1].isHighSurrogate())) {
                if (!xs.isEmpty())
                    xs += u' ';
                xs += Num(x);
            }
            x += Run.Advances[size_t(i)];
        }
        FXml->writeStartElement(QStringLiteral("text"));
        FXml->writeAttribute(QStringLiteral("x"), xs);
        FXml->writeAttribute(QStringLiteral("y"), Num(top + fm.ascent()));
        FXml->writeAttribute(QStringLiteral("class"), cls);
        if (!clip.isEmpty())
            FXml->writeAttribute(QStringLiteral("clip-path"), QStringLiteral("url(#%1)").arg(clip));
        FXml->writeCharacters(XmlText(Run.Text));
        FXml->writeEndElement();
    }

private:
    void Fill(const QRect &R, const QColor &Color)
    {
        const QString cls = FStyles.ClassOf(QStringLiteral("fill:%1;shape-rendering:crispEdges").arg(Hex(Color)));
        if (!FXml)
            return;
        FXml->writeEmptyElement(QStringLiteral("rect"));
        FXml->writeAttribute(QStringLiteral("x"), Num(R.x()));
        FXml->writeAttribute(QStringLiteral("y"), Num(R.y()));
        FXml->writeAttribute(QStringLiteral("width"), Num(R.width()));
        FXml->writeAttribute(QStringLiteral("height"), Num(R.height()));
        FXml->writeAttribute(QStringLiteral("class"), cls);
    }

    const QFontMetrics &MetricsOf(const QFont &Font)
    {
        if (!FMetrics || FMetricsFont != Font) {
            FMetricsFont = Font;
            FMetrics = std::make_unique<QFontMetrics>(Font);
        }
        return *FMetrics;
    }

    // The extra spacing after each character when all of Run's advances are
    // one value and the face gives all its characters one advance of its
    // own (unhinted, as a reader lays it out); none otherwise.
    std::optional<double> UniformSpacing(const TEmfTextRun &Run)
    {
        if (Run.Text.isEmpty())
            return std::nullopt;
        const int advance = Run.Advances.front();
        if (FNaturalFont != Run.Font) {
            FNaturalFont = Run.Font;
            QFont unhinted = Run.Font;
            unhinted.setHintingPreference(QFont::PreferNoHinting);
            FNatural = std::make_unique<QFontMetricsF>(unhinted);
            FNaturalAdvances.clear();
        }
        double natural = -1;
        for (qsizetype i = 0; i < Run.Text.size(); ++i) {
            const QChar c = Run.Text[i];
            if (Run.Advances[size_t(i)] != advance || c.isSurrogate())
                return std::nullopt;
            auto it = FNaturalAdvances.constFind(c.unicode());
            if (it == FNaturalAdvances.constEnd())
                it = FNaturalAdvances.insert(c.unicode(), FNatural->horizontalAdvance(c));
            if (natural < 0)
                natural = *it;
            else if (std::abs(*it - natural) > 0.001)
                return std::nullopt;
        }
        return std::round((advance - natural) * 1000) / 1000;
    }

    // The face the record names first, then the one this system drew with
    // (a metric-compatible stand-in), then the generic kind.
    QString TextRule(const QFont &Font, const QColor &Color, double Spacing)
    {
        const QString key = Font.key() + u'|' + Hex(Color) + u'|' + QString::number(Spacing);
        if (auto it = FTextRules.constFind(key); it != FTextRules.constEnd())
            return *it;
        const QFontInfo info(Font);
        QString families = CssString(Font.family());
        if (info.family() != Font.family())
            families += u',' + CssString(info.family());
        families += info.fixedPitch() ? QStringLiteral(",monospace") : QStringLiteral(",sans-serif");
        QString rule = QStringLiteral("font-family:%1;font-size:%2px").arg(families).arg(Font.pixelSize());
        if (Font.weight() != QFont::Normal)
            rule += QStringLiteral(";font-weight:%1").arg(int(Font.weight()));
        if (Font.italic())
            rule += QStringLiteral(";font-style:italic");
        rule += QStringLiteral(";fill:%1;white-space:pre").arg(Hex(Color));
        if (Spacing != 0)
            rule += QStringLiteral(";letter-spacing:%1px").arg(Spacing);
        FTextRules.insert(key, rule);
        return rule;
    }

    TStyles &FStyles;
    QXmlStreamWriter *FXml;
    int FClipCount = 0;
    QFont FMetricsFont;
    std::unique_ptr<QFontMetrics> FMetrics;
    QHash<QString, QString> FTextRules;
    QFont FNaturalFont;
    std::unique_ptr<QFontMetricsF> FNatural;
    QHash<char16_t, double> FNaturalAdvances;
};

} // namespace

QByteArray PictureSvgBytes(const TEmfPicture &Picture)
{
    TStyles styles;
    {
        TSvgDrawing naming(styles, nullptr);
        WalkEmfRecords(Picture, naming);
    }

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(0);
    xml.writeStartDocument();
    const QString w = QString::number(Picture.Width());
    const QString h = QString::number(Picture.Height());
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("width"), w);
    xml.writeAttribute(QStringLiteral("height"), h);
    xml.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %2").arg(w, h));
    xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    xml.writeTextElement(QStringLiteral("title"), Str::AppTitle);
    if (!styles.Rules.isEmpty()) {
        QString css;
        for (qsizetype i = 0; i < styles.Rules.size(); ++i)
            css += QStringLiteral("\n.s%1{%2}").arg(i).arg(styles.Rules[i]);
        xml.writeStartElement(QStringLiteral("style"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("text/css"));
        xml.writeCharacters(css + u'\n');
        xml.writeEndElement();
    }
    TSvgDrawing writing(styles, &xml);
    WalkEmfRecords(Picture, writing);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out.data();
}
