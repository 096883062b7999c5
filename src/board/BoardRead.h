// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Reading a board's whole flash through its bootloader, read-only: the
// board is reset by its port's modem lines as it expects, the bootloader
// is greeted, the chip's signature is checked against the board kind, the
// flash is read block by block and the bootloader is left, so that the
// board runs its firmware again. No write, erase or fuse command is ever
// sent. Every reply is checked and awaited with a time limit. A block
// whose reply goes wrong (the bootloader timed out and the board started
// its firmware while the reader was held up, a byte lost) is read again
// after a new greeting, twice at most for one block.

#include "BoardKinds.h"
#include "Errors.h"

#include <QByteArray>
#include <QString>

#include <atomic>

// A port or board that cannot be read; the message says why, in the user's words.
class EBoardError : public EQirError {
public:
    using EQirError::EQirError;
};

// The port itself failed (unplugged, closed): nothing more can be asked of it.
class EBoardPortLost : public EBoardError {
public:
    using EBoardError::EBoardError;
};

// A read that was told to stop: nothing to report.
struct TBoardCancelled {};

// What a read tells while it runs, and how it is told to stop: Cancel may
// be called from another thread, and the read ends within a second.
class TBoardWatch {
public:
    virtual ~TBoardWatch() = default;
    // The bootloader answered and the chip is the right one.
    virtual void Connected() {}
    // Done of Total bytes of flash read.
    virtual void Progress(qint64 Done, qint64 Total)
    {
        Q_UNUSED(Done);
        Q_UNUSED(Total);
    }
    void Cancel() { FCancelled.store(true); }
    bool Cancelled() const { return FCancelled.load(); }

private:
    std::atomic<bool> FCancelled{false};
};

struct TBoardRequest {
    QString Port; // a name the system knows ("ttyUSB0", "/dev/ttyACM0", "COM3")
    const TBoardKind *Kind = nullptr;
    int Baud = 0; // 0: the kind's own speed
};

// The board's flash, all of it. Raises EBoardError for a port or board
// that cannot be read, TBoardCancelled once Watch was cancelled.
QByteArray ReadBoardFlash(const TBoardRequest &Request, TBoardWatch &Watch);
