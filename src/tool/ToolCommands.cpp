// SPDX-License-Identifier: GPL-2.0-or-later
// The subcommands new, gen, check, dump, import and recover.

#include "Tool.h"

#include "Errors.h"
#include "FirmwareFinder.h"
#include "FirmwareMessages.h"
#include "FirmwareSet.h"
#include "Format.h"
#include "ShownPath.h"
#include "Progs.h"
#include "Strings.h"

#include <QDate>
#include <QFileInfo>

namespace {

// A script that names an existing document by mistake must not wipe it.
bool RefuseExisting(const QString &FileName)
{
    const QFileInfo info(FileName);
    if (!info.exists() && !info.isSymLink())
        return false;
    PrintMessage(Format(Str::ToolFileExists, {ShownPath(FileName)}));
    return true;
}

} // namespace

int RunNew(const TToolArgs &Args)
{
    const QString &out = Args.Files[0];
    if (RefuseExisting(out))
        return ExitError;
    TProgList list;
    list.NewDocument(QDate::currentDate());
    SaveOutput([&] { list.SaveToFile(out); });
    return ExitOk;
}

int RunGen(const TToolArgs &Args)
{
    TProgList list;
    if (const int code = LoadInputForOutput(list, Args); code != ExitOk)
        return code;
    WriteOutput(list.GenSrcFileBytes(), Args.Output, TOutputText::Ansi);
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
    WriteOutput(DumpText(list).toUtf8(), QString(), TOutputText::Utf8);
    return ExitOk;
}

int RunImport(const TToolArgs &Args)
{
    // The output is a document, maybe newer than the header: never replaced.
    if (!Args.Output.isEmpty() && RefuseExisting(Args.Output))
        return ExitError;
    TProgList list;
    if (!list.ImportHeader(Args.Files[0], [](const QString &Message) { PrintMessage(Message); }))
        return ExitRejected;
    WriteOutput(list.FileBytes(), Args.Output);
    return ExitOk;
}

int RunRecover(const TToolArgs &Args)
{
    TFirmwareOptions options;
    if (!Args.Value.isEmpty()) {
        if (!ParseAt(Args.Value, options)) {
            PrintMessage(Format(Str::ToolBadAddress, {Args.Value}));
            PrintMessage(Str::ToolSeeHelp);
            return ExitError;
        }
    }
    if (!Args.Output.isEmpty() && RefuseExisting(Args.Output))
        return ExitError;
    const QString &in = Args.Files[0];
    const TFirmwareSearch search = SearchFirmwareFile(in, options);
    if (search.Result != TFirmwareFound::Set) {
        PrintMessage(FirmwareRefusal(search, in));
        if (search.Result == TFirmwareFound::Unreadable)
            return ExitError;
        if (!search.Candidates.empty())
            PrintMessage(Str::ToolRecoverPickAt);
        return ExitRejected;
    }
    TProgList list;
    list.TakeSet(RecoveredSet(search.Candidates.front(), in, QDate::currentDate()));
    WriteOutput(list.FileBytes(), Args.Output);
    return ExitOk;
}
