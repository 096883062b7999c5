// SPDX-License-Identifier: GPL-2.0-or-later
#include "Tool.h"

#include "ToolConsole.h"

#include "Ansi.h"
#include "Errors.h"
#include "Format.h"
#include "SaveFile.h"
#include "ShownPath.h"
#include "Progs.h"
#include "Strings.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>

namespace {

// Turns a command line into one call of a command's function and an exit code. RunTool answers
// help and version requests itself; for the rest it finds the command in this table, sorts the
// arguments into a TToolArgs by what the entry permits, and calls the entry's function. Those
// functions have helpers here for loading a set, telling the user something and writing the
// result. The usage text is built from the same table, so an entry added here is both listed and
// run. A file count of -1 leaves the number of files unchecked.
const TToolCommand Commands[] = {
    {u"new", &Str::ToolNewSynopsis, &Str::ToolNewHelp, 1, false, RunNew},
    {u"gen", &Str::ToolGenSynopsis, &Str::ToolGenHelp, 1, true, RunGen},
    {u"check", &Str::ToolCheckSynopsis, &Str::ToolCheckHelp, 1, false, RunCheck},
    {u"dump", &Str::ToolDumpSynopsis, &Str::ToolDumpHelp, 1, false, RunDump},
    {u"draw", &Str::ToolDrawSynopsis, &Str::ToolDrawHelp, 1, true, RunDraw, {u"--no-frame", u"--pages"}},
    {u"import", &Str::ToolImportSynopsis, &Str::ToolImportHelp, 1, true, RunImport},
    {u"recover", &Str::ToolRecoverSynopsis, &Str::ToolRecoverHelp, -1, true, RunRecover, {},
     {u"--at", u"--port", u"--board", u"--baud", u"--dump"}},
};

// Listed and explained like the others; RunTool answers it itself.
const TToolCommand HelpCommand = {u"help", &Str::ToolHelpSynopsis, &Str::ToolHelpHelp, 0, false, nullptr};

// Help and version text: ExitOk, or ExitError when the text could not be
// written (a full disk, a closed console).
int PrintOut(const QString &Text) { return WriteStreamText(stdout, Text) ? ExitOk : ExitError; }

// The synopsis is indented by two spaces and each help line by six. The help text is split at its
// line breaks, so one that ended in a break would add a line of blanks.
QString CommandHelp(const TToolCommand &Cmd)
{
    QString help = QStringLiteral("  qirtool ") + *Cmd.Synopsis + u'\n';
    for (const QString &line : Cmd.Help->split(u'\n'))
        help += QStringLiteral("      ") + line + u'\n';
    return help;
}

QString Usage()
{
    QString text = Str::ToolUsage;
    for (const TToolCommand &cmd : Commands)
        text += CommandHelp(cmd);
    text += CommandHelp(HelpCommand);
    return text + Str::ToolUsageFooter;
}

// Compares names exactly, case included, and returns null for an unknown one. The result may be
// HelpCommand, whose function is null, so a caller must not run what it gets without ruling that
// out.
const TToolCommand *FindCommand(const QString &Name)
{
    for (const TToolCommand &c : Commands) {
        if (c.Name == Name)
            return &c;
    }
    return Name == HelpCommand.Name ? &HelpCommand : nullptr;
}

// "/?" as Windows commands take it; no file is named so.
bool IsHelp(const QString &Arg)
{
    return Arg == u"--help" || Arg == u"-h" || Arg == u"/?";
}

} // namespace

// Returns the exit code as well as printing, so that a caller can refuse and leave in one
// statement.
int UsageError(const QString &Message)
{
    PrintMessage(Message);
    PrintMessage(Str::ToolSeeHelp);
    return ExitError;
}

void PrintMessage(const QString &Message)
{
    // Where the message itself cannot be written there is no one to tell.
    WriteStreamText(stderr, Format(Str::ToolMessage, {Message}));
}

bool LoadSet(TProgList &List, const QString &FileName)
{
    return List.LoadFromFile(FileName, [](const QString &Message) { PrintMessage(Message); });
}

// Needs at least one entry in Args.Files. The set is loaded before the paths are compared, so a
// set that does not load gives ExitRejected even when the output names the same file.
int LoadInputForOutput(TProgList &List, const TToolArgs &Args)
{
    const QString &in = Args.Files[0];
    if (!LoadSet(List, in))
        return ExitRejected;
    // An empty Output means standard output, which cannot be the input file, so there is nothing
    // to compare.
    if (!Args.Output.isEmpty() && QFileInfo(Args.Output) == QFileInfo(in)) {
        PrintMessage(Format(Str::ToolSameFile, {ShownPath(Args.Output)}));
        return ExitError;
    }
    return ExitOk;
}

// A warning only goes to standard error: the save still counts as done, and the exit code is not
// touched.
void TellSaved(const TSaveResult &Saved)
{
    if (!Saved.Warning.isEmpty())
        PrintMessage(Saved.Warning);
}

// An empty Output sends the data to standard output. With TOutputText::None the bytes go out
// unchanged even to a console. A failed write to standard output is thrown, not returned, so a
// caller need not test for it.
void WriteOutput(const QByteArray &Data, const QString &Output, TOutputText Text)
{
    if (!Output.isEmpty()) {
        TellSaved(SaveBytesToFile(Output, Data, QirSaveErrorTexts(), ToolSaveWait));
        return;
    }
    // Text for the eyes goes to a console as characters, whatever its code
    // page; redirected, the output is the very bytes a file would hold.
    bool written = false;
    if (Text != TOutputText::None && IsCharConsole(stdout))
        written = WriteConsoleText(stdout, Text == TOutputText::Utf8 ? QString::fromUtf8(Data) : FromAnsi(Data));
    else
        written = WriteStreamBytes(stdout, Data);
    // A full disk, a closed descriptor or console must not pass for success.
    if (!written)
        throw EFileError(Str::ToolStdoutError);
}

