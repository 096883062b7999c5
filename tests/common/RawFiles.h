// SPDX-License-Identifier: GPL-2.0-or-later
// Files named by their bytes, read with the system's own calls: names that
// are not UTF-8, and FIFOs, whose reader's open waits for a writer.
#pragma once

#include <QByteArray>

#include <fcntl.h>
#include <unistd.h>

// All the file (or all a FIFO's reader gets); "<cannot open>" when it
// cannot be opened.
inline QByteArray RawFileBytes(const QByteArray &Path)
{
    QByteArray out;
    const int fd = open(Path.constData(), O_RDONLY);
    if (fd < 0)
        return "<cannot open>";
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    close(fd);
    return out;
}
