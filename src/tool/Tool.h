// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// qirtool: the subcommand table, argument parsing and the shared helpers.
// A subcommand is one Run* function and one row in the table (Tool.cpp).

#include "SaveFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class TProgList;
struct TFirmwareCandidate;
struct TFirmwareSearch;
struct TFirmwareOptions;
struct TImportedSet;

// 0 success, 1 a file rejected as malformed, 2 any other error.
enum TExitCode { ExitOk = 0, ExitRejected = 1, ExitError = 2 };

// What a subcommand gets after the options are parsed.
struct TToolArgs {
    QStringList Files; // the file arguments, in order
    QString Output;    // -o FILE; empty means standard output
    QStringList Switches; // the command's on/off options that were given
    QStringList ValueNames;  // the command's value options that were given ("--at")
    QStringList Values;      // and their values, in the same order
    QByteArray Program;      // argv[0] as the program was started, for the application object draw makes
    bool Has(QStringView Switch) const { return Switches.contains(Switch); }
    // The value given to a value option; empty when it was not given.
    QString Value(QStringView Option) const
    {
        const qsizetype k = ValueNames.indexOf(Option);
        return k < 0 ? QString() : Values[k];
    }
};

struct TToolCommand {
    QStringView Name;
    const QString *Synopsis; // from the string table
    const QString *Help;
    int FileCount;    // exact number of file arguments; -1: the command counts them itself
    bool TakesOutput; // accepts -o FILE
    int (*Run)(const TToolArgs &Args);
    std::array<QStringView, 2> Switches = {}; // on/off options the command accepts; empty ones are none
    std::array<QStringView, 5> ValueOptions = {}; // options that take a value ("--at ADDRESS"); empty ones are none
};

// The whole command line without the program name, and argv[0]; returns
// the exit code.
int RunTool(const QStringList &Arguments, const QByteArray &Program);

// Subcommands. Each raises EQirError for a file that cannot be opened,
// created or written, and returns ExitRejected after the reader's message.
int RunNew(const TToolArgs &Args);
int RunGen(const TToolArgs &Args);
int RunCheck(const TToolArgs &Args);
int RunDump(const TToolArgs &Args);
int RunImport(const TToolArgs &Args);
int RunRecover(const TToolArgs &Args);
// recover --port: the board's flash read through its bootloader
// (ToolBoard.cpp; in the drawing helper, ToolDraw.cpp, which reads none).
int RunRecoverBoard(const TToolArgs &Args, const TFirmwareOptions &Options);
// Draws in qirtool-draw (ToolDraw.cpp); qirtool runs qirtool-draw for it
// (ToolDrawExec.cpp), so that Qt Gui is loaded only for drawing.
int RunDraw(const TToolArgs &Args);

// The readable listing that dump prints.
QString DumpText(const TProgList &List);

// True, after saying so, when FileName exists: a script that names an
// existing document by mistake must not wipe it.
bool RefuseExisting(const QString &FileName);
// One message line on stderr, prefixed with the program name.
void PrintMessage(const QString &Message);
// The message and the pointer to the help; ExitError.
int UsageError(const QString &Message);
// The end of recover, from a file or a board: the one set written to
// Output (standard output when empty), or Refusal and the exit code.
int WriteRecovered(const TFirmwareSearch &Search, const QString &Refusal,
                   const std::function<TImportedSet(const TFirmwareCandidate &)> &SetOf, const QString &Output);
// Reads FileName into List; false (after printing the reader's message)
// when the file is rejected.
bool LoadSet(TProgList &List, const QString &FileName);
// Reads the input of a command that writes another file: ExitOk, or the
// exit code after the message when the input is rejected or -o names the
// input itself (writing over it would lose the document).
int LoadInputForOutput(TProgList &List, const TToolArgs &Args);
// What output data is as text, for a console that shows characters.
enum class TOutputText {
    None, // not text: bytes even to a console
    Ansi, // the document's code page (a generated header)
    Utf8, // a listing
};
// Data to the file Output (replaced only when complete) or, when Output is
// empty, to standard output in one write (on a console, as the characters
// of Text).
void WriteOutput(const QByteArray &Data, const QString &Output, TOutputText Text = TOutputText::None);
// A save to a named file that is done but has something to tell (its
// folder not confirmed on disk): told, and no failure. Every save of the
// tool waits on a FIFO for as long as its reader takes, as cat does.
void TellSaved(const TSaveResult &Saved);
constexpr TSaveWait ToolSaveWait = TSaveWait::WhileReaderLives;
