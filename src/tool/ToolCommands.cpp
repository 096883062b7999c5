// The subcommands new, gen and check.

#include "Tool.h"

#include "Errors.h"
#include "Format.h"
#include "Progs.h"
#include "Strings.h"

#include <QDate>
#include <QFileInfo>

int RunNew(const TToolArgs &Args)
{
    const QString &out = Args.Files[0];
    // A script that names an existing document by mistake must not wipe it.
    const QFileInfo info(out);
    if (info.exists() || info.isSymLink()) {
        PrintMessage(Format(Str::ToolFileExists, {out}));
        return ExitError;
    }
    TProgList list;
    list.NewDocument(QDate::currentDate());
    list.SaveToFile(out);
    return ExitOk;
}

int RunGen(const TToolArgs &Args)
{
    TProgList list;
    if (const int code = LoadInputForOutput(list, Args); code != ExitOk)
        return code;
    WriteOutput(list.GenSrcFileBytes(), Args.Output);
    return ExitOk;
}

int RunCheck(const TToolArgs &Args)
{
    TProgList list;
    return LoadSet(list, Args.Files[0]) ? ExitOk : ExitRejected;
}

int RunDump(const TToolArgs &Args)
{
    TProgList list;
    if (!LoadSet(list, Args.Files[0]))
        return ExitRejected;
    WriteOutput(DumpText(list).toUtf8(), QString());
    return ExitOk;
}
