// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Printing the step diagram, the preview's "Печать...". A desktop system
// shows Qt's print preview of the pages, with the page set-up and the
// printer's dialog (DiagramPrintDesktop.cpp). A browser page has no
// printer of its own: it offers the same pages, on the first set-up, as a
// PDF download named after the document, which the browser opens and
// prints (DiagramPrintWasm.cpp).

class QWidget;
class TDialogs;
class TEmfPicture;
class TProgList;

// Picture is the recording of ProgList that the preview shows.
void PrintDiagram(const TEmfPicture &Picture, const TProgList &ProgList, TDialogs &Dialogs, QWidget *Owner);
