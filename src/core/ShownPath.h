// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A file's path as the user sees it: in titles, the status bar, questions
// and messages. Every place that shows a path goes through ShownPath.

#include <QChar>
#include <QString>

// Path with the system's own separators ('\' on Windows); Qt's '/' stays
// inside the program.
QString ShownPath(const QString &Path);

// A document's file as the user sees it: "Без имени" while the document
// has no file (an empty name), otherwise its ShownPath.
QString ShownDocumentName(const QString &FileName);

// The separator ShownPath puts in place of '/'; the system's own unless a
// test on a '/' system sets another, to see that a place shows its path
// through ShownPath.
void SetShownPathSeparator(QChar Separator);
