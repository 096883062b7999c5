// SPDX-License-Identifier: GPL-2.0-or-later
// The main window and the playback window on the screen the test runs on
// (ctest runs it on several: small, large, and large at a scale of 2): the
// window keeps its drawn size where that fits and the screen's available
// area where it does not; the playback window is a tool window of the main
// window, first placed beside the steps grid.

#include "AppTest.h"
#include "PlaybackController.h"
#include "ProgPlayer.h"
#include "UfrmPlayer.h"

#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

namespace {

// The window's frame as the user sees it, within the area.
bool Within(const QRect &Area, QWidget *Window)
{
    const QRect f = Window->frameGeometry();
    qInfo("%s: %d,%d %dx%d in %d,%d %dx%d", qPrintable(Window->objectName()), f.x(), f.y(), f.width(), f.height(),
          Area.x(), Area.y(), Area.width(), Area.height());
    return Area.contains(Window->frameGeometry()) && Area.contains(Window->geometry());
}

} // namespace

class TstFrmMainScreen : public QObject {
    Q_OBJECT

private slots:
    void windowFitsTheScreen()
    {
        TEditor ed;
        const QRect area = ed.Form->screen()->availableGeometry();
        qInfo("screen %dx%d, scale %g", area.width(), area.height(), ed.Form->devicePixelRatioF());
        const QSize drawn(854, 452);
        // The drawn size with the frame it was drawn with.
        const bool fits = drawn.width() + 16 <= area.width() && drawn.height() + 38 <= area.height();
        if (fits) {
            QCOMPARE(ed.Form->size(), drawn);
            QCOMPARE(ed.Form->minimumSize(), QSize(734, 452));
            // Centred.
            QVERIFY(qAbs(ed.Form->frameGeometry().center().x() - area.center().x()) <= 8);
        } else {
            QVERIFY(ed.Form->width() <= drawn.width() && ed.Form->height() <= drawn.height());
            QVERIFY(ed.Form->minimumWidth() <= ed.Form->width() && ed.Form->minimumHeight() <= ed.Form->height());
        }
        QVERIFY2(Within(area, ed.Form.get()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(ed.Form->x())
                                                              .arg(ed.Form->y())
                                                              .arg(ed.Form->width())
                                                              .arg(ed.Form->height())));
        // The grids and the speed buttons are all there.
        for (const char *name : {"dgProgs", "dgSteps", "btnDelProg", "btnStepMoveDown", "memSrc"}) {
            auto *w = ed.Child<QWidget>(name);
            QVERIFY2(w && ed.Form->rect().contains(QRect(w->mapTo(ed.Form.get(), QPoint()), w->size())), name);
        }
    }

    void playerIsAToolWindowBesideTheSteps()
    {
        QTemporaryDir dir;
        TEditor ed;
        ed.LoadSet(dir.filePath(QStringLiteral("set.qir")), NumberedProgs({4, 2}));
        auto *playback = ed.Form->findChild<TPlaybackController *>();
        playback->Player().SetAutoTick(false);
        ed.Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ed.Form.get()));
        QTest::keyClick(ed.Steps(), Qt::Key_F5);
        TfrmPlayer *player = playback->Window();
        QVERIFY(player && player->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(player));
        // A tool window of the main window: the desktop keeps it above that
        // window and minimises it with it.
        QCOMPARE(player->windowType(), Qt::Tool);
        QCOMPARE(player->parentWidget(), static_cast<QWidget *>(ed.Form.get()));
        QVERIFY(player->windowHandle());
        QCOMPARE(player->windowHandle()->transientParent(), ed.Form->windowHandle());

        const QRect area = ed.Form->screen()->availableGeometry();
        QVERIFY(Within(area, player));
        // Beside the steps grid, where the running step is marked, where
        // the screen has room on either side of it.
        const QRect steps(ed.Steps()->mapToGlobal(QPoint()), ed.Steps()->size());
        const int needed = player->frameGeometry().width() + 8;
        if (steps.right() + needed < area.right() || steps.left() - needed >= area.left())
            QVERIFY(!player->frameGeometry().intersects(steps));
        // A click on the main window leaves it open.
        TEditor::ClickCell(ed.Steps(), 1, 1);
        QVERIFY(player->isVisible());
    }

    // Where the window goes, by the room around the grid.
    void placeBeside_data()
    {
        QTest::addColumn<QRect>("beside");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("room on the right") << QRect(100, 50, 200, 300) << QRect(0, 0, 1600, 1000) << QPoint(308, 50);
        QTest::newRow("room on the left only") << QRect(1000, 50, 200, 300) << QRect(0, 0, 1600, 1000)
                                               << QPoint(512, 50);
        QTest::newRow("room on neither side") << QRect(300, 50, 200, 300) << QRect(0, 0, 800, 800) << QPoint(320, 50);
        QTest::newRow("low on the screen") << QRect(100, 900, 200, 90) << QRect(0, 0, 1600, 1000) << QPoint(308, 700);
        QTest::newRow("area off the origin") << QRect(1700, 20, 200, 300) << QRect(1600, 30, 1280, 994)
                                             << QPoint(1908, 30);
        QTest::newRow("smaller than the window") << QRect(10, 10, 100, 100) << QRect(0, 0, 400, 200) << QPoint(0, 0);
    }
    void placeBeside()
    {
        QFETCH(QRect, beside);
        QFETCH(QRect, area);
        QFETCH(QPoint, place);
        QCOMPARE(PlaceBeside(QSize(480, 300), beside, area), QRect(place, QSize(480, 300)));
    }
};

QIR_APP_TEST_MAIN(TstFrmMainScreen)
#include "tst_frmmain_screen.moc"
