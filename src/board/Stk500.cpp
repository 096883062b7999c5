// SPDX-License-Identifier: GPL-2.0-or-later
// The STK500 protocol as the Uno's and the Nano's bootloaders speak it
// (Atmel AVR061): a command is its bytes and Sync_CRC_EOP; the answer is
// Resp_STK_INSYNC, the command's data, Resp_STK_OK. Addresses are in
// words, little-endian; page reads give their length big-endian.

#include "Bootloader.h"

#include "BoardTalk.h"

#include <QString>

namespace {

constexpr char RespOk = 0x10;
constexpr char RespFailed = 0x11;
constexpr char RespInSync = 0x14;
constexpr char RespNoSync = 0x15;
constexpr char SyncCrcEop = 0x20;
constexpr char CmndGetSync = 0x30;
constexpr char CmndEnterProgmode = 0x50;
constexpr char CmndLeaveProgmode = 0x51;
constexpr char CmndLoadAddress = 0x55;
constexpr char CmndReadPage = 0x74;
constexpr char CmndReadSign = 0x75;
constexpr char MemoryFlash = 'F';

// The ATmega328P's page; both bootloaders read any length, but a page
// is what each was written for.
constexpr int Block = 128;

class TStk500 : public TBootloader {
public:
    explicit TStk500(TBoardTalk &Talk) : T(Talk) {}

    bool Greet() override
    {
        T.DropInput();
        T.Send(Bytes({CmndGetSync, SyncCrcEop}));
        const QByteArray got =
            T.Gather(250, [](const QByteArray &Got) { return Got.endsWith(Bytes({RespInSync, RespOk})); });
        if (!got.endsWith(Bytes({RespInSync, RespOk})))
            return false;
        // Answers to earlier greetings may still be on their way: they are
        // let in and dropped, and one more greeting must be answered alone.
        T.Pause(50);
        T.DropInput();
        Command(Bytes({CmndGetSync}), 0, QStringLiteral("GET_SYNC"));
        return true;
    }

    void EnterProgramming() override { Command(Bytes({CmndEnterProgmode}), 0, QStringLiteral("ENTER_PROGMODE")); }

    QByteArray Signature() override { return Command(Bytes({CmndReadSign}), 3, QStringLiteral("READ_SIGN")); }

    QByteArray ReadFlash(quint32 Address, int Size) override
    {
        const quint32 word = Address / 2;
        Command(Bytes({CmndLoadAddress, char(word & 0xFF), char((word >> 8) & 0xFF)}), 0, QStringLiteral("LOAD_ADDRESS"));
        return Command(Bytes({CmndReadPage, char((Size >> 8) & 0xFF), char(Size & 0xFF), MemoryFlash}), Size,
                       QStringLiteral("READ_PAGE"));
    }

    int BlockSize() const override { return Block; }

    void Leave() override { Command(Bytes({CmndLeaveProgmode}), 0, QStringLiteral("LEAVE_PROGMODE")); }

private:
    // The command's data bytes, after the framing of its answer is checked.
    QByteArray Command(QByteArray Cmd, qsizetype DataSize, const QString &Name)
    {
        Cmd.append(SyncCrcEop);
        T.Send(Cmd);
        const char first = T.Receive(1).at(0);
        if (first == RespNoSync)
            T.BadReply(QStringLiteral("%1: Resp_STK_NOSYNC").arg(Name));
        if (first != RespInSync)
            T.BadReply(QStringLiteral("%1: %2").arg(Name, ByteText(first)));
        const QByteArray data = DataSize > 0 ? T.Receive(DataSize) : QByteArray();
        const char last = T.Receive(1).at(0);
        if (last == RespFailed)
            T.Refused(Name);
        if (last != RespOk)
            T.BadReply(QStringLiteral("%1: %2").arg(Name, ByteText(last)));
        return data;
    }

    TBoardTalk &T;
};

} // namespace

std::unique_ptr<TBootloader> MakeStk500(TBoardTalk &Talk) { return std::make_unique<TStk500>(Talk); }
