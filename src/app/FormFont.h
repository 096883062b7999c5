#pragma once

#include <QFont>
#include <QString>

// The face a window's layout was drawn with; where the system lacks it, Arial
// (on Linux its metric twin), so that texts keep their drawn widths.
QFont FormFont(const QString &Face, int Points);
