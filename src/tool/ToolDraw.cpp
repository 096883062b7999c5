// SPDX-License-Identifier: GPL-2.0-or-later
// The subcommand draw: the step diagram of a program-set file as an
// enhanced metafile (or SVG, PDF, PNG by the output's extension), the same
// picture the preview window shows and saves, or with --pages the paged
// PDF that the preview prints.
// Linked into qirtool-draw only; qirtool hands draw over to it
// (ToolDrawExec.cpp), so that its other commands start without Qt Gui.

#include "Tool.h"

#include "DiagramPages.h"
#include "PictureExport.h"
#include "Progs.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

// The tool speaks only through its own "qirtool:" lines; notes that the
// platform's start-up prints (a missing runtime folder, say) would break
// the silence of a successful run. Critical errors still get through.
void QuietPlatformNotes(QtMsgType Type, const QMessageLogContext &Context, const QString &Message)
{
    if (Type == QtCriticalMsg || Type == QtFatalMsg)
        std::fputs(qPrintable(qFormatLogMessage(Type, Context, Message) + u'\n'), stderr);
}

} // namespace

int RunDraw(const TToolArgs &Args)
{
    // Measuring text needs the platform's fonts, which come with a
    // QGuiApplication; the offscreen platform needs no display, and the
    // result must not depend on one. On Windows every session has a
    // desktop, and the offscreen platform there has no fonts at all: the
    // system's own platform opens no window and has the system's fonts.
#ifdef Q_OS_WIN
    qputenv("QT_QPA_PLATFORM", "windows");
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    qInstallMessageHandler(QuietPlatformNotes);
    char name[] = "qirtool";
    char *argv[] = {name, nullptr};
    int argc = 1;
    QGuiApplication app(argc, argv);

    TProgList list;
    if (const int code = LoadInputForOutput(list, Args); code != ExitOk)
        return code;
    list.Draw(!Args.Has(u"--no-frame"));
    // A file gets the format of its extension; standard output the metafile.
    // With --pages (checked: a .pdf file) the document the preview prints.
    if (Args.Has(u"--pages"))
        TellSaved(SaveDiagramPages(list.Picture(), DiagramShapeOf(list), DiagramPagesTitle(list.FileName()),
                                   Args.Output, DefaultDiagramPageLayout(), {}, ToolSaveWait));
    else if (Args.Output.isEmpty())
        WriteOutput(list.Picture().Bytes(), Args.Output);
    else
        TellSaved(SavePictureAs(list.Picture(), Args.Output, ToolSaveWait));
    return ExitOk;
}

// The drawing helper is started for draw only: it reads no board, and a
// recover --port that reached it is refused as an error.
int RunRecoverBoard(const TToolArgs &, const TFirmwareOptions &)
{
    return ExitError;
}
