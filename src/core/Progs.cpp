// SPDX-License-Identifier: GPL-2.0-or-later
#include "Progs.h"

#include "Ansi.h"
#include "Errors.h"
#include "Format.h"
#include "Strings.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------- step byte

bool IsBitSet(uint8_t Value, int Bit)
{
    // The range test comes first because shifting by a negative count is undefined; a bit outside
    // 0 to 7 simply reads as clear.
    return Bit >= 0 && Bit < 8 && ((Value >> Bit) & 1) != 0;
}

uint8_t SetBit(uint8_t Value, int Bit)
{
    // Unlike ClearBit, this can't ignore a bit outside the byte: the result could not hold it.
    if (Bit < 0 || Bit > 7)
        throw ERangeError();
    return uint8_t(Value | (1u << Bit));
}

uint8_t ClearBit(uint8_t Value, int Bit)
{
    if (Bit < 0 || Bit > 7)
        return Value; // a bit outside the byte is already clear
    return uint8_t(Value & ~(1u << Bit));
}

static void CheckChannel(int Channel)
{
    if (Channel < 1 || Channel > ChannelCount)
        throw ERangeError();
}

// For channel 1 the bits are 7 (active) and 3 (direction), so repeated calls take 0x00 to 0x80,
// 0x88, 0x08 and then 0x80 again. The bits of the other channels pass through untouched.
uint8_t CycleChannel(uint8_t Value, int Channel)
{
    CheckChannel(Channel);
    const int A = 8 - Channel;
    const int D = 4 - Channel;
    // An off channel may still carry a direction bit from its last backward state, so it is
    // cleared here to make the channel start forward.
    if (!IsBitSet(Value, A))
        return ClearBit(SetBit(Value, A), D);
    if (!IsBitSet(Value, D))
        return SetBit(Value, D);
    // Only the active bit goes; the direction bit stays set, which ChannelState still reports as
    // Off.
    return ClearBit(Value, A);
}

TChannelState ChannelState(uint8_t Value, int Channel)
{
    CheckChannel(Channel);
    // The active bit decides first: for channel 1 both 0x00 and 0x08 are Off, so compare states
    // rather than raw bytes.
    if (!IsBitSet(Value, 8 - Channel))
        return TChannelState::Off;
    return IsBitSet(Value, 4 - Channel) ? TChannelState::Backward : TChannelState::Forward;
}

QString ChannelSymbol(TChannelState State)
{
    switch (State) {
    case TChannelState::Forward:
        return QStringLiteral("=>");
    case TChannelState::Backward:
        return QStringLiteral("<=");
    case TChannelState::Off:
        break;
    }
    return QStringLiteral("==");
}

// ---------------------------------------------------------------- program

TProg::TProg()
{
    Clear();
}

TProg::TProg(int AStepCount, const QByteArray &AHint) : FHint(AHint)
{
    if (AStepCount < 0)
        throw ERangeError();
    FSteps.assign(size_t(AStepCount), 0);
}

// In a program without steps every index fails, 0 included.
void TProg::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= StepCount())
        throw ERangeError();
}

uint8_t TProg::GetSteps(int Index) const
{
    CheckIndex(Index);
    return FSteps[size_t(Index)];
}

void TProg::SetSteps(int Index, uint8_t Value)
{
    CheckIndex(Index);
    FSteps[size_t(Index)] = Value;
}

void TProg::SetStepCount(int Value)
{
    if (Value < 0)
        throw ERangeError();
    FSteps.resize(size_t(Value), 0); // new steps are 0, dropped ones go from the end
}

void TProg::Clear()
{
    // Only the steps go; the hint is kept.
    FSteps.clear();
}

void TProg::Delete(int Index)
{
    CheckIndex(Index);
    FSteps.erase(FSteps.begin() + Index);
}

void TProg::Insert(int Index)
{
    // Inserting never appends: the index must name an existing step.
    CheckIndex(Index);
    checkedAdd(StepCount(), 1);
    FSteps.insert(FSteps.begin() + Index, uint8_t(0));
}

void TProg::Exchange(int Index1, int Index2)
{
    // Both indexes are checked before the swap, so a bad one leaves the steps as they were.
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FSteps[size_t(Index1)], FSteps[size_t(Index2)]);
}

// ---------------------------------------------------------------- document header

QByteArray TProgSetHeader::Comment() const
{
    const int n = std::min<int>(CommentLength, CommentMax);
    // The length is passed explicitly, so zero bytes inside the comment are kept.
    return QByteArray(CommentChars.data(), n);
}

void TProgSetHeader::SetComment(const QByteArray &Value)
{
    const int n = std::min<int>(int(Value.size()), CommentMax);
    // Zeroing first keeps the tail of a longer earlier comment out of the header bytes.
    CommentChars.fill(0);
    std::memcpy(CommentChars.data(), Value.constData(), size_t(n));
    CommentLength = uint8_t(n);
}

