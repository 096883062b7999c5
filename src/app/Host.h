// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where the editor runs: a program of a desktop system (HostDesktop.cpp) or
// a page in a browser (HostWasm.cpp). The page has one thread, no process of
// its own to end and no faces or translations installed; it is left by
// closing or reloading it, which asks first while the document has unsaved
// changes.

class QApplication;
class TfrmMain;

// Before the application object: how the host's event loop waits (the
// page's dialogs, see HostWasm.cpp).
void PrepareHostEventLoop();
// Once, right after the application object: what the host gives the
// editor before its first window (the page: its faces, and the input that
// comes while a dialog waits).
void PrepareHost(QApplication &App);

// Shows the main window as the host shows a program's window: a window of
// its own on a desktop, the whole page in a browser.
void ShowOnHost(TfrmMain &Form);

// Commands that need more of the system than every host gives.
enum class THostCommand {
    Exit, // ending the program: a page is closed by the browser
};
// Whether this host has Command; a command it lacks is left out of the
// window (its button and keys), never shown broken.
bool HostHas(THostCommand Command);
