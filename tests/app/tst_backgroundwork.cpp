// SPDX-License-Identifier: GPL-2.0-or-later
// Long work away from the window's thread: it runs on another thread, and
// what follows it runs on the window's thread, after it, and only while
// the object that asked for it lives.

#include "BackgroundWork.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

class TstBackgroundWork : public QObject {
    Q_OBJECT
private slots:
    void workOffTheWindowThreadDoneOnIt()
    {
        QObject context;
        QThread *workThread = nullptr;
        QThread *doneThread = nullptr;
        int result = 0;
        bool done = false;
        RunInBackground(
            &context,
            [&] {
                workThread = QThread::currentThread();
                result = 42;
            },
            [&] {
                doneThread = QThread::currentThread();
                done = result == 42;
            });
        QTRY_VERIFY(done);
        QVERIFY(workThread != QThread::currentThread());
        QCOMPARE(doneThread, QThread::currentThread());
    }

    // The window closed while the work ran: the work ends, nothing follows.
    void contextGoneFirst()
    {
        auto context = std::make_unique<QObject>();
        std::atomic<bool> release{false}, finished{false};
        bool doneCalled = false;
        RunInBackground(
            context.get(),
            [&] {
                while (!release)
                    QThread::msleep(1);
                finished = true;
            },
            [&] { doneCalled = true; });
        context.reset();
        release = true;
        QTRY_VERIFY(finished.load());
        // The finished signal and the thread's own deletion are handled.
        QTest::qWait(50);
        QVERIFY(!doneCalled);
    }
};

QTEST_GUILESS_MAIN(TstBackgroundWork)
#include "tst_backgroundwork.moc"
