// SPDX-License-Identifier: GPL-2.0-or-later
// Printing in a browser page: the pages as a PDF download.
#include "DiagramPrint.h"

#include "DiagramPages.h"
#include "Dialogs.h"
#include "Progs.h"
#include "Strings.h"
#include "UserFiles.h"

#include <QDir>
#include <QFileInfo>

// Saves the diagram's pages as a PDF in the user files folder, named after the document, and shows
// the save's warning if it has one.
void PrintDiagram(const TEmfPicture &Picture, const TProgList &ProgList, TDialogs &Dialogs, QWidget *Owner)
{
    const QString &document = ProgList.FileName();
    // completeBaseName drops the folder and only the last extension: "set.v2.qir" gives "set.v2",
    // saved as "set.v2.pdf".
    const QString base = document.isEmpty() ? Str::Untitled : QFileInfo(document).completeBaseName();
    const TSaveResult saved = SaveDiagramPages(Picture, DiagramShapeOf(ProgList), DiagramPagesTitle(document),
                     QDir(UserFilesFolder()).filePath(base + QStringLiteral(".pdf")));
    if (!saved.Warning.isEmpty())
        Dialogs.Warning(Owner, saved.Warning);
}
