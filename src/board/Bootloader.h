// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the read asks of a bootloader, whatever protocol it speaks: one
// greeting, programming mode, the signature, blocks of flash, and leaving.
// Nothing else is ever sent: no write, erase, fuse or lock command.

#include <QByteArray>

#include <memory>

class TBoardTalk;
struct TBoardKind;

class TBootloader {
public:
    virtual ~TBootloader() = default;
    // One greeting; true when the bootloader answered it. Stray bytes (the
    // firmware's output, a late answer) are passed over.
    virtual bool Greet() = 0;
    virtual void EnterProgramming() = 0;
    // The chip's three signature bytes.
    virtual QByteArray Signature() = 0;
    // The bytes of flash from Address, Size of them (a multiple of 2).
    virtual QByteArray ReadFlash(quint32 Address, int Size) = 0;
    // The block size the read asks for.
    virtual int BlockSize() const = 0;
    // Programming mode left; the board starts its firmware.
    virtual void Leave() = 0;
};

// STK500 (optiboot, ATmegaBOOT), after Atmel's application note AVR061.
std::unique_ptr<TBootloader> MakeStk500(TBoardTalk &Talk);
// STK500 version 2 (the ATmega2560's bootloader), after application note
// AVR068, for a chip of FlashSize bytes.
std::unique_ptr<TBootloader> MakeStk500v2(TBoardTalk &Talk, int FlashSize);