QDate TProgSetHeader::Date() const
{
    // The year is joined from two bytes: 0xE8, 0x07 gives 232 + 7 * 256 = 2024.
    const QDate date(Year(), Month, Day);
    if (Year() < 1 || Year() > 9999 || !date.isValid())
        throw EConvertError(Str::DateEncodeError);
    return date;
}

void TProgSetHeader::SetDate(const QDate &Value)
{
    // This accepts more than Date() gives back: year 10000 fits the two bytes, but Date() throws
    // for it.
    if (!Value.isValid() || Value.year() < 0 || Value.year() > 0xFFFF)
        throw ERangeError();
    Day = uint8_t(Value.day());
    Month = uint8_t(Value.month());
    SetYear(uint16_t(Value.year()));
}

bool TProgSetHeader::HasSignature() const
{
    // Signature has no terminating zero, so exactly four bytes are compared.
    return std::memcmp(Signature.data(), "!QIR", 4) == 0;
}

void TProgSetHeader::SetNewDocument(int AProgCount, const QDate &Today)
{
    // The count must fit the header's single byte. It is tested before the reset below, so a bad
    // count leaves the old header intact.
    if (AProgCount < 0 || AProgCount > 255)
        throw ERangeError();
    *this = TProgSetHeader{};
    std::memcpy(Signature.data(), "!QIR", 4);
    SetDate(Today);
    ProgCount = uint8_t(AProgCount);
    Reserved2.fill(0x41);
    SetComment(ToAnsi(Str::NewDocComment));
}

// ---------------------------------------------------------------- program set

QByteArray NewProgHint(int N)
{
    return ToAnsi(Format(Str::NewProgName, {qint64(N)}));
}

// Blank lines are kept: "a\r\n\nb" gives "a", "" and "b". An empty text gives an empty list.
QStringList SplitLines(const QString &Text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == u'\r' || c == u'\n') {
            // Skipping the LF of a CR LF pair keeps it from counting as a second break and adding
            // an empty line.
            if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
                ++i;
            lines << line;
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

TProgList::TProgList()
{
    // Count() is still 0 when the name is built, so the program gets number 1. The header stays
    // all zeros, without a signature, until something such as NewDocument fills it.
    Add(std::make_unique<TProg>(8, NewProgHint(Count() + 1)));
    FSrcFileHeader = SplitLines(Str::GenDefaultHeader);
    FSrcFileFooter = SplitLines(Str::GenDefaultFooter);
    FSrcFilePrgLenDecl = Str::GenDefaultPrgLenDecl;
    FSrcFilePrgStpDecl = Str::GenDefaultPrgStpDecl;
}

TProgList::~TProgList() = default;

TProg *TProgList::Progs(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    // The set keeps ownership; the pointer dangles once the program is deleted, replaced or
    // cleared.
    return FItems[size_t(Index)].get();
}

void TProgList::SetProg(int Index, std::unique_ptr<TProg> Value)
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    // The program held here before is destroyed.
    FItems[size_t(Index)] = std::move(Value);
}

// Returns the new program's index. Like the other list operations here, it leaves the header's
// ProgCount alone.
int TProgList::Add(std::unique_ptr<TProg> AProg)
{
    FItems.push_back(std::move(AProg));
    return Count() - 1;
}

void TProgList::Insert(int Index, std::unique_ptr<TProg> AProg)
{
    // Index may equal Count(), which appends; TProg::Insert does not allow that.
    if (Index < 0 || Index > Count())
        throw EListError(Index);
    FItems.insert(FItems.begin() + Index, std::move(AProg));
}

void TProgList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    FItems.erase(FItems.begin() + Index);
}

std::unique_ptr<TProg> TProgList::Take(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    // The pointer is moved out first, so the erase destroys only an empty slot and the program
    // lives on with the caller.
    std::unique_ptr<TProg> prog = std::move(FItems[size_t(Index)]);
    FItems.erase(FItems.begin() + Index);
    return prog;
}

void TProgList::Exchange(int Index1, int Index2)
{
    if (Index1 < 0 || Index1 >= Count())
        throw EListError(Index1);
    if (Index2 < 0 || Index2 >= Count())
        throw EListError(Index2);
    // Only the owning pointers trade places, so pointers obtained from Progs() stay valid.
    std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
}

void TProgList::Clear()
{
    FItems.clear();
}

void TProgList::NewDocument(const QDate &Today)
{
    // Clearing comes first so that the new program is number 1 and the header gets a count of 1.
    // The source-generation settings carry over to the new document.
    Clear();
    Add(std::make_unique<TProg>(8, NewProgHint(Count() + 1)));
    FHeader.SetNewDocument(Count(), Today);
    // A new document has no file: the preview must not offer the last one's.
    FFileName.clear();
}
