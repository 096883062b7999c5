// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Work done off the window's thread, so that the window keeps painting and
// answering while it runs (a firmware search on a large file). The work
// polls a cancel flag; Finished comes on the thread that started it. On a
// desktop the work gets a thread of its own (BackgroundJobDesktop.cpp); a
// browser page has one thread and runs it there (BackgroundJobWasm.cpp).

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

class TBackgroundJob : public QObject {
    Q_OBJECT

public:
    using TWork = std::function<void(const std::atomic_bool &Cancel)>;

    explicit TBackgroundJob(TWork Work, QObject *Parent = nullptr);
    // A job still running is cancelled and waited for.
    ~TBackgroundJob() override;

    void Start();
    // Asks the work to stop; Finished follows once it has.
    void Cancel();
    bool Cancelled() const { return FCancel.load(); }

signals:
    void Finished();

private:
    TWork FWork;
    std::atomic_bool FCancel{false};
    std::unique_ptr<QThread> FThread;
};
