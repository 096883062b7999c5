// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Work too long for the window's thread (a search through a large
// firmware): on a desktop system it runs on a thread of its own
// (BackgroundWorkDesktop.cpp); a browser page has only the window's thread
// and runs it there, once the current event is handled
// (BackgroundWorkWasm.cpp). Either way Done then runs on the window's
// thread, and only while Context lives.

#include <functional>

class QObject;

// Work must not touch the window or anything Context owns: on a desktop it
// runs while the window goes on. Whatever it finds it leaves where Done,
// its lambda's captures, can take it.
void RunInBackground(QObject *Context, std::function<void()> Work, std::function<void()> Done);
