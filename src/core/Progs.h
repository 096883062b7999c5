// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The program-set model: step bytes, programs, the program set and the
// document header, with the file reader and writer and the generator.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "EmfPicture.h"
#include "SaveFile.h"

// ---------------------------------------------------------------- step byte
// Channel c (1..4) owns its active bit 8 - c and its direction bit 4 - c.

bool IsBitSet(uint8_t Value, int Bit);
uint8_t SetBit(uint8_t Value, int Bit);   // range error for Bit 8 and up
uint8_t ClearBit(uint8_t Value, int Bit);

// "==" -> "=>" -> "<=" -> "==" on one channel; the other six bits stay.
uint8_t CycleChannel(uint8_t Value, int Channel);

enum class TChannelState { Off, Forward, Backward };
TChannelState ChannelState(uint8_t Value, int Channel);
QString ChannelSymbol(TChannelState State); // "==", "=>", "<="

constexpr int ChannelCount = 4;

// The editor's limits on a set and its programs (the file allows up to 255).
constexpr int MaxProgs = 99;
constexpr int MaxSteps = 99;

// ---------------------------------------------------------------- program

class TProg {
public:
    TProg();                                      // no steps, empty hint
    TProg(int AStepCount, const QByteArray &AHint); // AStepCount zero steps
    virtual ~TProg() = default;

    virtual void Clear();
    virtual void Delete(int Index);
    virtual void Insert(int Index);
    virtual void Exchange(int Index1, int Index2);

    uint8_t Steps(int Index) const { return GetSteps(Index); }
    void SetSteps(int Index, uint8_t Value);
    int StepCount() const { return int(FSteps.size()); }
    void SetStepCount(int Value);
    const QByteArray &Hint() const { return FHint; }
    void SetHint(const QByteArray &Value) { FHint = Value; }
    const std::vector<uint8_t> &StepBytes() const { return FSteps; }
    // All steps at once, as the file reader takes them.
    void SetStepBytes(std::vector<uint8_t> Value) { FSteps = std::move(Value); }

protected:
    uint8_t GetSteps(int Index) const;

private:
    void CheckIndex(int Index) const;

    std::vector<uint8_t> FSteps;
    QByteArray FHint; // Windows-1251 bytes
};

// ---------------------------------------------------------------- document header
// The first 256 bytes of a .qir file, byte for byte.

#pragma pack(push, 1)
struct TProgSetHeader {
    static constexpr int CommentMax = 232;

    std::array<char, 4> Signature;
    uint8_t Version;
    uint8_t Reserved1;
    uint8_t Day;
    uint8_t Month;
    std::array<uint8_t, 2> YearLE; // little-endian
    uint8_t ProgCount;
    std::array<uint8_t, 11> Reserved2;
    uint8_t CommentLength;
    std::array<char, CommentMax> CommentChars;
    uint8_t EndMark;

    uint16_t Year() const { return uint16_t(YearLE[0] | (YearLE[1] << 8)); }
    void SetYear(uint16_t Value) { YearLE = {uint8_t(Value & 0xFF), uint8_t(Value >> 8)}; }
    // Day, Month and Year as a calendar date of the years 1 to 9999;
    // EConvertError "Invalid argument to date encode" when they form none
    // (a file can hold any bytes there).
    QDate Date() const;
    // Stores the date's day, month and year; ERangeError outside the years 0 to 65535.
    void SetDate(const QDate &Value);
    // The comment's bytes; a length byte above 232 (possible in a file) is cut to 232.
    QByteArray Comment() const;
    // Stores at most the first 232 bytes.
    void SetComment(const QByteArray &Value);
    bool HasSignature() const;
    // New-document values: signature, today's date, the given program count,
    // eleven 0x41 bytes and the new-document comment.
    void SetNewDocument(int ProgCount, const QDate &Today);
};
#pragma pack(pop)

