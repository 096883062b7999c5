// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The boards whose flash is read through their bootloader: the name the
// user gives, the protocol the bootloader speaks and at what speed, the
// chip that must answer, and how much flash it has.

#include "BoardTexts.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <span>

enum class TBootProtocol {
    Stk500,  // optiboot and the older ATmegaBOOT
    Stk500v2 // the ATmega2560's
};

struct TBoardKind {
    QStringView Name;     // as --board takes it
    TBoardText Title;     // as the editor lists it
    TBootProtocol Protocol;
    int Baud;
    const char *Signature; // the chip's three signature bytes
    int FlashSize;         // bytes
    // The bootloader's section at the top of the flash, which holds no
    // firmware's data: optiboot's 512 bytes, the older bootloaders' 2 and 8 KB.
    int BootSize;
};

std::span<const TBoardKind> BoardKinds();
const TBoardKind *FindBoardKind(QStringView Name);
// The names, as a message lists them: "uno, nano-old, mega".
QString BoardKindNames();
// The three signature bytes as the chip's data sheet writes them: "1E 95 0F".
QString SignatureText(const QByteArray &Signature);
// The chip of a signature ("ATmega328P"); "неизвестный" for one not known here.
QString ChipName(const QByteArray &Signature);
