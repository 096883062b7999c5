// SPDX-License-Identifier: GPL-2.0-or-later
// The STK500 version 2 protocol as the Mega's bootloader speaks it (Atmel
// AVR068): every command and answer is a message, MESSAGE_START, a
// sequence number, the body's size (big-endian), TOKEN, the body and the
// XOR of all bytes before it. An answer carries the command's sequence
// number and starts with the command and its status.

#include "Bootloader.h"

#include "BoardTalk.h"

#include <QString>

namespace {

constexpr char MessageStart = 0x1B;
constexpr char Token = 0x0E;
constexpr char CmdSignOn = 0x01;
constexpr char CmdLoadAddress = 0x06;
constexpr char CmdEnterProgmodeIsp = 0x10;
constexpr char CmdLeaveProgmodeIsp = 0x11;
constexpr char CmdReadFlashIsp = 0x14;
constexpr char CmdReadSignatureIsp = 0x1B;
constexpr char StatusCmdOk = 0x00;
// The serial programming instructions in the chips' data sheets.
constexpr char IspProgrammingEnable[] = {char(0xAC), 0x53, 0x00, 0x00};
constexpr char IspReadSignature = 0x30;
constexpr char IspReadProgramLow = 0x20;
// Bit 31 of a word address: on a chip of more than 64 K words the
// programmer has to set the extended address byte too.
constexpr quint32 ExtendedAddress = 0x80000000u;
// The largest body the bootloaders take, with room to spare.
constexpr int MaxBody = 300;
constexpr int Block = 256;

QByteArray Message(quint8 Seq, const QByteArray &Body)
{
    QByteArray m = Bytes({MessageStart, char(Seq), char((Body.size() >> 8) & 0xFF), char(Body.size() & 0xFF), Token});
    m += Body;
    char sum = 0;
    for (const char b : m)
        sum = char(sum ^ b);
    m.append(sum);
    return m;
}

// Whether Got holds, anywhere, a whole and sound answer to Command sent as
// message Seq, with the status OK.
bool HoldsAnswer(const QByteArray &Got, quint8 Seq, char Command)
{
    for (qsizetype i = Got.indexOf(MessageStart); i >= 0; i = Got.indexOf(MessageStart, i + 1)) {
        if (Got.size() - i < 5 || Got[i + 1] != char(Seq) || Got[i + 4] != Token)
            continue;
        const int size = uchar(Got[i + 2]) * 256 + uchar(Got[i + 3]);
        if (size < 2 || Got.size() - i < 5 + size + 1)
            continue;
        if (Message(Seq, Got.mid(i + 5, size)) == Got.mid(i, 5 + size + 1) && Got[i + 5] == Command
            && Got[i + 6] == StatusCmdOk)
            return true;
    }
    return false;
}

class TStk500v2 : public TBootloader {
public:
    TStk500v2(TBoardTalk &Talk, int FlashSize) : T(Talk), FExtended(FlashSize > 128 * 1024) {}

    bool Greet() override
    {
        // Every greeting is message 1, which the bootloader always takes and
        // which starts its count again.
        T.DropInput();
        T.Send(Message(1, QByteArray(1, CmdSignOn)));
        const QByteArray got = T.Gather(300, [](const QByteArray &Got) { return HoldsAnswer(Got, 1, CmdSignOn); });
        if (!HoldsAnswer(got, 1, CmdSignOn))
            return false;
        // Answers to earlier greetings may still be on their way.
        T.Pause(50);
        T.DropInput();
        FSeq = 1;
        FNext = NoAddress;
        Command(QByteArray(1, CmdSignOn), QStringLiteral("CMD_SIGN_ON"));
        return true;
    }