static_assert(sizeof(TProgSetHeader) == 256);
static_assert(offsetof(TProgSetHeader, Version) == 4);
static_assert(offsetof(TProgSetHeader, Day) == 6);
static_assert(offsetof(TProgSetHeader, YearLE) == 8);
static_assert(offsetof(TProgSetHeader, ProgCount) == 10);
static_assert(offsetof(TProgSetHeader, Reserved2) == 11);
static_assert(offsetof(TProgSetHeader, CommentLength) == 22);
static_assert(offsetof(TProgSetHeader, CommentChars) == 23);
static_assert(offsetof(TProgSetHeader, EndMark) == 255);

// ---------------------------------------------------------------- program set

// The generator's settings: the header's first and last lines and the two
// declaration templates.
struct TSrcSettings {
    QStringList FileHeader;
    QStringList FileFooter;
    QString PrgLenDecl;
    QString PrgStpDecl;
    bool operator==(const TSrcSettings &) const = default;
};

// Tells the user that a file was rejected; the core itself opens no window.
using TWarningHandler = std::function<void(const QString &Message)>;

struct TImportedSet;

class TProgList {
public:
    static constexpr int HintMax = 28;

    TProgList(); // one program of eight zero steps named "Программа 1"
    virtual ~TProgList();
    TProgList(const TProgList &) = delete;
    TProgList &operator=(const TProgList &) = delete;

    // The owning list.
    int Count() const { return int(FItems.size()); }
    TProg *Progs(int Index) const;
    void SetProg(int Index, std::unique_ptr<TProg> Value);
    int Add(std::unique_ptr<TProg> AProg);
    void Insert(int Index, std::unique_ptr<TProg> AProg);
    void Delete(int Index);
    // Removes the program at Index and hands it to the caller.
    std::unique_ptr<TProg> Take(int Index);
    void Exchange(int Index1, int Index2);
    void Clear();

    // The document header of this set.
    TProgSetHeader &ProgSetHeader() { return FHeader; }
    const TProgSetHeader &ProgSetHeader() const { return FHeader; }

    const QString &FileName() const { return FFileName; }
    uint8_t PointsPerMm() const { return FPointsPerMm; }

    // Source-generation settings.
    const QStringList &SrcFileHeader() const { return FSrcFileHeader; }
    void SetSrcFileHeader(const QStringList &Value) { FSrcFileHeader = Value; }
    const QStringList &SrcFileFooter() const { return FSrcFileFooter; }
    void SetSrcFileFooter(const QStringList &Value) { FSrcFileFooter = Value; }
    const QString &SrcFilePrgLenDecl() const { return FSrcFilePrgLenDecl; }
    void SetSrcFilePrgLenDecl(const QString &Value) { FSrcFilePrgLenDecl = Value; }
    const QString &SrcFilePrgStpDecl() const { return FSrcFilePrgStpDecl; }
    void SetSrcFilePrgStpDecl(const QString &Value) { FSrcFilePrgStpDecl = Value; }
    // The four at once, as the settings dialog edits them.
    TSrcSettings SrcSettings() const;
    void SetSrcSettings(const TSrcSettings &Value);

    // File reader and writer. Both raise EFileError when the file cannot be
    // opened, created or written. LoadFromFile returns false for a malformed
    // file after passing the message to Warn; the set is then unchanged.
    // SaveToFile waits on a FIFO as Wait says (SaveFile.h), and names the
    // set after the file once it is saved.
    virtual TSaveResult SaveToFile(const QString &FileName, TSaveWait Wait = TSaveWait::Bounded);
    virtual bool LoadFromFile(const QString &FileName, const TWarningHandler &Warn);
    // The bytes SaveToFile writes; ERangeError above 255 programs or steps.
    QByteArray FileBytes() const;

    // Header-file reader: rebuilds the programs and the header from a C
    // header that GenSrc wrote, with any settings. Returns false after
    // passing the reason to Warn when the file is not such a header; the set
    // is then unchanged. EFileError when the file cannot be opened. An
    // imported set has no program-set file yet: its FileName is cleared.
    bool ImportHeader(const QString &FileName, const TWarningHandler &Warn);
    // Takes an imported or recovered set as the document: its programs and
    // header, and no file name (it has no program-set file yet).
    void TakeSet(TImportedSet &&Set);

