// SPDX-License-Identifier: GPL-2.0-or-later
// Playback from the main window by real keys and clicks: F5 opens the
// player on the current program and step, Space pauses, Right steps, Esc
// closes; the steps grid marks the running step, the programs grid keeps
// the played program current and another program chosen plays from its
// first step. Playing changes nothing in the document or its history.

#include "AppTest.h"
#include "ChannelView.h"
#include "GridModels.h"
#include "PlaybackController.h"
#include "ProgDocument.h"
#include "ProgPlayer.h"
#include "UfrmPlayer.h"

#include <QLabel>
#include <QMenu>

namespace {

struct TPlayEditor : TEditor {
    QTemporaryDir Dir;
    TPlaybackController *Playback = nullptr;

    TPlayEditor()
    {
        LoadSet(Dir.filePath(QStringLiteral("set.qir")),
                {{"Первая", {0x80, 0x40, 0x20, 0x10}}, {"Вторая", {0x88, 0x44}}, {"Третья", {0xFF}}});
        Playback = Form->findChild<TPlaybackController *>();
        // Beats come from the test, never from the clock.
        Playback->Player().SetAutoTick(false);
        Form->activateWindow();
        if (!QTest::qWaitForWindowActive(Form.get()))
            qWarning("main window not active");
    }
    TfrmPlayer *Window() const { return Playback->Window(); }
    TProgPlayer &Player() const { return Playback->Player(); }
    QString StepText() const { return Window()->findChild<QLabel *>(QStringLiteral("lblStep"))->text(); }
};

// The steps grid's row that carries the running mark, -1 for none.
int MarkedRow(const TPlayEditor &Ed)
{
    const int row = static_cast<TStepsModel *>(Ed.Steps()->model())->MarkRow();
    return row < 0 ? -1 : row + 1;
}

} // namespace

class TstFrmMainPlay : public QObject {
    Q_OBJECT

private slots:
    void byRealKeys();
    void gridsFollowThePlayer();
    void contextMenuItem();
    void nameBeingTypedStaysOpen();
};

void TstFrmMainPlay::byRealKeys()
{
    TPlayEditor ed;
    const int history = ed.Form->Document().UndoStack().count();
    TEditor::ClickCell(ed.Steps(), 2, 2); // program 1, step 2, channel 2
    QTest::keyClick(ed.Steps(), Qt::Key_F5);
    QVERIFY(ed.Window());
    QVERIFY(ed.Window()->isVisible());
    QVERIFY(!ed.Window()->isModal());
    QVERIFY(QTest::qWaitForWindowActive(ed.Window()));
    QCOMPARE(ed.Window()->windowTitle(), QStringLiteral("Воспроизведение - Первая"));
    QVERIFY(ed.Player().Playing());
    QCOMPARE(ed.StepText(), QStringLiteral("Шаг 2 из 4"));
    QCOMPARE(MarkedRow(ed), 2);

    // Under the offscreen platform the main window can still be the active
    // one here; the keys go to the player as the user's would once it is.
    ed.Window()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(ed.Window()));
    QTest::keyClick(ed.Window(), Qt::Key_Space);
    QVERIFY(!ed.Player().Playing());
    QTest::keyClick(ed.Window(), Qt::Key_Right);
    QCOMPARE(ed.StepText(), QStringLiteral("Шаг 3 из 4"));
    QCOMPARE(MarkedRow(ed), 3);
    QCOMPARE(ed.Window()->Channel(3)->Symbol(), QStringLiteral("=>"));

    QTest::keyClick(ed.Window(), Qt::Key_Escape);
    QVERIFY(!ed.Window()->isVisible());
    QVERIFY(!ed.Player().Playing());
    QCOMPARE(MarkedRow(ed), -1);

    // Nothing of it reached the document.
    QVERIFY(!ed.Form->Modified());
    QCOMPARE(ed.Form->Document().UndoStack().count(), history);
    QCOMPARE(ed.Panel(0), QString());
}

void TstFrmMainPlay::gridsFollowThePlayer()
{
    TPlayEditor ed;
    QTest::keyClick(ed.Steps(), Qt::Key_F5);
    QVERIFY(ed.Window()->isVisible());
    QCOMPARE(ed.Player().Step(), 0);
    // The whole set: at the end of the first program the second becomes current.
    ed.Player().SetAllProgs(true);
    for (int k = 0; k < 4; ++k)
        ed.Player().Tick();
    QCOMPARE(ed.Player().Prog(), 1);
    QCOMPARE(ed.Progs()->Row(), 2);
    QCOMPARE(ed.Steps()->RowCount(), 3); // the steps grid shows the second program
    QCOMPARE(MarkedRow(ed), 1);
    ed.Player().Tick();
    QCOMPARE(MarkedRow(ed), 2);

    // Another program chosen in the grid plays from its first step.
    ed.Player().SetAllProgs(false);
    TEditor::ClickCell(ed.Progs(), 1, 3);
    QTRY_COMPARE(ed.Player().Prog(), 2);
    QCOMPARE(ed.Player().Step(), 0);
    QVERIFY(ed.Player().Playing());
    QCOMPARE(MarkedRow(ed), 1);
    QCOMPARE(ed.Window()->windowTitle(), QStringLiteral("Воспроизведение - Третья"));
    // Looking at another program's steps shows no mark there.
    QVERIFY(!ed.Form->Modified());
}

void TstFrmMainPlay::contextMenuItem()
{
    TPlayEditor ed;
    auto *menu = ed.Form->findChild<QMenu *>(QStringLiteral("pmSteps"));
    QAction *play = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("Воспроизвести"))
            play = a;
    QVERIFY(play);
    QCOMPARE(play->shortcut(), QKeySequence(Qt::Key_F5));
    TEditor::ClickCell(ed.Steps(), 1, 2);
    play->trigger();
    QVERIFY(ed.Window()->isVisible());
    QCOMPARE(ed.Player().Step(), 1);
}

// Playing the whole set moves on to the next program while a name is being
// typed: the editor stays open with every key, and the programs grid
// follows the player again once it has closed.
void TstFrmMainPlay::nameBeingTypedStaysOpen()
{
    TPlayEditor ed;
    QTest::keyClick(ed.Steps(), Qt::Key_F5);
    QVERIFY(ed.Window()->isVisible());
    ed.Player().SetAllProgs(true);
    ed.Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ed.Form.get()));
    QLineEdit *editor = ed.OpenNameEditor();
    QVERIFY(editor);
    TypeText(editor, QStringLiteral("Огн"));
    for (int k = 0; k < 4; ++k)
        ed.Player().Tick(); // into the second program
    QCOMPARE(ed.Player().Prog(), 1);
    QVERIFY(ed.Progs()->EditorMode());
    QCOMPARE(ed.Progs()->Editor(), editor);
    QCOMPARE(ed.Progs()->Row(), 1);
    TypeText(editor, QStringLiteral("и"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!ed.Progs()->EditorMode());
    QCOMPARE(ed.Names(), QStringList({"Огни", "Вторая", "Третья"}));
    QCOMPARE(ed.Form->Document().UndoStack().count(), 1); // one rename
    // The next program entered is made current again.
    for (int k = 0; k < 2; ++k)
        ed.Player().Tick();
    QCOMPARE(ed.Player().Prog(), 2);
    QCOMPARE(ed.Progs()->Row(), 3);
    QCOMPARE(MarkedRow(ed), 1);
}

QIR_APP_TEST_MAIN(TstFrmMainPlay)
#include "tst_frmmain_play.moc"
