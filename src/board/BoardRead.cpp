// SPDX-License-Identifier: GPL-2.0-or-later
#include "BoardRead.h"

#include "BoardTalk.h"
#include "Bootloader.h"
#include "SerialLink.h"
#include "BoardTexts.h"

#include <algorithm>
#include <optional>

namespace {

// A board that answers none of this is taken as silent: three resets,
// each followed by greetings for some two seconds, well within the half
// minute the user waits at most.
constexpr int Resets = 3;
constexpr int GreetingsPerReset = 8;
// Times a block is read again after a new greeting.
constexpr int MaxResumes = 2;

void Greet(TBoardTalk &Talk, TBootloader &Boot, const TBoardKind &Kind)
{
    for (int round = 0; round < Resets; ++round) {
        // Where the port has no reset lines (a pseudo-terminal, a wireless
        // port) the board is greeted all the same: its bootloader may be
        // running, or reset by other means.
        Talk.PulseReset();
        for (int k = 0; k < GreetingsPerReset; ++k) {
            if (Boot.Greet())
                return;
        }
    }
    Talk.NoAnswer(Kind.Name.toString());
}

// The bootloader greeted, in programming mode, and the chip the board kind has.
void Connect(TBoardTalk &Talk, TBootloader &Boot, const TBoardKind &Kind, const QString &Port)
{
    Greet(Talk, Boot, Kind);
    Boot.EnterProgramming();
    const QByteArray signature = Boot.Signature();
    const QByteArray want(Kind.Signature, 3);
    if (signature != want) {
        Boot.Leave();
        throw EBoardError(BoardText(TBoardText::WrongChip, {Port, ChipName(signature), SignatureText(signature),
                                                       Kind.Name.toString(), ChipName(want), SignatureText(want)}));
    }
}

} // namespace

QByteArray ReadBoardFlash(const TBoardRequest &Request, TBoardWatch &Watch)
{
    const TBoardKind &kind = *Request.Kind;
    const int baud = Request.Baud > 0 ? Request.Baud : kind.Baud;
    TSerialLink link(Request.Port, baud);
    TBoardTalk talk(link, Request.Port, baud, Watch);
    const std::unique_ptr<TBootloader> boot =
        kind.Protocol == TBootProtocol::Stk500 ? MakeStk500(talk) : MakeStk500v2(talk, kind.FlashSize);

    // A bootloader that is left without a word (a failure, a cancel)
    // starts the firmware itself after its own time-out.
    Connect(talk, *boot, kind, Request.Port);
    Watch.Connected();

    QByteArray flash;
    flash.reserve(kind.FlashSize);
    Watch.Progress(0, kind.FlashSize);
    std::optional<EBoardError> failure;
    int resumes = 0; // of the block being read
    while (flash.size() < kind.FlashSize) {
        const int size = std::min<int>(boot->BlockSize(), kind.FlashSize - int(flash.size()));
        try {
            flash += boot->ReadFlash(quint32(flash.size()), size);
            resumes = 0;
            failure.reset();
        } catch (const EBoardPortLost &) {
            throw;
        } catch (const EBoardError &e) {
            // The first thing that went wrong with this block is what the
            // user learns.
            if (!failure)
                failure = e;
            if (resumes++ == MaxResumes)
                throw *failure;
            try {
                Connect(talk, *boot, kind, Request.Port);
            } catch (const EBoardPortLost &) {
                throw;
            } catch (const EBoardError &) {
                throw *failure;
            }
            continue;
        }
        Watch.Progress(flash.size(), kind.FlashSize);
    }
    boot->Leave();
    return flash;
}
