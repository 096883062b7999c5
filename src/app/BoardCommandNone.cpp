// SPDX-License-Identifier: GPL-2.0-or-later
// Where there are no serial ports there is no board to read: no command.

#include "BoardCommand.h"

void AddBoardCommand(QWidget &, QToolBar &, QAction *, TDocController &) {}
