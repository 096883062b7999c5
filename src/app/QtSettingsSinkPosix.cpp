// SPDX-License-Identifier: GPL-2.0-or-later
// A Unix desktop: Qt's settings are files (QtProject.conf among the user's
// and the system's), whose place the whole run can be told.

#include "QtSettingsSink.h"

#include <QSettings>
#include <QString>

void SendQtSettingsNowhere()
{
#if !defined(Q_OS_DARWIN)
    // Under the null device no folder can be made: the dialogs start as on
    // a first run, keep their history for the session, and write nothing.
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::NativeFormat, scope, QStringLiteral("/dev/null/qirprog"));
#endif
}

// The settings already go nowhere.
TQtSettingsSink::TQtSettingsSink() = default;
TQtSettingsSink::~TQtSettingsSink() = default;
