// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The text of multi-line boxes, as lines or as a whole. Line breaks are
// "\n" inside the box whatever they were outside, and a no-break space
// stays one (the box's own plain text would turn it into a space).

#include <QString>
#include <QStringList>

class QPlainTextEdit;

// The whole text, line breaks as "\n".
QString MemoText(const QPlainTextEdit &Memo);
// Sets the whole text; CR LF, a lone CR and a lone LF each break a line.
void SetMemoText(QPlainTextEdit &Memo, const QString &Text);

// A list of lines shows as the lines each followed by a line break; read
// back, every line break ends a line and the empty rest after the last one
// counts as no line, so an unchanged box gives back the same list.
QStringList MemoLines(const QPlainTextEdit &Memo);
void SetMemoLines(QPlainTextEdit &Memo, const QStringList &Lines);