    void EnterProgramming() override
    {
        // Time-out, stabilisation, command and poll delays, synchronisation
        // loops, byte delay, poll value and index, then the instruction:
        // the ISP parameters of the chip, which a bootloader passes over.
        QByteArray body = Bytes({CmdEnterProgmodeIsp, char(200), 100, 25, 32, 0, 0x53, 3});
        body.append(IspProgrammingEnable, sizeof IspProgrammingEnable);
        Command(body, QStringLiteral("CMD_ENTER_PROGMODE_ISP"));
    }

    QByteArray Signature() override
    {
        QByteArray signature;
        for (char k = 0; k < 3; ++k) {
            const QByteArray answer =
                Command(Bytes({CmdReadSignatureIsp, 4, IspReadSignature, 0x00, k, 0x00}), QStringLiteral("CMD_READ_SIGNATURE_ISP"));
            if (answer.size() != 4 || answer[3] != StatusCmdOk)
                T.BadReply(QStringLiteral("CMD_READ_SIGNATURE_ISP"));
            signature.append(answer[2]);
        }
        return signature;
    }

    QByteArray ReadFlash(quint32 Address, int Size) override
    {
        if (Address != FNext) {
            quint32 word = Address / 2;
            if (FExtended)
                word |= ExtendedAddress;
            Command(Bytes({CmdLoadAddress, char(word >> 24), char((word >> 16) & 0xFF), char((word >> 8) & 0xFF),
                           char(word & 0xFF)}),
                    QStringLiteral("CMD_LOAD_ADDRESS"));
        }
        const QByteArray answer = Command(Bytes({CmdReadFlashIsp, char((Size >> 8) & 0xFF), char(Size & 0xFF), IspReadProgramLow}),
                                          QStringLiteral("CMD_READ_FLASH_ISP"));
        if (answer.size() != Size + 3 || answer.back() != StatusCmdOk)
            T.BadReply(QStringLiteral("CMD_READ_FLASH_ISP"));
        // The bootloader goes on where the block ended.
        FNext = Address + quint32(Size);
        return answer.mid(2, Size);
    }

    int BlockSize() const override { return Block; }

    void Leave() override { Command(Bytes({CmdLeaveProgmodeIsp, 1, 1}), QStringLiteral("CMD_LEAVE_PROGMODE_ISP")); }

private:
    // The answer's body, once its frame, sequence number, command and
    // status are checked.
    QByteArray Command(const QByteArray &Body, const QString &Name)
    {
        const quint8 seq = FSeq++;
        T.Send(Message(seq, Body));
        const QByteArray head = T.Receive(5);
        if (head[0] != MessageStart || head[4] != Token)
            T.BadReply(QStringLiteral("%1: %2").arg(Name, QString::fromLatin1(head.toHex(' '))));
        if (head[1] != char(seq))
            T.BadReply(QStringLiteral("%1: sequence %2/%3").arg(Name).arg(uchar(head[1])).arg(seq));
        const int size = uchar(head[2]) * 256 + uchar(head[3]);
        if (size < 2 || size > MaxBody)
            T.BadReply(QStringLiteral("%1: size %2").arg(Name).arg(size));
        const QByteArray body = T.Receive(size);
        const QByteArray sum = T.Receive(1);
        if (Message(seq, body) != head + body + sum)
            T.BadReply(QStringLiteral("%1: checksum").arg(Name));
        if (body[0] != Body[0])
            T.BadReply(QStringLiteral("%1: %2").arg(Name, ByteText(body[0])));
        if (body[1] != StatusCmdOk)
            T.Refused(QStringLiteral("%1 (%2)").arg(Name, ByteText(body[1])));
        return body;
    }

    TBoardTalk &T;
    bool FExtended;
    quint8 FSeq = 1;
    // Where the bootloader reads next; after a greeting, nowhere known.
    static constexpr quint32 NoAddress = 0xFFFFFFFFu;
    quint32 FNext = NoAddress;
};

} // namespace

std::unique_ptr<TBootloader> MakeStk500v2(TBoardTalk &Talk, int FlashSize)
{
    return std::make_unique<TStk500v2>(Talk, FlashSize);
}
