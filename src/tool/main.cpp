// qirtool: new, gen, check and dump of program-set files from the command line.

#include "Tool.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return RunTool(args);
}
