// SPDX-License-Identifier: GPL-2.0-or-later
// Holds a file as another program would, a virus scanner say: open for
// reading, letting others read and delete it but not write it, for the
// milliseconds given; the marker file, made once the file is held, tells
// the test when.
//   hold_file FILE MARKER MILLISECONDS
#include <windows.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const HANDLE held = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE)
        return 1;
    const HANDLE marker = CreateFileA(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle(marker);
    Sleep(DWORD(std::atoi(argv[3])));
    CloseHandle(held);
    return 0;
}
