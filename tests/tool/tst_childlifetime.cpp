// SPDX-License-Identifier: GPL-2.0-or-later
// qirtool's tie to its drawing helper: the child is tied to end with the
// program before it runs any code of its own, however slowly the program
// gets to make the tie (a loaded machine). Otherwise a child that started
// in the gap would outlive a program killed in it.

#include "ChildLifetime.h"

#include <QProcess>
#include <QThread>
#include <QtTest>

class TstChildLifetime : public QObject {
    Q_OBJECT

private slots:
    void tiedBeforeItRuns()
    {
        QProcess child;
        TieChildToThisProgram(child);
        child.start(QStringLiteral(TIED_CHILD_PATH), {});
        QVERIFY(child.waitForStarted());
        QThread::msleep(500);
        ChildStarted(child);
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("tied"));
    }
};

QTEST_GUILESS_MAIN(TstChildLifetime)
#include "tst_childlifetime.moc"
