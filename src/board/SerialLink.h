// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One serial port, held open for a board's read: raw bytes at a speed, 8
// data bits, no parity, one stop bit, no flow control; reads that wait at
// most a given time; the two modem lines a board's reset hangs on; and the
// system's list of ports. One body per system: SerialLinkPosix.cpp on Qt
// Serial Port, SerialLinkWin.cpp on the Windows communications API (the
// Qt for Windows the project builds has no Serial Port module).

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

struct TSerialPortInfo {
    QString Name;        // what the user types and the link opens
    QString Description; // what the system says of it; may be empty
};

// The ports the system knows now, sorted by name.
std::vector<TSerialPortInfo> SerialPorts();

class TSerialLink {
public:
    // Opens Port; EBoardError when it does not exist, is busy, may not be
    // opened by this user (on Linux: what to do about it) or cannot be set
    // to Baud, with the system's reason.
    TSerialLink(const QString &Port, int Baud);
    ~TSerialLink();
    TSerialLink(const TSerialLink &) = delete;
    TSerialLink &operator=(const TSerialLink &) = delete;

    // DTR and RTS together, asserted or not; false where the port has no
    // such lines (a pseudo-terminal, a Bluetooth port).
    bool SetResetLines(bool Asserted);
    // All of Bytes; EBoardError when the port is gone.
    void Write(const QByteArray &Bytes);
    // What arrives within Ms milliseconds, at most Max bytes, as soon as
    // anything is there; empty when nothing came. EBoardError when the port
    // is gone.
    QByteArray Read(qsizetype Max, int Ms);
    // Drops what arrived and was not read yet.
    void DropInput();

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};
