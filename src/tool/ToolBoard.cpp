// SPDX-License-Identifier: GPL-2.0-or-later
// recover --port: the board's whole flash read through its bootloader,
// kept as Intel HEX when asked, and searched as a firmware file is. On a
// terminal the bytes read are shown as they come. Only qirtool has it (the
// drawing helper reads no board), and its texts come through the board's
// (every unit that reads the string table carries a copy of it).

#include "Tool.h"
#include "ToolConsole.h"

#include "BoardRead.h"
#include "BoardRecover.h"
#include "BoardTexts.h"
#include "SaveFile.h"
#include "ShownPath.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

// The progress on standard error's line, where a person reads it; a
// file or a pipe gets only the messages.
class TConsoleWatch : public TBoardWatch {
public:
    void Progress(qint64 Done, qint64 Total) override
    {
        if (!FShown)
            return;
        const QString text = BoardText(TBoardText::ToolBoardProgress, {Done, Total});
        FWidth = std::max(FWidth, text.size());
        WriteStreamText(stderr, u'\r' + text);
    }
    // The line made empty again for what follows.
    void Clear()
    {
        if (FShown && FWidth > 0)
            WriteStreamText(stderr, u'\r' + QString(FWidth, u' ') + u'\r');
        FWidth = 0;
    }

private:
    bool FShown = IsTerminal(stderr);
    qsizetype FWidth = 0;
};

} // namespace

int RunRecoverBoard(const TToolArgs &Args, const TFirmwareOptions &Options)
{
    const QString port = Args.Value(u"--port");
    const QString kindName = Args.Value(u"--board");
    if (kindName.isEmpty())
        return UsageError(BoardText(TBoardText::ToolBoardNeeded, {BoardKindNames()}));
    const TBoardKind *kind = FindBoardKind(kindName);
    if (!kind)
        return UsageError(BoardText(TBoardText::ToolBoardUnknown, {kindName, BoardKindNames()}));
    int baud = 0;
    if (const QString value = Args.Value(u"--baud"); !value.isEmpty()) {
        bool ok = false;
        baud = value.toInt(&ok);
        if (!ok || baud < 300 || baud > 4000000)
            return UsageError(BoardText(TBoardText::ToolBadBaud, {value}));
    }
    const QString dump = Args.Value(u"--dump");
    if (!dump.isEmpty() && !Args.Output.isEmpty()
        && QFileInfo(dump).absoluteFilePath() == QFileInfo(Args.Output).absoluteFilePath()) {
        PrintMessage(BoardText(TBoardText::ToolSameFile, {ShownPath(dump)}));
        return ExitError;
    }
    // Both files are checked before the half minute a read may take.
    if (!dump.isEmpty() && RefuseExisting(dump))
        return ExitError;

    // The port's notifiers want an application object; only this command
    // of the tool's has one.
    int argc = 1;
    QByteArray program = Args.Program;
    char *argv[] = {program.data(), nullptr};
    QCoreApplication app(argc, argv);
    TConsoleWatch watch;
    QByteArray flash;
    {
        const auto clear = qScopeGuard([&] { watch.Clear(); });
        flash = ReadBoardFlash({port, kind, baud}, watch);
    }
    if (!dump.isEmpty())
        TellSaved(SaveBytesToFile(dump, FlashHex(flash), QirSaveErrorTexts(), ToolSaveWait));

    const TFirmwareSearch search = SearchBoardFlash(flash, Options);
    return WriteRecovered(search, BoardRefusal(search, port),
                          [&](const TFirmwareCandidate &C) {
                              return BoardRecoveredSet(C, *kind, port, QDate::currentDate());
                          },
                          Args.Output);
}
