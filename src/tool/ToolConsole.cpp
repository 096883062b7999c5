// SPDX-License-Identifier: GPL-2.0-or-later
#include "ToolConsole.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <algorithm>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#endif

namespace {

#ifdef Q_OS_WIN

QStringList SystemArguments(int Argc, char **Argv)
{
    int count = 0;
    wchar_t **args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args) {
        QStringList out;
        for (int i = 1; i < Argc; ++i)
            out << QString::fromLocal8Bit(Argv[i]);
        return out;
    }
    QStringList out;
    for (int i = 1; i < count; ++i)
        out << QString::fromWCharArray(args[i]);
    LocalFree(args);
    return out;
}

void SetBinaryMode(FILE *Stream) { _setmode(_fileno(Stream), _O_BINARY); }

// True when Text went to a console; a redirected stream is no console.
bool WriteConsoleText(FILE *Stream, const QString &Text)
{
    const HANDLE handle = HANDLE(_get_osfhandle(_fileno(Stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_CHAR || !GetConsoleMode(handle, &mode))
        return false;
    std::fflush(Stream);
    for (qsizetype at = 0; at < Text.size();) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(Text.size() - at, 16384));
        if (!WriteConsoleW(handle, Text.utf16() + at, chunk, &written, nullptr) || written == 0)
            break;
        at += written;
    }
    return true;
}

#else

QStringList SystemArguments(int Argc, char **Argv)
{
    QStringList out;
    for (int i = 1; i < Argc; ++i)
        out << QString::fromLocal8Bit(Argv[i]);
    return out;
}

void SetBinaryMode(FILE *) {}
bool WriteConsoleText(FILE *, const QString &) { return false; }

#endif

} // namespace

QStringList ToolArguments(int Argc, char **Argv) { return SystemArguments(Argc, Argv); }

bool WriteStreamBytes(FILE *Stream, const QByteArray &Data)
{
    std::fflush(Stream);
    SetBinaryMode(Stream);
    return std::fwrite(Data.constData(), 1, size_t(Data.size()), Stream) == size_t(Data.size())
           && std::fflush(Stream) == 0 && !std::ferror(Stream);
}

void WriteStreamText(FILE *Stream, const QString &Text)
{
    if (!WriteConsoleText(Stream, Text))
        WriteStreamBytes(Stream, Text.toUtf8());
}
