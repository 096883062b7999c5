// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Program blocks of the .qir layout, built byte by byte for the tests,
// apart from the writer they check.

#include <QByteArray>

// One program block; hintLength < 0 means the hint's own length.
inline QByteArray block(const QByteArray &steps, const QByteArray &hint = "p", int hintLength = -1, char end = 0x0D)
{
    QByteArray record(32, '\0');
    record[0] = char(steps.size());
    record[3] = char(hintLength < 0 ? hint.size() : hintLength);
    record.replace(4, hint.size(), hint);
    record.truncate(32);
    return record + steps + end;
}
