// SPDX-License-Identifier: GPL-2.0-or-later
// A desktop system: the work gets a thread of its own.
#include "BackgroundWork.h"

#include <QThread>

void RunInBackground(QObject *Context, std::function<void()> Work, std::function<void()> Done)
{
    QThread *thread = QThread::create(std::move(Work));
    // The thread goes once it has finished, also when Context went first.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, Context, std::move(Done));
    thread->start();
}
