// SPDX-License-Identifier: GPL-2.0-or-later
#include "BackgroundJob.h"

#include <QThread>

// Runs the work on a thread of its own, with one atomic flag as the request to stop, and passes
// the thread's end on as Finished.
TBackgroundJob::TBackgroundJob(TWork Work, QObject *Parent) : QObject(Parent), FWork(std::move(Work)) {}

TBackgroundJob::~TBackgroundJob()
{
    if (FThread) {
        FCancel = true;
        // The thread uses FWork and FCancel through this, so neither may go before it has ended.
        FThread->wait();
    }
}

void TBackgroundJob::Start()
{
    FThread.reset(QThread::create([this] { FWork(FCancel); }));
    // Queued to this object's thread: the window's.
    connect(FThread.get(), &QThread::finished, this, &TBackgroundJob::Finished, Qt::QueuedConnection);
    FThread->start();
}

void TBackgroundJob::Cancel()
{
    FCancel = true;
}
