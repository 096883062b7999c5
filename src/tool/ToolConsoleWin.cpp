// SPDX-License-Identifier: GPL-2.0-or-later
// Windows: the Unicode command line, binary streams, and the console's own
// character output, which shows Cyrillic in any code page.

#include "ToolConsoleSystem.h"

#include <QString>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

namespace {

// The console behind Stream, or null when it is a file or a pipe.
HANDLE ConsoleHandle(FILE *Stream)
{
    const HANDLE handle = HANDLE(_get_osfhandle(_fileno(Stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_CHAR || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

} // namespace

QStringList SystemArguments(int Argc, char **Argv)
{
    int count = 0;
    wchar_t **args = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList out;
    if (!args) {
        for (int i = 1; i < Argc; ++i)
            out << QString::fromLocal8Bit(Argv[i]);
        return out;
    }
    for (int i = 1; i < count; ++i)
        out << QString::fromWCharArray(args[i]);
    LocalFree(args);
    return out;
}

void SetBinaryMode(FILE *Stream) { _setmode(_fileno(Stream), _O_BINARY); }

bool IsSystemCharConsole(FILE *Stream) { return ConsoleHandle(Stream) != nullptr; }

bool IsSystemTerminal(FILE *Stream) { return ConsoleHandle(Stream) != nullptr; }

bool WriteConsoleChars(FILE *Stream, QStringView Chars)
{
    const HANDLE handle = ConsoleHandle(Stream);
    if (!handle)
        return false;
    while (!Chars.isEmpty()) {
        DWORD written = 0;
        if (!WriteConsoleW(handle, Chars.utf16(), DWORD(Chars.size()), &written, nullptr) || written == 0)
            return false;
        Chars = Chars.sliced(qsizetype(written));
    }
    return true;
}
