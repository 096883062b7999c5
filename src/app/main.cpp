// SPDX-License-Identifier: GPL-2.0-or-later
#include "Application.h"
#include "UfrmMain.h"

#include "Strings.h"

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    // The title comes first: creating the window already shows it in the caption.
    QApplication::setApplicationName(Str::AppTitle);
    QApplication::setApplicationDisplayName(QString());
    TfrmMain frmMain;
    frmMain.show();
    // A file given on the command line (by the file manager, say) opens
    // once the window stands, so that any message has it as its owner.
    frmMain.OpenAtStart(QApplication::arguments().mid(1));
    return app.exec();
}
