// SPDX-License-Identifier: GPL-2.0-or-later
// The pipeline: reader, gatherers, judge.

#include "FirmwareFinder.h"

#include "Errors.h"
#include "FileNames.h"
#include "FirmwareEvidence.h"
#include "Format.h"
#include "ShownPath.h"
#include "Strings.h"

#include <QStringList>

using namespace firmware;

namespace {

constexpr int MaxSizeMb = 64;
constexpr qint64 MaxSize = qint64(MaxSizeMb) * 1024 * 1024;

} // namespace

TFirmwareSearch SearchFlashImage(const TFlashImage &Image, const TFirmwareOptions &Options)
{
    try {
        TFirmwareFacts facts(Options.Cancel);
        TReadingPool pool;
        // The layout comes first: GatherAvrCode returns at once unless the CPU is set to AVR, and
        // keeps to the code range where one is known.
        GatherLayout(Image, facts);
        GatherAvrCode(Image, facts);
        GatherLiterals(Image, facts);
        GatherSymbols(Image, facts, pool);
        // Settled after the last gatherer and before the judge, which looks up references and
        // bounds in the sorted vectors.
        facts.Settle(Image);
        ProposeFromReferences(Image, facts, Options, pool);
        const TStepValues values(Image);
        values.Propose(Image, facts, pool);
        return Judge(Image, facts, pool, values, Options);
    } catch (const TCancelled &) {
        // Whatever was gathered or proposed before the stop is dropped; the answer carries no
        // candidates.
        TFirmwareSearch search;
        search.Result = TFirmwareFound::Cancelled;
        search.Why = Str::FirmwareCancelled;
        return search;
    }
}

TFirmwareSearch SearchFirmware(const QByteArray &Bytes, const TFirmwareOptions &Options)
{
    TFirmwareSearch search;
    std::optional<TFlashImage> image = ReadFlashImage(Bytes, search.Why);
    if (!image) {
        search.Result = TFirmwareFound::Unreadable;
        return search;
    }
    return SearchFlashImage(*image, Options);
}

TFirmwareSearch SearchFirmwareFile(const QString &FileName, const TFirmwareOptions &Options)
{
    // One byte past the limit is enough to tell a file that is too large from one of exactly 64
    // MB.
    const std::optional<QByteArray> data = ReadFileHead(FileName, MaxSize + 1);
    if (!data)
        throw EFileError(Format(Str::FileOpenError, {ShownPath(FileName)}));
    if (data->size() > MaxSize) {
        TFirmwareSearch search;
        search.Result = TFirmwareFound::Unreadable;
        search.Why = Format(Str::FirmwareTooLarge, {qint64(MaxSizeMb)});
        return search;
    }
    return SearchFirmware(*data, Options);
}

std::optional<quint64> ParseAddress(const QString &Text)
{
    bool ok = false;
    const QString t = Text.trimmed();
    // The base is given, so a leading zero does not mean octal: 010 is ten, while 0x10 is sixteen.
    const quint64 v = t.startsWith(u"0x", Qt::CaseInsensitive) ? t.mid(2).toULongLong(&ok, 16) : t.toULongLong(&ok, 10);
    // Qt's number parsing accepts a leading plus, so signs are refused here. In 0x+10 the sign
    // hides behind the prefix, hence the test from the third character on.
    if (!ok || t.isEmpty() || t.startsWith(u'+') || t.startsWith(u'-') || t.mid(2).startsWith(u'+'))
        return std::nullopt;
    return v;
}

bool ParseAt(const QString &Text, TFirmwareOptions &Options)
{
    const QStringList parts = Text.split(u',');
    if (parts.size() > 2)
        return false;
    const std::optional<quint64> at = ParseAddress(parts[0]);
    const std::optional<quint64> steps = parts.size() == 2 ? ParseAddress(parts[1]) : std::nullopt;
    if (!at || (parts.size() == 2 && !steps))
        return false;
    // Written only once all parts have parsed, so a refused text leaves the options as they were.
    // A single address also clears an AtSteps set earlier.
    Options.At = at;
    Options.AtSteps = steps;
    return true;
}
