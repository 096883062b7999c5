// SPDX-License-Identifier: GPL-2.0-or-later
// The .qir file: a 256-byte header, then per program a 32-byte record, its
// step bytes and one 0x0D byte.

#include "Progs.h"

#include "Errors.h"
#include "FileNames.h"
#include "Format.h"
#include "ShownPath.h"
#include "Strings.h"

#include <cstring>

namespace {

// The longest file the format can describe: 255 programs of 255 steps.
constexpr qint64 MaxFileSize = sizeof(TProgSetHeader) + 255 * (ProgRecordSize + 255 + 1);

QString Message(const QString &templ, const QString &fileName)
{
    return Format(templ, {ShownPath(fileName)});
}

} // namespace

void AppendProgBlock(QByteArray &Out, const QByteArray &Hint, const std::vector<uint8_t> &Steps)
{
    if (Steps.size() > 255)
        throw ERangeError();
    char record[ProgRecordSize] = {};
    record[0] = char(Steps.size());
    const QByteArray hint = Hint.left(TProgList::HintMax);
    record[3] = char(hint.size());
    std::memcpy(record + 4, hint.constData(), size_t(hint.size()));
    Out.append(record, ProgRecordSize);
    Out.append(reinterpret_cast<const char *>(Steps.data()), qsizetype(Steps.size()));
    Out.append(ProgBlockEnd);
}

TProgBlockRead ReadProgBlock(const QByteArray &Data, qsizetype Pos, TProgBlock &Block)
{
    if (Pos < 0 || Data.size() - Pos < ProgRecordSize)
        return TProgBlockRead::Cut;
    const char *record = Data.constData() + Pos;
    const int steps = uint8_t(record[0]);
    if (Data.size() - Pos < ProgRecordSize + steps + 1)
        return TProgBlockRead::Cut;
    if (record[ProgRecordSize + steps] != ProgBlockEnd)
        return TProgBlockRead::BadEnd;
    Block.StepCount = steps;
    Block.HintLength = uint8_t(record[3]);
    Block.Hint = record + 4;
    Block.Steps = reinterpret_cast<const uint8_t *>(record + ProgRecordSize);
    Block.Size = ProgRecordSize + steps + 1;
    return TProgBlockRead::Ok;
}

QByteArray TProgList::FileBytes() const
{
    if (Count() > 255)
        throw ERangeError();
    TProgSetHeader header = FHeader;
    header.ProgCount = uint8_t(Count());
    header.EndMark = ProgBlockEnd;
    QByteArray data(reinterpret_cast<const char *>(&header), sizeof header);
    for (const auto &prog : FItems)
        AppendProgBlock(data, prog->Hint(), prog->StepBytes());
    return data;
}

TSaveResult TProgList::SaveToFile(const QString &FileName, TSaveWait Wait)
{
    // The whole file is built first, so that a range error writes nothing.
    const TSaveResult result = SaveBytesToFile(FileName, FileBytes(), QirSaveErrorTexts(), Wait);
    FHeader.ProgCount = uint8_t(Count());
    FHeader.EndMark = ProgBlockEnd;
    FFileName = FileName;
    return result;
}

bool TProgList::LoadFromFile(const QString &FileName, const TWarningHandler &Warn)
{
    // Nothing beyond the largest possible file is ever needed.
    const std::optional<QByteArray> read = ReadFileHead(FileName, MaxFileSize);
    if (!read)
        throw EFileError(Message(Str::FileOpenError, FileName));
    const QByteArray &data = *read;

    const auto reject = [&](const QString &templ) {
        if (Warn)
            Warn(Message(templ, FileName));
        return false;
    };

    // Missing header bytes count as 0, which fails the end-mark check.
    TProgSetHeader header{};
    std::memcpy(&header, data.constData(), size_t(std::min<qsizetype>(data.size(), sizeof header)));
    // The editor needs at least one program; a file that announces none is
    // rejected like any other malformed header.
    if (!header.HasSignature() || header.EndMark != ProgBlockEnd || header.ProgCount == 0)
        return reject(Str::FileFormatError1);

    // Read into separate storage: the set changes only when the whole file is accepted.
    std::vector<std::unique_ptr<TProg>> progs;
    qsizetype pos = sizeof header;
    for (int k = 0; k < header.ProgCount; ++k) {
        // A block that the file cannot supply whole, or that does not end in
        // 0x0D, is malformed.
        TProgBlock block;
        if (ReadProgBlock(data, pos, block) != TProgBlockRead::Ok)
            return reject(Str::FileFormatError2);
        auto prog = std::make_unique<TProg>();
        prog->SetStepBytes(std::vector<uint8_t>(block.Steps, block.Steps + block.StepCount));
        prog->SetHint(QByteArray(block.Hint, std::min(block.HintLength, HintMax)));
        progs.push_back(std::move(prog));
        pos += block.Size;
    }

    FItems = std::move(progs);
    FHeader = header;
    FFileName = FileName;
    return true;
}
