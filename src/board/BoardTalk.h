// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A bootloader's peer on the port: bytes sent, replies awaited with time
// limits that follow the port's speed, the watch's cancel looked at every
// tenth of a second, and the failures in the user's words. The two
// protocols (Stk500.cpp, Stk500v2.cpp) speak through it.

#include "BoardRead.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <initializer_list>

class TSerialLink;

class TBoardTalk {
public:
    TBoardTalk(TSerialLink &Link, const QString &Port, int Baud, TBoardWatch &Watch);

    const QString &Port() const { return FPort; }
    TBoardWatch &Watch() const { return FWatch; }

    void Send(const QByteArray &Bytes);
    // What arrives within Ms milliseconds, until Done says the bytes so far
    // are enough; what came either way (a greeting that was not answered).
    QByteArray Gather(int Ms, const std::function<bool(const QByteArray &)> &Done);
    // Exactly Count bytes, in the time their transfer takes and a second
    // more: EBoardError when the board stopped answering or its reply was
    // cut short.
    QByteArray Receive(qsizetype Count);
    // Waits Ms milliseconds, cancellable.
    void Pause(int Ms);
    void DropInput();
    // The board's reset: its modem lines dropped, then raised (the edge
    // resets it); false where the port has no such lines.
    bool PulseReset();
    // TBoardCancelled once the watch was cancelled.
    void CheckCancelled() const;

    // Failures of the bootloader's replies.
    [[noreturn]] void BadReply(const QString &What) const;
    [[noreturn]] void Refused(const QString &Command) const;
    [[noreturn]] void NoAnswer(const QString &Kind) const;

private:
    TSerialLink &FLink;
    QString FPort;
    int FBaud;
    TBoardWatch &FWatch;
};

// A byte as a reply names it: "0x1B".
QString ByteText(char Byte);
// The bytes of a command or answer, written out.
inline QByteArray Bytes(std::initializer_list<char> List) { return QByteArray(List.begin(), qsizetype(List.size())); }
