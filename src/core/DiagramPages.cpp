// SPDX-License-Identifier: GPL-2.0-or-later
// Laying the step diagram out on pages and painting them.

#include "DiagramPages.h"

#include "EmfPicture.h"
#include "EmfRecords.h"
#include "Errors.h"
#include "Format.h"
#include "ShownPath.h"
#include "Progs.h"
#include "SaveFile.h"
#include "Strings.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

constexpr double MmPerInch = 25.4;
constexpr double UnitsPerInch = TEmfReferenceDevice::PixelsPerInch;

// The heading takes two rows: its text in the first, a rule under it.
constexpr int HeadingRows = 2;

// Millimetres of paper in drawing units at the print scale.
double UnitsOfMm(double Mm)
{
    return Mm / MmPerInch * UnitsPerInch / DiagramPrintScale;
}

int LinesOf(int Steps, int StepsPerLine)
{
    return std::max(1, (Steps + StepsPerLine - 1) / StepsPerLine);
}

} // namespace

TDiagramShape DiagramShapeOf(const TProgList &List)
{
    // The diagram's own rule: millimetres times the set's units per
    // millimetre, halves to even (the default rounding of nearbyint).
    const double perMm = List.PointsPerMm();
    TDiagramShape shape;
    shape.Cell = QSize(int(std::nearbyint(4.0 * perMm)), int(std::nearbyint(0.75 * perMm)));
    shape.StepCounts.reserve(size_t(List.Count()));
    for (int k = 0; k < List.Count(); ++k)
        shape.StepCounts.push_back(List.Progs(k)->StepCount());
    return shape;
}

TDiagramPageSet LayOutDiagramPages(const TDiagramShape &Shape, const QSizeF &AreaMm)
{
    const int cw = std::max(1, Shape.Cell.width());
    const int rh = std::max(1, Shape.Cell.height());
    const double width = UnitsOfMm(AreaMm.width());
    const double height = UnitsOfMm(AreaMm.height());

    TDiagramPageSet set;
    // Whole cells after the label's column; at least one, however narrow.
    set.StepsPerLine = std::max(1, int(std::floor((width - cw) / cw)));
    const int linesPerPage = std::max(1, int(std::floor(height / rh)) - HeadingRows);

    set.Pages.emplace_back();
    int used = 0;
    const auto newPage = [&] {
        set.Pages.emplace_back();
        used = 0;
    };
    for (size_t k = 0; k < Shape.StepCounts.size(); ++k) {
        const int steps = std::max(0, Shape.StepCounts[k]);
        const int lines = LinesOf(steps, set.StepsPerLine);
        if (used > 0 && used + lines > linesPerPage)
            newPage();
        for (int l = 0; l < lines; ++l) {
            if (used == linesPerPage)
                newPage(); // only a program taller than a page gets here
            const int first = l * set.StepsPerLine;
            set.Pages.back().push_back({int(k), first, std::min(set.StepsPerLine, steps - first)});
            ++used;
        }
    }
    return set;
}

QPageLayout DefaultDiagramPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

QString DiagramPagesTitle(const QString &FileName)
{
    return FileName.isEmpty() ? Str::Untitled : QFileInfo(FileName).fileName();
}

void PaintDiagramPages(QPagedPaintDevice &Device, const TEmfPicture &Picture, const TDiagramShape &Shape,
                       const QString &Title, const QPageRanges &Ranges)
{
    const QPageLayout layout = Device.pageLayout();
    const QRectF areaMm = layout.paintRect(QPageLayout::Millimeter);
    const TDiagramPageSet set = LayOutDiagramPages(Shape, areaMm.size());
    const int cw = Shape.Cell.width();
    const int rh = Shape.Cell.height();
    const double width = UnitsOfMm(areaMm.width());
    const auto pageCount = qint64(set.Pages.size());

    QPainter painter;
    if (!painter.begin(&Device))
        throw EQirError(qt_error_string(EIO));
    // The painter starts at the printable area's corner in device pixels.
    const double scale = Device.logicalDpiX() / UnitsPerInch * DiagramPrintScale;
    QFont headingFont(QStringLiteral("Courier New"));
    headingFont.setPixelSize(13);

    bool first = true;
    for (qint64 n = 0; n < pageCount; ++n) {
        if (!Ranges.isEmpty() && !Ranges.contains(int(n + 1)))
            continue;
        if (!first && !Device.newPage())
            throw EQirError(qt_error_string(EIO));
        first = false;

        painter.save();
        painter.scale(scale, scale);
        painter.setFont(headingFont);
        painter.setPen(Qt::black);
        const QRectF heading(0, 0, width, rh);
        const QString number = Format(Str::PrintPageNumber, {n + 1, pageCount});
        // A long name gives way to the number, shortened in its middle.
        const QFontMetricsF metrics(headingFont, &Device);
        const double room = width - metrics.horizontalAdvance(number) - 2 * metrics.averageCharWidth();
        painter.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(Title, Qt::ElideMiddle, std::max(0.0, room)));
        painter.drawText(heading, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, number);
        // A pen, not a filled unit: at least one device pixel at any zoom.
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(0, rh + rh / 2 + 0.5), QPointF(width, rh + rh / 2 + 0.5));

        // Each line: the label's cell on a program's first line, then its
        // cells, every one taken from the program's band of the picture.
        // The label's cell leaves out the picture's frame at its left edge,
        // with a unit to spare, so that no reader's smoothing shows it.
        std::vector<TEmfPiece> pieces;
        int y = HeadingRows * rh;
        for (const TDiagramLine &line : set.Pages[size_t(n)]) {
            const int band = rh * (line.Prog + 1);
            if (line.FirstStep == 0)
                pieces.push_back({QRect(2, band, cw - 2, rh), QPoint(2, y)});
            if (line.Steps > 0)
                pieces.push_back({QRect(cw * (line.FirstStep + 1), band, cw * line.Steps, rh), QPoint(cw, y)});
            y += rh;
        }
        PlayEmfPieces(Picture, painter, pieces);
        painter.restore();
    }
    if (!painter.end())
        throw EQirError(qt_error_string(EIO));
}

QByteArray DiagramPagesPdf(const TEmfPicture &Picture, const TDiagramShape &Shape, const QString &Title,
                           const QPageLayout &Layout, const QPageRanges &Ranges)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&out);
    pdf.setCreator(Str::AppTitle);
    pdf.setTitle(Title);
    if (!pdf.setPageLayout(Layout))
        throw EQirError(qt_error_string(EINVAL));
    PaintDiagramPages(pdf, Picture, Shape, Title, Ranges);
    return out.data();
}

TSaveResult SaveDiagramPages(const TEmfPicture &Picture, const TDiagramShape &Shape, const QString &Title,
                             const QString &FileName, const QPageLayout &Layout, const QPageRanges &Ranges,
                             TSaveWait Wait)
{
    QByteArray bytes;
    try {
        bytes = DiagramPagesPdf(Picture, Shape, Title, Layout, Ranges);
    } catch (const EQirError &e) {
        throw EFileError(Format(PictureSaveErrorTexts().CreateError, {ShownPath(FileName), e.message()}));
    }
    return SaveBytesToFile(FileName, bytes, PictureSaveErrorTexts(), Wait);
}
