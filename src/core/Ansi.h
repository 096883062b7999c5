#pragma once
// The document's single-byte code page. Program names and the comment are
// kept as bytes in Windows-1251 and converted only where they meet the
// user interface or the generated text.

#include <QByteArray>
#include <QString>

QByteArray ToAnsi(const QString &text);
QString FromAnsi(const QByteArray &bytes);
