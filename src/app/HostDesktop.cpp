// SPDX-License-Identifier: GPL-2.0-or-later
// A desktop system: the editor is a program with a window of its own.
#include "Host.h"

#include "UfrmMain.h"

void PrepareHostEventLoop() {}

void PrepareHost(QApplication &) {}

void ShowOnHost(TfrmMain &Form) { Form.show(); }

bool HostHas(THostCommand) { return true; }
