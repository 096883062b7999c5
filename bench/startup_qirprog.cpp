// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's start-up as in its main routine, ended by the first paint of
// the main window, for timing start-up to the first painted window.

#include "Application.h"
#include "Strings.h"
#include "UfrmMain.h"

#include "FirstPaintQuit.h"

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QApplication::setApplicationName(Str::AppTitle);
    QApplication::setApplicationDisplayName(QString());
    TfrmMain frmMain;
    TFirstPaintQuit quit(&frmMain);
    frmMain.show();
    return app.exec();
}
