// The subcommand draw: the step diagram of a program-set file as an
// enhanced metafile, the same picture the preview window shows and saves.

#include "Tool.h"

#include "Format.h"
#include "Progs.h"
#include "Strings.h"

#include <QFileInfo>

int RunDraw(const TToolArgs &Args)
{
    const QString &in = Args.Files[0];
    TProgList list;
    if (!LoadSet(list, in))
        return ExitRejected;
    // Writing the picture over the document it came from would lose the document.
    if (!Args.Output.isEmpty() && QFileInfo(Args.Output) == QFileInfo(in)) {
        PrintMessage(Format(Str::ToolSameFile, {Args.Output}));
        return ExitError;
    }
    list.Draw(!Args.Switch); // framed unless --no-frame
    WriteOutput(list.Picture().Bytes(), Args.Output);
    return ExitOk;
}
