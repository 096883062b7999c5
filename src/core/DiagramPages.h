// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The step diagram on paper. A diagram of long programs is far wider than
// a sheet, so it is printed at a fixed readable scale with each program's
// row folded into lines of whole cells, the label before the first line;
// every program is kept on one page, and every page is headed by the
// file's name and "стр. N из M". The print preview and `qirtool draw
// --pages` both lay out and paint their pages here, from the same recording
// the preview shows.

#include "SaveFile.h"

#include <QByteArray>
#include <QPageLayout>
#include <QPageRanges>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <vector>

class QPagedPaintDevice;
class TEmfPicture;
class TProgList;

// What the layout needs to know of a diagram: its cell and the length of
// every program, in list order.
struct TDiagramShape {
    QSize Cell;                  // column width and row height in drawing units
    std::vector<int> StepCounts; // per program
};
TDiagramShape DiagramShapeOf(const TProgList &List);

// A drawing unit on paper: 0.8 of its size on the screen, which prints the
// diagram's 10-point text at 8 points.
constexpr double DiagramPrintScale = 0.8;

// One printed line: steps FirstStep .. FirstStep + Steps - 1 of program
// Prog. The program's first line (FirstStep 0) carries its label.
struct TDiagramLine {
    int Prog = 0;
    int FirstStep = 0;
    int Steps = 0;
    bool operator==(const TDiagramLine &) const = default;
};

struct TDiagramPageSet {
    int StepsPerLine = 1;
    std::vector<std::vector<TDiagramLine>> Pages; // at least one page
};

// The layout on pages whose printable area is Area millimetres. A program
// that would not fit on the rest of a page starts a new one; only one
// taller than a whole page (on a very small sheet) goes on over pages, and
// then it breaks between lines, never inside a cell.
TDiagramPageSet LayOutDiagramPages(const TDiagramShape &Shape, const QSizeF &AreaMm);

// The page set-up of a paged document that nobody chose: A4 portrait with
// margins of 10 mm.
QPageLayout DefaultDiagramPageLayout();

// Paints the pages of Picture (recorded from a set of this Shape) onto
// Device, laid out on the device's page layout, each headed by Title and
// its number. Pages outside Ranges are left out (empty Ranges: every page).
// EQirError when the device cannot be painted on.
void PaintDiagramPages(QPagedPaintDevice &Device, const TEmfPicture &Picture, const TDiagramShape &Shape,
                       const QString &Title, const QPageRanges &Ranges = {});

// The paged document as PDF bytes on Layout.
QByteArray DiagramPagesPdf(const TEmfPicture &Picture, const TDiagramShape &Shape, const QString &Title,
                           const QPageLayout &Layout = DefaultDiagramPageLayout(), const QPageRanges &Ranges = {});

// DiagramPagesPdf written to FileName through SaveBytesToFile, waiting on
// a FIFO as Wait says; any failure raises EFileError with the picture's
// text and leaves no part of a file.
TSaveResult SaveDiagramPages(const TEmfPicture &Picture, const TDiagramShape &Shape, const QString &Title,
                             const QString &FileName, const QPageLayout &Layout = DefaultDiagramPageLayout(),
                             const QPageRanges &Ranges = {}, TSaveWait Wait = TSaveWait::Bounded);

// The heading's name for a set's file: its name without the folder, or
// "Без имени" for a set that has none.
QString DiagramPagesTitle(const QString &FileName);
