// SPDX-License-Identifier: GPL-2.0-or-later
#include "BoardKinds.h"

#include "BoardTexts.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// The order here is the order in which BoardKindNames lists the names, and each Name is unique
// because FindBoardKind stops at the first match. The table lasts for the whole run, so the views
// and pointers handed out stay valid.
const std::array<TBoardKind, 3> Kinds = {{
    {u"uno", TBoardText::UnoTitle, TBootProtocol::Stk500, 115200, "\x1E\x95\x0F", 32 * 1024, 512},
    {u"nano-old", TBoardText::NanoOldTitle, TBootProtocol::Stk500, 57600, "\x1E\x95\x0F", 32 * 1024, 2048},
    {u"mega", TBoardText::MegaTitle, TBootProtocol::Stk500v2, 115200, "\x1E\x98\x01", 256 * 1024, 8192},
}};

// Chips a wrong board kind or a board of another make may carry, by their
// signature bytes (from their data sheets).
const struct {
    // Read by a fixed length of three, not up to a terminator.
    const char *Signature;
    const char *Name;
} Chips[] = {
    {"\x1E\x95\x0F", "ATmega328P"}, {"\x1E\x95\x14", "ATmega328"},   {"\x1E\x95\x16", "ATmega328PB"},
    {"\x1E\x94\x06", "ATmega168"},  {"\x1E\x94\x0B", "ATmega168P"},  {"\x1E\x93\x07", "ATmega8"},
    {"\x1E\x93\x0A", "ATmega88"},   {"\x1E\x98\x01", "ATmega2560"},  {"\x1E\x97\x03", "ATmega1280"},
    {"\x1E\x95\x87", "ATmega32U4"}, {"\x1E\x96\x0A", "ATmega644P"},  {"\x1E\x97\x05", "ATmega1284P"},
};

} // namespace

std::span<const TBoardKind> BoardKinds() { return Kinds; }

// The match is exact, case included: "uno" is found, "Uno" gives null, which the caller has to
// check for.
const TBoardKind *FindBoardKind(QStringView Name)
{
    const auto it = std::find_if(Kinds.begin(), Kinds.end(), [&](const TBoardKind &k) { return k.Name == Name; });
    return it == Kinds.end() ? nullptr : &*it;
}

QString BoardKindNames()
{
    QStringList names;
    for (const TBoardKind &k : Kinds)
        names << k.Name.toString();
    return names.join(QStringLiteral(", "));
}

// The separator goes between bytes only, so an empty signature gives an empty text.
QString SignatureText(const QByteArray &Signature) { return QString::fromLatin1(Signature.toHex(' ').toUpper()); }

QString ChipName(const QByteArray &Signature)
{
    for (const auto &chip : Chips) {
        // The whole arrays are compared, so a signature that is not three bytes long matches no
        // entry.
        if (Signature == QByteArray(chip.Signature, 3))
            return QString::fromLatin1(chip.Name);
    }
    return BoardText(TBoardText::UnknownChip);
}