// Arguments starts with the command, not with the program's own name, which is why options are
// read from index 1.
int RunTool(const QStringList &Arguments, const QByteArray &Program)
{
    if (Arguments.isEmpty())
        return UsageError(Str::ToolNoCommand);
    if (IsHelp(Arguments.first()))
        return PrintOut(Usage());
    if (Arguments.first() == u"--version") {
        if (Arguments.size() > 1)
            return UsageError(Format(Str::ToolUnknownOption, {Arguments[1]}));
        return PrintOut(Format(Str::ToolVersion, {QStringLiteral(QIR_VERSION)}));
    }

    // "help [COMMAND]" is "--help" and "COMMAND --help" in words.
    if (Arguments.first() == u"help") {
        if (Arguments.size() == 1)
            return PrintOut(Usage());
        if (Arguments.size() > 2)
            return UsageError(Str::ToolHelpArgs);
        // "help --help" explains the help command itself, as "help help" does.
        const TToolCommand *topic = IsHelp(Arguments[1]) ? &HelpCommand : FindCommand(Arguments[1]);
        if (!topic)
            return UsageError(Format(Str::ToolUnknownCommand, {Arguments[1]}));
        return PrintOut(CommandHelp(*topic));
    }

    // "help" has been answered above, so this cannot find HelpCommand and its null function is not
    // called below.
    const TToolCommand *cmd = FindCommand(Arguments.first());
    if (!cmd) {
        const QString &name = Arguments.first();
        return UsageError(Format(name.startsWith(u'-') ? Str::ToolUnknownOption : Str::ToolUnknownCommand, {name}));
    }

    TToolArgs args;
    args.Program = Program;
    bool haveOutput = false;
    bool optionsEnd = false;
    for (qsizetype i = 1; i < Arguments.size(); ++i) {
        const QString &arg = Arguments[i];
        // "-" alone counts as a file, and so does whatever follows "--": in "draw -- -o", "-o" is
        // a file name. "/?" has no leading dash, so it has to be kept out of the files here to
        // reach the help branch.
        if (optionsEnd || arg == u"-" || (!arg.startsWith(u'-') && !IsHelp(arg))) {
            args.Files << arg;
        } else if (arg == u"--") {
            optionsEnd = true;
        } else if (IsHelp(arg)) {
            // Arguments are taken from left to right, so help wins only over what comes after it:
            // an unknown option before it is refused first.
            return PrintOut(CommandHelp(*cmd));
        } else if (cmd->TakesOutput && arg == u"-o") {
            if (haveOutput)
                return UsageError(Format(Str::ToolOptionTwice, {arg}));
            // The next argument is taken as the file name whatever it looks like, even "--help".
            // An empty one is refused, as it would later read as standard output.
            if (i + 1 >= Arguments.size() || Arguments[i + 1].isEmpty())
                return UsageError(Format(Str::ToolOptionNeedsFile, {arg}));
            args.Output = Arguments[++i];
            haveOutput = true;
        } else if (std::find(cmd->ValueOptions.begin(), cmd->ValueOptions.end(), arg) != cmd->ValueOptions.end()) {
            if (args.ValueNames.contains(arg))
                return UsageError(Format(Str::ToolOptionTwice, {arg}));
            if (i + 1 >= Arguments.size() || Arguments[i + 1].isEmpty())
                return UsageError(Format(Str::ToolOptionNeedsValue, {arg}));
            // Names and values are added in pairs, so the same index serves both lists: after
            // "--port A --baud B", index 1 holds "--baud" and "B".
            args.ValueNames << arg;
            args.Values << Arguments[++i];
        } else if (std::find(cmd->Switches.begin(), cmd->Switches.end(), arg) != cmd->Switches.end()
                   && !arg.isEmpty()) {
            // A repeated switch is accepted and kept once, while a repeated option with a value is
            // refused, since its two values could differ.
            if (!args.Has(arg))
                args.Switches << arg;
        } else {
            return UsageError(Format(Str::ToolUnknownOption, {arg}));
        }
    }
    if (cmd->FileCount >= 0 && args.Files.size() != cmd->FileCount)
        return UsageError(Format(Str::ToolWrongArgCount, {cmd->Name.toString()}));
    // Checked for a command without a fixed file count too; an empty argument passes the loop
    // above as a file.
    for (const QString &file : args.Files) {
        if (file.isEmpty())
            return UsageError(Format(Str::ToolWrongArgCount, {cmd->Name.toString()}));
    }

    // Pages are made only as a PDF file (draw's --pages).
    if (args.Has(u"--pages") && QFileInfo(args.Output).suffix().compare(u"pdf", Qt::CaseInsensitive) != 0)
        return UsageError(Str::ToolDrawPagesNeedsPdf);

    try {
        // The command's own result is the exit code; an exception caught below is told to the user
        // and ends in ExitError. The bad_alloc handler must stay ahead of the one for
        // std::exception, its base, which would otherwise take it.
        return cmd->Run(args);
    } catch (const EQirError &e) {
        PrintMessage(e.message());
    } catch (const std::bad_alloc &) {
        PrintMessage(Str::ToolOutOfMemory);
    } catch (const std::exception &e) {
        PrintMessage(QString::fromLocal8Bit(e.what()));
    }
    return ExitError;
}
