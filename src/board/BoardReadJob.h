// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The read on a thread of its own, so that a window goes on while the
// board is read: what the read tells comes back as signals, which reach
// the window's thread queued; finished() ends it. Cancel stops it within
// a second; destroying the job cancels it and waits for its end.

#include "BoardRead.h"

#include <QThread>

class TBoardReadJob : public QThread {
    Q_OBJECT

public:
    explicit TBoardReadJob(const TBoardRequest &Request, QObject *Parent = nullptr);
    ~TBoardReadJob() override;

    void Cancel() { FWatch.Cancel(); }

    // Once finished: the flash read, or why not (empty when cancelled).
    const QByteArray &Flash() const { return FFlash; }
    const QString &Error() const { return FError; }
    bool Cancelled() const { return FCancelled; }

signals:
    void Connected();
    void Progress(qint64 Done, qint64 Total);

protected:
    void run() override;

private:
    class TWatch : public TBoardWatch {
    public:
        explicit TWatch(TBoardReadJob &Job) : FJob(Job) {}
        void Connected() override { emit FJob.Connected(); }
        void Progress(qint64 Done, qint64 Total) override { emit FJob.Progress(Done, Total); }

    private:
        TBoardReadJob &FJob;
    };

    TBoardRequest FRequest;
    TWatch FWatch{*this};
    QByteArray FFlash;
    QString FError;
    bool FCancelled = false;
};