    // Fills Items with the C header text. An entry may hold a line break of
    // its own (the version line); EConvertError for a bad declaration template.
    virtual void GenSrc(QStringList &Items) const;
    // HeaderFileBytes of what GenSrc gives, made without the text in
    // between: the bytes of a header file saved right after a generation.
    QByteArray GenSrcFileBytes() const;

    // New document: one program of eight zero steps, the new-document header
    // and no file name.
    void NewDocument(const QDate &Today);

    // Step diagram: Draw records all programs into Picture, one row per
    // program and one cell per step; with ToScreen the picture gets a
    // one-unit black frame. Picture stays owned by the set.
    // Not virtual: out of the vtable, Qt Gui stays out of programs that never draw.
    void Draw(bool ToScreen);
    // The same recording into a picture the caller owns; the set stays as it is.
    void Draw(TEmfPicture &Into, bool ToScreen) const;
    const TEmfPicture &Picture() const { return FEMF; }

private:
    friend class TstDiagram; // checks MmToPoints' rounding directly

    // FPointsPerMm * Mm rounded to the nearest integer, halves to even;
    // ERangeError outside the 32-bit range.
    int MmToPoints(double Mm) const;

    std::vector<std::unique_ptr<TProg>> FItems;
    TProgSetHeader FHeader{};
    uint8_t FPointsPerMm = 24;
    TEmfPicture FEMF;
    QString FFileName;
    QStringList FSrcFileHeader;
    QStringList FSrcFileFooter;
    QString FSrcFilePrgLenDecl;
    QString FSrcFilePrgStpDecl;
};

// One program block of the .qir layout, which the clipboard's bytes use too:
// a 32-byte record (byte 0 the step count, byte 3 the name length, the name
// from byte 4), the step bytes, then 0x0D.
constexpr int ProgRecordSize = 32;
constexpr char ProgBlockEnd = 0x0D;
// Appends the block; the name is cut to 28 bytes. ERangeError above 255 steps.
void AppendProgBlock(QByteArray &Out, const QByteArray &Hint, const std::vector<uint8_t> &Steps);
// The block at Pos of Data. HintLength is the record's byte, which may
// exceed 28; Size is the whole block's length.
struct TProgBlock {
    int StepCount = 0;
    int HintLength = 0;
    const char *Hint = nullptr;
    const uint8_t *Steps = nullptr;
    qsizetype Size = 0;
};
enum class TProgBlockRead { Ok, Cut, BadEnd };
TProgBlockRead ReadProgBlock(const QByteArray &Data, qsizetype Pos, TProgBlock &Block);

// What the header-file reader makes of a header's bytes: the document header
// and the programs, or nothing and the reason in Why (the part that was not
// found or does not make sense, in the user's words).
struct TImportedSet {
    TProgSetHeader Header{};
    std::vector<std::unique_ptr<TProg>> Progs;
};
std::optional<TImportedSet> ReadHeaderText(const QByteArray &Bytes, QString &Why);

// The name given to a program created as number N (1-based), as document bytes.
QByteArray NewProgHint(int N);

// Splits a text into lines at its line breaks; a final break starts no line.
QStringList SplitLines(const QString &Text);

// The text of a .h file for generated lines: CR LF after every line, also
// the last; an entry's own line break (the version line's) stays inside.
QString HeaderFileText(const QStringList &Items);
// The bytes of a saved .h file for generated lines: Windows-1251, CR LF after every line.
QByteArray HeaderFileBytes(const QStringList &Items);
// The bytes of a saved .h file for the source pane's text as it stands:
// every line break (CR LF, a lone CR or LF) as CR LF, Windows-1251.
QByteArray SourceTextBytes(const QString &Text);
