// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The diagram's SVG, PDF and PNG files rasterised by readers that are not
// ours (rsvg-convert, poppler's pdftoppm, ImageMagick), then compared cell
// by cell with the picture played onto an image, which is what the preview
// shows: outlines where the cells are, white where none are, each cell's
// text in the same colour at the same place.

#include "EmfPicture.h"
#include "Progs.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace PictureRaster {

constexpr int CW = 96; // column width
constexpr int RH = 18; // row height

// The preview's image of the picture: played onto white at its own size.
inline QImage Played(const TEmfPicture &Picture)
{
    QImage image(Picture.Width(), Picture.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    Picture.Play(p);
    return image;
}

// Runs a reader; its output file read back as an image (null on failure).
inline QImage Run(const QString &Program, const QStringList &Args, const QString &Output, QString *Error)
{
    QProcess p;
    p.start(Program, Args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *Error = Program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    QImage image(Output);
    if (image.isNull())
        *Error = Program + QStringLiteral(" wrote no image");
    return image.convertToFormat(QImage::Format_RGB32);
}

// rsvg-convert at its 96 pixels per inch, on white.
inline QImage OfSvg(const QString &Svg, QString *Error)
{
    const QString out = Svg + QStringLiteral(".rsvg.png");
    return Run(QStringLiteral("rsvg-convert"), {QStringLiteral("-b"), QStringLiteral("white"), Svg,
                                                QStringLiteral("-o"), out},
               out, Error);
}

// Headless Chromium, a real browser, opening the SVG file as a page and
// taking a screenshot on white, cut to the picture's size (a window too
// small paints only part of it). As root it needs --no-sandbox; a fresh
// profile and no network keep it to itself.
inline QImage OfSvgInChromium(const QString &Svg, const QSize &Size, QString *Error)
{
    const QString out = Svg + QStringLiteral(".chromium.png");
    const QString profile = Svg + QStringLiteral(".chromium-profile");
    const QSize window = Size.expandedTo(QSize(800, 600));
    const QImage shot = Run(QStringLiteral("chromium"),
               {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profile,
                QStringLiteral("--hide-scrollbars"), QStringLiteral("--force-device-scale-factor=1"),
                QStringLiteral("--default-background-color=ffffffff"),
                QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height()),
                QStringLiteral("--screenshot=") + out, QUrl::fromLocalFile(Svg).toString()},
               out, Error);
    return shot.isNull() ? shot : shot.copy(QRect(QPoint(0, 0), Size));
}

// pdftoppm at 96 pixels per inch.
inline QImage OfPdf(const QString &Pdf, QString *Error)
{
    const QString base = Pdf + QStringLiteral(".poppler");
    return Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), Pdf, base},
               base + QStringLiteral(".png"), Error);
}

// ImageMagick's PNG reader, handing the pixels over as plain PPM.
inline QImage OfPng(const QString &Png, QString *Error)
{
    const QString out = Png + QStringLiteral(".magick.ppm");
    return Run(QStringLiteral("convert"), {Png, QStringLiteral("-depth"), QStringLiteral("8"), out}, out, Error);
}

enum class TInk { None, Black, Red, Blue };

inline bool IsDark(QRgb C) { return qRed(C) < 110 && qGreen(C) < 110 && qBlue(C) < 110; }
inline bool IsWhite(QRgb C) { return qRed(C) > 235 && qGreen(C) > 235 && qBlue(C) > 235; }

// The colour and the bounding box of what is drawn inside Area.
struct TInkBox {
    TInk Ink = TInk::None;
    QRect Box;
};

inline TInkBox InkIn(const QImage &Image, const QRect &Area)
{
    int red = 0, blue = 0, black = 0;
    QRect box;
    for (int y = Area.top(); y <= Area.bottom(); ++y) {
        for (int x = Area.left(); x <= Area.right(); ++x) {
            const QRgb c = Image.pixel(x, y);
            if (std::min({qRed(c), qGreen(c), qBlue(c)}) > 160)
                continue; // paper, or the faint edge of a glyph
            box |= QRect(x, y, 1, 1);
            if (qRed(c) > qGreen(c) + 80 && qRed(c) > qBlue(c) + 80)
                ++red;
            else if (qBlue(c) > qRed(c) + 80 && qBlue(c) > qGreen(c) + 80)
                ++blue;
            else if (IsDark(c))
                ++black;
        }
    }
    TInk ink = TInk::None;
    if (red > blue && red > black)
        ink = TInk::Red;
    else if (blue > red && blue > black)
        ink = TInk::Blue;
    else if (black > 0)
        ink = TInk::Black;
    return {ink, box};
}

