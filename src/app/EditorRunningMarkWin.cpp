// SPDX-License-Identifier: GPL-2.0-or-later
#include "EditorRunningMark.h"

#include <windows.h>

// The installer (dist/win/qirprog.nsi) looks for these names.
EditorRunningMark::EditorRunningMark()
{
    // A missing mark only costs the installer's question: failures are left alone.
    Handles[0] = CreateMutexW(nullptr, FALSE, L"QIRProg.Editor");
    Handles[1] = CreateMutexW(nullptr, FALSE, L"Global\\QIRProg.Editor");
}

EditorRunningMark::~EditorRunningMark()
{
    for (void *handle : Handles)
        if (handle)
            CloseHandle(handle);
}
