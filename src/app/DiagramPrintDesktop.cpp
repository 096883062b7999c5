// SPDX-License-Identifier: GPL-2.0-or-later
// Printing on a desktop system: Qt's print preview and printer dialogs.
#include "DiagramPrint.h"

#include "Application.h"
#include "Dialogs.h"
#include "DiagramPages.h"
#include "Progs.h"
#include "Strings.h"
#include "UfrmPreview.h"

#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

void PrintPages(QPrinter &Printer, const TEmfPicture &Picture, const TProgList &ProgList, TDialogs &Dialogs,
                QWidget *Owner)
{
    const TDiagramShape shape = DiagramShapeOf(ProgList);
    const QString title = DiagramPagesTitle(ProgList.FileName());
    // Printing to a PDF file goes through the one save helper, like every
    // file the program writes, so a failure leaves no half-written file;
    // the preview's own pages and a real printer are painted directly.
    // The preview's pages (its engine records pictures) are always all of them.
    const QPaintEngine *engine = Printer.paintEngine();
    const bool preview = engine && engine->type() == QPaintEngine::Picture;
    const QPageRanges ranges = preview ? QPageRanges() : Printer.pageRanges();
    const bool toPdfFile = !preview && Printer.outputFormat() == QPrinter::PdfFormat
                           && !Printer.outputFileName().isEmpty();
    if (!toPdfFile) {
        PaintDiagramPages(Printer, Picture, shape, title, ranges);
        return;
    }
    const TSaveResult saved =
        SaveDiagramPages(Picture, shape, title, Printer.outputFileName(), Printer.pageLayout(), ranges);
    if (!saved.Warning.isEmpty())
        Dialogs.Warning(Owner, saved.Warning);
}

} // namespace

void PrintDiagram(const TEmfPicture &Picture, const TProgList &ProgList, TDialogs &Dialogs, QWidget *Owner)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(DefaultDiagramPageLayout());
    printer.setDocName(DiagramPagesTitle(ProgList.FileName()));
    printer.setCreator(Str::AppTitle);
    if (const QString file = SuggestedPrintFile(ProgList.FileName()); !file.isEmpty())
        printer.setOutputFileName(file);
    QPrintPreviewDialog dialog(&printer, Owner);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    // Room for a whole page beside the page list.
    dialog.resize(820, 680);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *Printer) {
        RunCommand([&] { PrintPages(*Printer, Picture, ProgList, Dialogs, Owner); });
    });
    dialog.exec();
}
