// SPDX-License-Identifier: GPL-2.0-or-later
#include "Application.h"
#include "EditorRunningMark.h"
#include "Host.h"
#include "UfrmMain.h"

#include "FileNames.h"
#include "Strings.h"

int main(int argc, char *argv[])
{
    PrepareHostEventLoop();
    TApplication app(argc, argv);
    PrepareHost(app);
    const EditorRunningMark runningMark;
    // The title comes first: creating the window already shows it in the caption.
    QApplication::setApplicationName(Str::AppTitle);
    QApplication::setApplicationDisplayName(QString());
    TfrmMain frmMain;
    ShowOnHost(frmMain);
    // A file given on the command line (by the file manager, say) opens
    // once the window stands, so that any message has it as its owner.
    // By the bytes given: a name in any encoding is the file's own name
    // (Qt's own reading would turn its stray bytes into another name).
    QStringList arguments;
#ifdef Q_OS_UNIX
    for (int i = 1; i < argc; ++i)
        arguments << FileNameFromBytes(QByteArray(argv[i]));
#else
    arguments = QApplication::arguments().mid(1);
#endif
    frmMain.OpenAtStart(arguments);
    return app.exec();
}
