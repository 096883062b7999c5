// qirtool: new, gen, check, dump and draw of program-set files from the command line.

#include "Tool.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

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

int main(int argc, char **argv)
{
    // A command that measures text needs the platform's fonts, which come
    // with a QGuiApplication; the offscreen platform needs no display, and
    // the result must not depend on one. The other commands start faster
    // without it.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && ToolNeedsFonts(QString::fromLocal8Bit(argv[1]))) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(QuietPlatformNotes);
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return RunTool(args);
}
