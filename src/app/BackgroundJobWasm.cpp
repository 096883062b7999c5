// SPDX-License-Identifier: GPL-2.0-or-later
// A browser page has one thread: the work runs on it once the event that
// started it is handled, while the wait's loop is set aside, and cannot be
// cancelled half-way (no input comes between).
#include "BackgroundJob.h"

#include <QThread>
#include <QTimer>

TBackgroundJob::TBackgroundJob(TWork Work, QObject *Parent) : QObject(Parent), FWork(std::move(Work)) {}

TBackgroundJob::~TBackgroundJob() = default;

void TBackgroundJob::Start()
{
    QTimer::singleShot(0, this, [this] {
        FWork(FCancel);
        emit Finished();
    });
}

void TBackgroundJob::Cancel()
{
    FCancel = true;
}
