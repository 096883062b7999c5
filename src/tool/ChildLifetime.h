// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A child process that ends with this program, however this program ends:
// killed, qirtool must not leave its drawing helper writing the output a
// moment later. One body per system (ChildLifetimePosix.cpp,
// ChildLifetimeWin.cpp).

class QProcess;

// Before Process starts: the child it starts is to end with this program,
// and is to run no code of its own before it is tied so.
void TieChildToThisProgram(QProcess &Process);
// After Process has started its child: the tie is made, and the child let go.
void ChildStarted(QProcess &Process);
