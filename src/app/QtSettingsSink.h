// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Qt's file dialog keeps its history, last folder and layout in the user's
// settings when it is destroyed (a file on a Unix desktop, the registry on
// Windows), and Qt offers no switch against it; the editor stores nothing
// the user did not name. One body per system (QtSettingsSinkPosix.cpp,
// QtSettingsSinkWin.cpp).

// Once, at start: where a system lets the place of Qt's settings be set
// for the whole run, it is set where nothing can be written.
void SendQtSettingsNowhere();

// While one lives, what Qt writes to the user's settings is dropped, and it
// reads none: the file dialogs are made and destroyed under one (on Windows
// merely opening Qt's settings makes their registry key).
class TQtSettingsSink {
public:
    TQtSettingsSink();
    ~TQtSettingsSink();
    TQtSettingsSink(const TQtSettingsSink &) = delete;
    TQtSettingsSink &operator=(const TQtSettingsSink &) = delete;

private:
    void *FStandIn = nullptr; // what stands in for the user's settings, if anything
};
