// SPDX-License-Identifier: GPL-2.0-or-later
// The subcommands new, gen, check, dump, import and recover (a board's,
// with --port, in ToolBoard.cpp).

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

// A link whose target is missing fails exists(), so isSymLink() is tested as well: a dangling link
// counts as an existing file and is refused too.
bool RefuseExisting(const QString &FileName)
{
    const QFileInfo info(FileName);
    if (!info.exists() && !info.isSymLink())
        return false;
    PrintMessage(Format(Str::ToolFileExists, {ShownPath(FileName)}));
    return true;
}

int RunNew(const TToolArgs &Args)
{
    const QString &out = Args.Files[0];
    if (RefuseExisting(out))
        return ExitError;
    TProgList list;
    list.NewDocument(QDate::currentDate());
    TellSaved(list.SaveToFile(out, ToolSaveWait));
    return ExitOk;
}

// Unlike new, import and recover, this does not call RefuseExisting, so an output file that
// already exists can be replaced; only the input itself is protected, by LoadInputForOutput.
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
    // The empty output name sends the listing to standard output; Utf8 must match the toUtf8()
    // encoding, since a character console gets the text decoded from these bytes.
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

int WriteRecovered(const TFirmwareSearch &Search, const QString &Refusal,
                   const std::function<TImportedSet(const TFirmwareCandidate &)> &SetOf, const QString &Output)
{
    // Candidates.front() below needs this check first. An Unreadable result exits with 2, any
    // other result but Set with 1, and the hint about choosing an address follows only when there
    // are candidates to choose from.
    if (Search.Result != TFirmwareFound::Set) {
        PrintMessage(Refusal);
        if (Search.Result == TFirmwareFound::Unreadable)
            return ExitError;
        if (!Search.Candidates.empty())
            PrintMessage(Str::ToolRecoverPickAt);
        return ExitRejected;
    }
    TProgList list;
    list.TakeSet(SetOf(Search.Candidates.front()));
    WriteOutput(list.FileBytes(), Output);
    return ExitOk;
}

int RunRecover(const TToolArgs &Args)
{
    TFirmwareOptions options;
    // An empty --at value counts as not given, because Value() returns an empty string in both
    // cases.
    if (const QString value = Args.Value(u"--at"); !value.isEmpty() && !ParseAt(value, options))
        return UsageError(Format(Str::ToolBadAddress, {value}));
    // A firmware file, or a board on its port: one of the two.
    const bool fromBoard = Args.ValueNames.contains(u"--port");
    // The board is chosen by the option's presence, not its value, so --port with an empty value
    // still selects it.
    if (fromBoard && !Args.Files.isEmpty())
        return UsageError(Str::ToolPortAndFile);
    if (!fromBoard && Args.Files.size() != 1)
        return UsageError(Format(Str::ToolWrongArgCount, {QStringLiteral("recover")}));
    // Without --port only --at is accepted: one file with --baud 9600 is refused with a message
    // naming --baud.
    for (const QString &option : Args.ValueNames) {
        if (!fromBoard && option != u"--at")
            return UsageError(Format(Str::ToolOnlyWithPort, {option}));
    }
    // Done before either search starts; RunRecoverBoard relies on it and checks only its --dump
    // file for existence.
    if (!Args.Output.isEmpty() && RefuseExisting(Args.Output))
        return ExitError;
    if (fromBoard)
        return RunRecoverBoard(Args, options);
    const QString &in = Args.Files[0];
    const TFirmwareSearch search = SearchFirmwareFile(in, options);
    return WriteRecovered(search, FirmwareRefusal(search, in),
                          [&](const TFirmwareCandidate &C) { return RecoveredSet(C, in, QDate::currentDate()); },
                          Args.Output);
}

