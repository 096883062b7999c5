// SPDX-License-Identifier: GPL-2.0-or-later
// Windows: Qt's settings are the registry under HKEY_CURRENT_USER, whose
// place no call moves. For the moment of a write, this process's
// HKEY_CURRENT_USER is made a volatile key of its own, which the system
// never writes to disk and which is deleted, with whatever landed in it,
// right after. Keys Qt would make under it fail, as a volatile key takes no
// lasting ones; either way nothing stays.

#include "QtSettingsSink.h"

#include <string>

#include <windows.h>

namespace {

std::wstring StandInName()
{
    return L"Software\\QIR!Prog stand-in " + std::to_wstring(GetCurrentProcessId());
}

} // namespace

void SendQtSettingsNowhere() {}

TQtSettingsSink::TQtSettingsSink()
{
    const std::wstring name = StandInName();
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr)
        != ERROR_SUCCESS)
        return;
    if (RegOverridePredefKey(HKEY_CURRENT_USER, key) != ERROR_SUCCESS) {
        RegCloseKey(key);
        RegDeleteKeyW(HKEY_CURRENT_USER, name.c_str());
        return;
    }
    FStandIn = key;
}

TQtSettingsSink::~TQtSettingsSink()
{
    if (!FStandIn)
        return;
    const auto key = static_cast<HKEY>(FStandIn);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeW(key, nullptr);
    RegCloseKey(key);
    RegDeleteKeyW(HKEY_CURRENT_USER, StandInName().c_str());
}
