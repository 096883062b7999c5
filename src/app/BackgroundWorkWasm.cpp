// SPDX-License-Identifier: GPL-2.0-or-later
// A browser page: one thread, so the work runs on it, after the event that
// asked for it.
#include "BackgroundWork.h"

#include <QTimer>

void RunInBackground(QObject *Context, std::function<void()> Work, std::function<void()> Done)
{
    QTimer::singleShot(0, Context, [Work = std::move(Work), Done = std::move(Done)] {
        Work();
        Done();
    });
}
