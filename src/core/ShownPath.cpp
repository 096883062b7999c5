// SPDX-License-Identifier: GPL-2.0-or-later
#include "ShownPath.h"

#include "Strings.h"
#include "UserFiles.h"

#include <QDir>

namespace {

// Rewrites a path through UserPath, then swaps each '/' for one separator shared by all calls;
// toNativeSeparators serves the system's own separator, and a plain replace serves one set
// otherwise.
QChar &Separator()
{
    static QChar separator = QDir::separator();
    return separator;
}

} // namespace

QString ShownPath(const QString &Path)
{
    if (Separator() == QDir::separator())
        return QDir::toNativeSeparators(UserPath(Path));
    return UserPath(Path).replace(u'/', Separator());
}

QString ShownDocumentName(const QString &FileName)
{
    return FileName.isEmpty() ? Str::Untitled : ShownPath(FileName);
}

void SetShownPathSeparator(QChar Separator_) { Separator() = Separator_; }
