// qirtool: new, gen, check, dump and draw of program-set files from the command line.

#include "Tool.h"

#include <QString>

int main(int argc, char **argv)
{
    // No QCoreApplication: files and code pages need none, and the tool
    // starts faster without one. Only draw (in qirtool-draw) starts a
    // QGuiApplication, and it does so itself. No setlocale either: nothing these commands print
    // depends on the C library's locale, and loading it costs every run.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return RunTool(args);
}
