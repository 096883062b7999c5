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
    return app.exec();
}
