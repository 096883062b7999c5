// SPDX-License-Identifier: GPL-2.0-or-later
// A desktop system: the user's files are the system's files.
#include "UserFiles.h"

QString UserFilesFolder() { return QString(); }

void HandOverSavedFile(const QString &, const QByteArray &) {}

QString UserPath(const QString &Path) { return Path; }
