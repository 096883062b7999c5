// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The preview window: the step diagram of the program set in a scrolling
// window, saved and printed from the picture's context menu.

#include "EmfPicture.h"

#include <QDialog>

#include <memory>

class QMenu;
class TDialogs;
class TProgList;
namespace Ui {
class TfrmPreview;
}

class TfrmPreview : public QDialog {
    Q_OBJECT

public:
    // The save dialog goes through Dialogs.
    TfrmPreview(TDialogs &Dialogs, QWidget *Owner);
    ~TfrmPreview() override;

    // What ShowPreview does before the window shows: the set, the caption
    // (its file name), a new framed recording and the paint box's size.
    void Prepare(const TProgList &ProgList);
    // The recording the window shows, prints and saves.
    const TEmfPicture &Picture() const { return FPicture; }

    void pmSaveAsClick();
    // The diagram on pages (DiagramPages.h), printed as the system prints
    // (DiagramPrint.h).
    void pmPrintClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void PaintBox1Paint();
    void PaintBox1ContextPopup(const QPoint &Pos);

    std::unique_ptr<Ui::TfrmPreview> ui;
    TDialogs &FDialogs;
    QMenu *PopupMenu1 = nullptr;
    const TProgList *FProgList = nullptr; // not owned
    TEmfPicture FPicture;
};

// The PDF file that printing suggests for the document DocumentName: where
// Qt's print dialog lists a PDF file among the printers (Unix), one beside
// the document, with its name. Elsewhere none: there a file given to the
// printer makes the preview's Print export a PDF instead of printing.
QString SuggestedPrintFile(const QString &DocumentName);

// Creates the preview of ProgList owned by Owner, shows it modally and
// frees it when it closes, also when rendering fails.
void ShowPreview(const TProgList &ProgList, TDialogs &Dialogs, QWidget *Owner);
