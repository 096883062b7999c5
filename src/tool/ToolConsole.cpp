// SPDX-License-Identifier: GPL-2.0-or-later
#include "ToolConsole.h"

#include "ToolConsoleSystem.h"

#include <algorithm>

namespace {

// Large enough that a listing goes out in a few writes, small enough for
// the oldest consoles' limit on one write.
constexpr qsizetype ConsoleChunkMax = 16384;

} // namespace

QStringList ToolArguments(int Argc, char **Argv) { return SystemArguments(Argc, Argv); }

bool WriteStreamBytes(FILE *Stream, const QByteArray &Data)
{
    std::fflush(Stream);
    SetBinaryMode(Stream);
    return std::fwrite(Data.constData(), 1, size_t(Data.size()), Stream) == size_t(Data.size())
           && std::fflush(Stream) == 0 && !std::ferror(Stream);
}

bool IsCharConsole(FILE *Stream) { return IsSystemCharConsole(Stream); }

bool IsTerminal(FILE *Stream) { return IsSystemTerminal(Stream); }

qsizetype ConsoleChunkLength(QStringView Text, qsizetype Max)
{
    qsizetype length = std::min(Text.size(), std::max<qsizetype>(Max, 2));
    if (length < Text.size() && Text[length - 1].isHighSurrogate())
        --length;
    return length;
}

bool WriteConsoleText(FILE *Stream, QStringView Text)
{
    // What the C library holds for the stream goes out first, in its order.
    if (std::fflush(Stream) != 0)
        return false;
    while (!Text.isEmpty()) {
        const qsizetype length = ConsoleChunkLength(Text, ConsoleChunkMax);
        if (!WriteConsoleChars(Stream, Text.first(length)))
            return false;
        Text = Text.sliced(length);
    }
    return true;
}

bool WriteStreamText(FILE *Stream, const QString &Text)
{
    return IsCharConsole(Stream) ? WriteConsoleText(Stream, Text) : WriteStreamBytes(Stream, Text.toUtf8());
}
