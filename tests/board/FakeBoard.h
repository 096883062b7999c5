// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A board of the tests' own on a pseudo-terminal, for what no simulated
// bootloader does on demand: it answers STK500 or STK500v2 from a flash
// image, at the pseudo-terminal's speed, and can misbehave in one chosen
// way (no answer at all, another chip's signature, a reply cut short, the
// port closed in the middle of the read, a wrong byte, a bad checksum,
// slow replies). It serves from a thread of the test's process until it
// is destroyed.

#include "BoardKinds.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

class TFakeBoard {
public:
    enum class TFault {
        None,
        Silent,        // never answers
        CutReply,      // from the third block on, every block's reply stops half-way
        CutOnce,       // the third block's reply stops half-way, once
        CloseMidRead,  // the port closes after the third block
        WrongByte,     // from the third block on, every reply starts with a wrong byte
        BadChecksum,   // STK500v2: from the third block on, every checksum is wrong
        Slow,          // every reply byte 2 ms after the last: a whole read takes a minute
    };

    TFakeBoard(TBootProtocol Protocol, const QByteArray &Flash, const QByteArray &Signature,
               TFault Fault = TFault::None)
        : FProtocol(Protocol), FFlash(Flash), FSignature(Signature), FFault(Fault)
    {
        FMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (FMaster < 0 || ::grantpt(FMaster) != 0 || ::unlockpt(FMaster) != 0)
            return;
        FPort = QString::fromLocal8Bit(::ptsname(FMaster));
        termios t{};
        ::tcgetattr(FMaster, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(FMaster, TCSANOW, &t);
        FThread = std::thread([this] { Serve(); });
    }
    ~TFakeBoard()
    {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
        if (FMaster >= 0)
            ::close(FMaster);
    }
    TFakeBoard(const TFakeBoard &) = delete;
    TFakeBoard &operator=(const TFakeBoard &) = delete;

    // The slave's name, which the reader opens.
    const QString &Port() const { return FPort; }
    int BlocksServed() const { return FBlocks.load(); }

private:
    // The next byte from the reader; false when the board is stopping.
    bool Get(char &Byte)
    {
        while (!FStop) {
            if (FPending.size() > 0) {
                Byte = FPending.front();
                FPending.remove(0, 1);
                return true;
            }
            pollfd p{FMaster, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char buf[512];
            const ssize_t n = ::read(FMaster, buf, sizeof buf);
            if (n > 0)
                FPending.append(buf, n);
            else
                ::usleep(10000); // no reader on the other side yet, or no more
        }
        return false;
    }
    bool Get(QByteArray &Into, int Count)
    {
        char b = 0;
        for (int k = 0; k < Count; ++k) {
            if (!Get(b))
                return false;
            Into.append(b);
        }
        return true;
    }
    void Put(const QByteArray &Bytes)
    {
        if (FFault == TFault::Slow) {
            for (const char b : Bytes) {
                ::usleep(2000);
                if (FStop || ::write(FMaster, &b, 1) != 1)
                    return;
            }
            return;
        }
        for (qsizetype done = 0; done < Bytes.size() && !FStop;) {
            const ssize_t n = ::write(FMaster, Bytes.constData() + done, size_t(Bytes.size() - done));
            if (n > 0)
                done += n;
            else
                ::usleep(1000);
        }
    }
    // A block's reply, as the fault makes it from the third block on (or
    // there only); true when the board stops serving after it.
    bool PutBlock(const QByteArray &Reply)
    {
        const int block = ++FBlocks;
        if (block < 3 || (block > 3 && FFault == TFault::CutOnce)) {
            Put(Reply);
            return false;
        }
        switch (FFault) {
        case TFault::CutReply:
        case TFault::CutOnce:
            Put(Reply.left(Reply.size() / 2));
            return false;
        case TFault::CloseMidRead:
            ::close(FMaster);
            FMaster = -1;
            return true;
        case TFault::WrongByte:
            Put(QByteArray(1, char(0x42)) + Reply.mid(1));
            return false;
        case TFault::BadChecksum: {
            QByteArray bad = Reply;
            bad.back() = char(bad.back() ^ 0x5A);
            Put(bad);
            return false;
        }
        default:
            Put(Reply);
            return false;
        }
    }

    void Serve()
    {
        if (FProtocol == TBootProtocol::Stk500)
            ServeStk500();
        else
            ServeStk500v2();
    }

    void ServeStk500()
    {
        quint32 address = 0;
        char cmd = 0;
        while (Get(cmd)) {
            QByteArray args;
            const int count = cmd == 0x55 ? 2 : cmd == 0x74 ? 3 : 0;
            char eop = 0;
            if (!Get(args, count) || !Get(eop))
                return;
            if (eop != 0x20 || FFault == TFault::Silent)
                continue;
            const QByteArray ok = QByteArray("\x14", 1), end = QByteArray("\x10", 1);
            switch (cmd) {
            case 0x55:
                address = (uchar(args[0]) | uchar(args[1]) << 8) * 2u;
                Put(ok + end);
                break;
            case 0x74: {
                const int size = uchar(args[0]) << 8 | uchar(args[1]);
                if (PutBlock(ok + FFlash.mid(address, size) + end))
                    return;
                address += quint32(size);
                break;
            }
            case 0x75:
                Put(ok + FSignature + end);
                break;
            default:
                Put(ok + end);
                break;
            }
        }
    }

    static QByteArray Message(char Seq, const QByteArray &Body)
    {
        QByteArray m;
        m.append(char(0x1B));
        m.append(Seq);
        m.append(char(Body.size() >> 8));
        m.append(char(Body.size() & 0xFF));
        m.append(char(0x0E));
        m += Body;
        char sum = 0;
        for (const char b : m)
            sum = char(sum ^ b);
        m.append(sum);
        return m;
    }

    void ServeStk500v2()
    {
        quint32 address = 0;
        char start = 0;
        while (Get(start)) {
            QByteArray head;
            if (start != 0x1B || !Get(head, 4))
                continue;
            const int size = uchar(head[1]) << 8 | uchar(head[2]);
            QByteArray body, sum;
            if (head[3] != 0x0E || !Get(body, size) || !Get(sum, 1) || FFault == TFault::Silent || body.isEmpty())
                continue;
            const char seq = head[0];
            const QByteArray ok = QByteArray(1, body[0]) + QByteArray(1, '\0');
            switch (body[0]) {
            case 0x01:
                Put(Message(seq, ok + QByteArray("\x08" "AVRISP_2", 9)));
                break;
            case 0x06:
                address = (quint32(uchar(body[1])) << 24 | quint32(uchar(body[2])) << 16
                           | quint32(uchar(body[3])) << 8 | uchar(body[4]))
                          << 1;
                Put(Message(seq, ok));
                break;
            case 0x14: {
                const int n = uchar(body[1]) << 8 | uchar(body[2]);
                if (PutBlock(Message(seq, ok + FFlash.mid(address, n) + QByteArray(1, '\0'))))
                    return;
                address += quint32(n);
                break;
            }
            case 0x1B:
                Put(Message(seq, ok + FSignature.mid(uchar(body[4]), 1) + QByteArray(1, '\0')));
                break;
            default:
                Put(Message(seq, ok));
                break;
            }
        }
    }

    TBootProtocol FProtocol;
    QByteArray FFlash;
    QByteArray FSignature;
    TFault FFault;
    int FMaster = -1;
    QString FPort;
    QByteArray FPending;
    std::atomic<bool> FStop{false};
    std::atomic<int> FBlocks{0};
    std::thread FThread;
};
