// SPDX-License-Identifier: GPL-2.0-or-later
#include "MemoText.h"

#include "Progs.h"

#include <QPlainTextEdit>
#include <QTextDocument>

// Moves text between a multi-line box and the rest of the program, unifying line breaks both ways.
// Reading starts from the raw text and turns Qt's paragraph and line separators into "\n"; the
// list versions build on the whole-text ones.
QString MemoText(const QPlainTextEdit &Memo)
{
    QString text = Memo.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return text;
}

void SetMemoText(QPlainTextEdit &Memo, const QString &Text)
{
    QString text = Text;
    // CR LF must go first; replacing lone CRs first would turn each pair into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    Memo.setPlainText(text);
}

QStringList MemoLines(const QPlainTextEdit &Memo) { return SplitLines(MemoText(Memo)); }

void SetMemoLines(QPlainTextEdit &Memo, const QStringList &Lines) { SetMemoText(Memo, HeaderFileText(Lines)); }
