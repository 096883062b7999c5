// SPDX-License-Identifier: GPL-2.0-or-later
// Printing in a browser page: the pages as a PDF download.
#include "DiagramPrint.h"

#include "DiagramPages.h"
#include "Progs.h"
#include "Strings.h"
#include "UserFiles.h"

#include <QDir>
#include <QFileInfo>

void PrintDiagram(const TEmfPicture &Picture, const TProgList &ProgList, QWidget *)
{
    const QString &document = ProgList.FileName();
    const QString base = document.isEmpty() ? Str::Untitled : QFileInfo(document).completeBaseName();
    SaveDiagramPages(Picture, DiagramShapeOf(ProgList), DiagramPagesTitle(document),
                     QDir(UserFilesFolder()).filePath(base + QStringLiteral(".pdf")));
}
