// The subcommand draw in qirtool: the job goes, already checked, to
// qirtool-draw beside this program, which is built from the same sources
// with the diagram code and Qt Gui. Its output and exit code are the
// command's own.

#include "Tool.h"

#include "Format.h"
#include "Strings.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <string>
#include <vector>

#include <unistd.h>

int RunDraw(const TToolArgs &Args)
{
    std::string helper;
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    int err = errno;
    if (n > 0) {
        helper.assign(self, size_t(n));
        helper.erase(helper.rfind('/') + 1);
        helper += QIR_DRAW_HELPER;
    } else {
        helper = QIR_DRAW_HELPER;
    }

    QStringList args{QStringLiteral("draw")};
    if (!Args.Output.isEmpty())
        args << QStringLiteral("-o") << Args.Output;
    if (Args.Switch)
        args << QStringLiteral("--no-frame");
    args << QStringLiteral("--") << Args.Files;
    std::vector<QByteArray> bytes{QByteArray::fromStdString(helper)};
    for (const QString &a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    if (n > 0) {
        execv(argv[0], argv.data());
        err = errno;
    }
    std::setlocale(LC_ALL, ""); // the system's error text in the user's language
    PrintMessage(Format(Str::ToolDrawHelperError, {QString::fromLocal8Bit(helper), qt_error_string(err)}));
    return ExitError;
}
