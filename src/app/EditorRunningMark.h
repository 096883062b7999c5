// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A mark that stands while the editor runs, so that the Windows installer
// and uninstaller can ask the user to close the editor before they replace
// or remove its files: named mutexes, one in the user's session and one
// seen from every session (an install for all users). Elsewhere a package
// manager installs, and nothing is marked.
class EditorRunningMark
{
public:
    EditorRunningMark();
    ~EditorRunningMark();
    EditorRunningMark(const EditorRunningMark &) = delete;
    EditorRunningMark &operator=(const EditorRunningMark &) = delete;

private:
    [[maybe_unused]] void *Handles[2] = {};
};