inline QString Where(int X, int Y) { return QStringLiteral("(%1, %2)").arg(X).arg(Y); }

// Differences of Got from Reference, the preview's image of a framed
// diagram of List's shape; empty when the two show the same picture. Text
// may lie a pixel apart (another rasteriser places glyph edges
// differently), lines may not.
inline QStringList Compare(const QImage &Got, const QImage &Reference, const TProgList &List)
{
    QStringList out;
    const int w = Reference.width();
    const int h = Reference.height();
    // A page of whole points may add less than a pixel of white; nothing may be missing.
    if (Got.width() < w || Got.height() < h || Got.width() > w + 1 || Got.height() > h + 1)
        return {QStringLiteral("size %1 x %2, expected %3 x %4").arg(Got.width()).arg(Got.height()).arg(w).arg(h)};

    // Lines where the reference has them, paper where it has none.
    const auto same = [&](int x, int y, const QString &what) {
        const QRgb ref = Reference.pixel(x, y);
        const QRgb got = Got.pixel(x, y);
        if (IsDark(ref) && !IsDark(got))
            out << what + QStringLiteral(" not drawn at ") + Where(x, y);
        else if (IsWhite(ref) && !IsWhite(got))
            out << what + QStringLiteral(" not white at ") + Where(x, y);
    };
    const auto box = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const auto sameInk = [&](const QRect &area, const QString &what) {
        const TInkBox got = InkIn(Got, area);
        const TInkBox ref = InkIn(Reference, area);
        if (got.Ink != ref.Ink)
            out << what + QStringLiteral(": text colour %1, expected %2").arg(int(got.Ink)).arg(int(ref.Ink));
        else if (ref.Ink != TInk::None
                 && (std::abs(got.Box.left() - ref.Box.left()) > 1 || std::abs(got.Box.right() - ref.Box.right()) > 1
                     || std::abs(got.Box.top() - ref.Box.top()) > 1
                     || std::abs(got.Box.bottom() - ref.Box.bottom()) > 1))
            out << what + QStringLiteral(": text at ") + box(got.Box) + QStringLiteral(", expected at ") + box(ref.Box);
    };

    // The frame on the picture's outermost pixels.
    same(w / 2, 0, QStringLiteral("frame top"));
    same(w / 2, h - 1, QStringLiteral("frame bottom"));
    same(0, h / 2, QStringLiteral("frame left"));
    same(w - 1, h / 2, QStringLiteral("frame right"));

    int longest = 0;
    for (int k = 0; k < List.Count(); ++k)
        longest = std::max(longest, List.Progs(k)->StepCount());
    for (int k = 0; k < List.Count() && out.size() < 20; ++k) {
        const int y = RH * (k + 1);
        const QString prog = QStringLiteral("program %1").arg(k);
        sameInk(QRect(1, y, CW - 1, RH), prog + QStringLiteral(" label"));
        for (int i = 0; i < longest; ++i) {
            const int x = CW * (i + 1);
            const QString cell = prog + QStringLiteral(" step %1").arg(i);
            // The outline runs on the first and last pixels inside the cell.
            for (const QPoint &p : {QPoint(x + 48, y + 1), QPoint(x + 48, y + RH - 2), QPoint(x + 1, y + 9),
                                    QPoint(x + CW - 2, y + 9)})
                same(p.x(), p.y(), cell + QStringLiteral(" outline"));
            same(x + 3, y + 3, cell + QStringLiteral(" inside"));
            same(x, y + 9, cell + QStringLiteral(" gap"));
            sameInk(QRect(x + 2, y + 2, CW - 4, RH - 4), cell);
        }
    }
    return out;
}

} // namespace PictureRaster
