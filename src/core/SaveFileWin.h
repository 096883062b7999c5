// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The save helper's Windows body, as far as its tests reach into it.

#include <QString>

#include <windows.h>

#include <optional>

// The calls through which the save helper changes files, by their entry
// points. Each is the system's own. A test program puts failing ones in
// their place, to reach every failure path as the library preloaded into
// the programs does on Linux; nothing in the programs changes them, and no
// setting, file or variable from outside a program reaches them.
struct TSaveFileCalls {
    decltype(&::CreateFileW) CreateFileW = &::CreateFileW;
    decltype(&::WriteFile) WriteFile = &::WriteFile;
    decltype(&::FlushFileBuffers) FlushFileBuffers = &::FlushFileBuffers;
    decltype(&::SetEndOfFile) SetEndOfFile = &::SetEndOfFile;
    decltype(&::SetFileInformationByHandle) SetFileInformationByHandle = &::SetFileInformationByHandle;
    decltype(&::ReplaceFileW) ReplaceFileW = &::ReplaceFileW;
    decltype(&::MoveFileExW) MoveFileExW = &::MoveFileExW;
    decltype(&::DeleteFileW) DeleteFileW = &::DeleteFileW;
};
TSaveFileCalls &SaveFileCalls();

// The target a symbolic link's reparse data names, as it stands in the
// link; nothing when the data is no symbolic link's, or its names do not
// lie within the data and within the Size bytes the system gave.
std::optional<QString> SymlinkTargetOf(const char *Data, size_t Size);
