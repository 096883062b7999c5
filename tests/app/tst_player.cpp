// SPDX-License-Identifier: GPL-2.0-or-later
// The playback window over a real player and document, by real keys and
// clicks: what it shows of the step (name, "Шаг N из M", the four channels
// in the grids' colours, the arrows' slide), its commands and their keys,
// the settings of the run, edits shown at once, and Esc.

#include "Application.h"
#include "ChannelView.h"
#include "ProgDocument.h"
#include "ProgPlayer.h"
#include "Strings.h"
#include "TestSets.h"
#include "UfrmPlayer.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {

// A document opened from a file, a player beaten by hand, and its window shown.
struct TPlayerWindow {
    TProgDocument Doc;
    TProgPlayer Player{Doc};
    TfrmPlayer Form{Player, nullptr};

    explicit TPlayerWindow(const std::vector<TProgDef> &Progs)
    {
        QTemporaryDir dir;
        if (!Doc.Load(WriteSet(dir.filePath(QStringLiteral("set.qir")), Progs), [](const QString &m) {
                qFatal("%s", qPrintable(m));
            }))
            qFatal("not loaded");
        Player.SetAutoTick(false);
        Form.show();
        Form.activateWindow();
        if (!QTest::qWaitForWindowActive(&Form))
            qWarning("player window not active");
    }
    template <class T> T *Child(const char *Name) const { return Form.findChild<T *>(QLatin1String(Name)); }
    QString Text(const char *Label) const { return Child<QLabel>(Label)->text(); }
    QStringList Symbols() const
    {
        QStringList out;
        for (int c = 1; c <= ChannelCount; ++c)
            out << Form.Channel(c)->Symbol();
        return out;
    }
    void Key(Qt::Key K) { QTest::keyClick(&Form, K); }
};

// How many pixels of a channel's face have exactly this colour.
int PixelsOf(TChannelView *View, const QColor &Color)
{
    const QImage image = View->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += QColor(image.pixel(x, y)) == Color;
    return n;
}

} // namespace

class TstPlayer : public QObject {
    Q_OBJECT

private slots:
    void showsTheStep();
    void channelsInTheGridsColours();
    void keysAndButtons();
    void settingsOfTheRun();
    void editsShowAtOnce();
    void escClosesAndStops();
};

void TstPlayer::showsTheStep()
{
    TPlayerWindow w({{"Бегущий огонь", {0x00, 0x80, 0xC4, 0x0F}}, {"Вторая", {0xFF}}});
    w.Player.Start(0, 1);
    QCOMPARE(w.Form.windowTitle(), QStringLiteral("Воспроизведение - Бегущий огонь"));
    QCOMPARE(w.Text("lblProgName"), QStringLiteral("Бегущий огонь"));
    QCOMPARE(w.Text("lblStep"), QStringLiteral("Шаг 2 из 4"));
    QCOMPARE(w.Symbols(), (QStringList{"=>", "==", "==", "=="}));
    QVERIFY(w.Form.Channel(1)->Sliding()); // an arrow moves in
    QVERIFY(!w.Form.Channel(2)->Sliding());

    w.Player.Tick();
    QCOMPARE(w.Text("lblStep"), QStringLiteral("Шаг 3 из 4"));
    QCOMPARE(w.Symbols(), (QStringList{"=>", "<=", "==", "=="})); // 0xC4
    w.Player.Tick();
    // The direction bits alone move nothing.
    QCOMPARE(w.Symbols(), (QStringList{"==", "==", "==", "=="}));
    QCOMPARE(w.Text("lblStep"), QStringLiteral("Шаг 4 из 4"));
    for (int c = 1; c <= ChannelCount; ++c)
        QVERIFY(!w.Form.Channel(c)->Sliding());

    // The whole set: the window shows the next program as it comes.
    w.Form.findChild<QCheckBox *>(QStringLiteral("chkAllProgs"))->click();
    w.Player.Tick();
    QCOMPARE(w.Form.windowTitle(), QStringLiteral("Воспроизведение - Вторая"));
    QCOMPARE(w.Text("lblStep"), QStringLiteral("Шаг 1 из 1"));
    QCOMPARE(w.Symbols(), (QStringList{"<=", "<=", "<=", "<="}));

    // A name that looks like Qt's modified mark is shown as it is.
    w.Doc.RenameProg(1, "[*] x", 1);
    QCOMPARE(w.Form.windowHandle()->title(), QStringLiteral("Воспроизведение - [*] x"));
}

void TstPlayer::channelsInTheGridsColours()
{
    TPlayerWindow w({{"p", {0xA8}}}); // 1010 1000: channels 1 and 3 on, channel 1 backward
    w.Player.Start(0, 0);
    QCOMPARE(w.Symbols(), (QStringList{"<=", "==", "=>", "=="}));
    const QColor red(255, 0, 0), blue(0, 0, 255), grey(223, 223, 223);
    struct TCase {
        int Channel;
        QColor Shown, NotShown1, NotShown2;
    };
    for (const TCase &c : {TCase{1, blue, red, grey}, TCase{2, grey, red, blue}, TCase{3, red, blue, grey}}) {
        TChannelView *view = w.Form.Channel(c.Channel);
        QVERIFY2(PixelsOf(view, c.Shown) > 20, qPrintable(QString::number(c.Channel)));
        QCOMPARE(PixelsOf(view, c.NotShown1), 0);
        QCOMPARE(PixelsOf(view, c.NotShown2), 0);
    }
    QCOMPARE(ChannelColor(TChannelState::Off), grey);
    QCOMPARE(ChannelColor(TChannelState::Forward), red);
    QCOMPARE(ChannelColor(TChannelState::Backward), blue);
}

void TstPlayer::keysAndButtons()
{
    TPlayerWindow w({{"p", {0x80, 0x40, 0x20, 0x10}}});
    auto *play = w.Child<QPushButton>("btnPlay");
    auto *prev = w.Child<QPushButton>("btnPrev");
    auto *next = w.Child<QPushButton>("btnNext");
    w.Player.Start(0, 1);
    QCOMPARE(play->text(), Str::PlayerPause);
    QVERIFY(!next->isEnabled());

    // Right while playing does nothing; Space pauses.
    w.Key(Qt::Key_Right);
    QCOMPARE(w.Player.Step(), 1);
    w.Key(Qt::Key_Space);
    QVERIFY(!w.Player.Playing());
    QCOMPARE(play->text(), Str::PlayerPlay);
    QVERIFY(next->isEnabled() && prev->isEnabled());
    // Paused, the arrows step by hand.
    w.Key(Qt::Key_Right);
    w.Key(Qt::Key_Right);
    QCOMPARE(w.Player.Step(), 3);
    QCOMPARE(w.Text("lblStep"), QStringLiteral("Шаг 4 из 4"));
    w.Key(Qt::Key_Right); // round to the first
    QCOMPARE(w.Player.Step(), 0);
    w.Key(Qt::Key_Left);
    QCOMPARE(w.Player.Step(), 3);
    QTest::mouseClick(prev, Qt::LeftButton);
    QCOMPARE(w.Player.Step(), 2);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(w.Player.Step(), 3);

    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(w.Player.Playing());
    QCOMPARE(w.Player.Step(), 3);
    // Stop: paused on the first step.
    QTest::mouseClick(w.Child<QPushButton>("btnStop"), Qt::LeftButton);
    QVERIFY(!w.Player.Playing());
    QCOMPARE(w.Player.Step(), 0);
    QCOMPARE(w.Text("lblStep"), QStringLiteral("Шаг 1 из 4"));

    // The buttons take no focus, so Space stays the window's.
    for (const char *name : {"btnPlay", "btnStop", "btnPrev", "btnNext", "chkLoop", "chkAllProgs"})
        QCOMPARE(w.Child<QWidget>(name)->focusPolicy(), Qt::NoFocus);
    QCOMPARE(play->toolTip(), Str::PlayerPlayTip);
    QCOMPARE(w.Child<QPushButton>("btnStop")->text(), Str::PlayerStop);
    QCOMPARE(prev->text(), Str::PlayerPrev);
    QCOMPARE(next->text(), Str::PlayerNext);
}

void TstPlayer::settingsOfTheRun()
{
    TPlayerWindow w({{"p", {0x80, 0x00}}});
    auto *tempo = w.Child<QSpinBox>("spnTempo");
    auto *loop = w.Child<QCheckBox>("chkLoop");
    auto *all = w.Child<QCheckBox>("chkAllProgs");
    QCOMPARE(tempo->minimum(), 50);
    QCOMPARE(tempo->maximum(), 5000);
    QCOMPARE(tempo->value(), 500);
    QCOMPARE(tempo->suffix(), Str::PlayerTempoSuffix);
    QCOMPARE(w.Text("lblTempo"), Str::PlayerTempo);
    QVERIFY(loop->isChecked());
    QCOMPARE(loop->text(), Str::PlayerLoop);
    QVERIFY(!all->isChecked());
    QCOMPARE(all->text(), Str::PlayerAllProgs);

    // The tempo by its keys: one step of the box is 50 ms.
    tempo->setFocus();
    QTest::keyClick(tempo, Qt::Key_Up);
    QCOMPARE(w.Player.Interval(), 550);
    tempo->setValue(5000);
    QCOMPARE(w.Player.Interval(), 5000);

    // Without loop the run ends on its last step, and the window says so.
    QTest::mouseClick(loop, Qt::LeftButton);
    QVERIFY(!w.Player.Loop());
    QTest::mouseClick(all, Qt::LeftButton);
    QVERIFY(w.Player.AllProgs());
    QTest::mouseClick(all, Qt::LeftButton);
    w.Player.Start(0, 0);
    w.Player.Tick();
    w.Player.Tick();
    QVERIFY(!w.Player.Playing());
    QCOMPARE(w.Text("lblReason"), Str::PlayerEndProg);
    QCOMPARE(w.Child<QPushButton>("btnPlay")->text(), Str::PlayerPlay);
    // Playing again starts from the first step; the reason goes.
    w.Key(Qt::Key_Space);
    QCOMPARE(w.Player.Step(), 0);
    QCOMPARE(w.Text("lblReason"), QString());
}

void TstPlayer::editsShowAtOnce()
{
    TPlayerWindow w({{"p", {0x00, 0x00}}, {"q", {0x00}}});
    w.Player.Start(0, 1);
    QCOMPARE(w.Symbols(), (QStringList{"==", "==", "==", "=="}));
    w.Doc.CycleChannel(0, 1, 4);
    QCOMPARE(w.Symbols(), (QStringList{"==", "==", "==", "=>"}));
    QVERIFY(!w.Form.Channel(4)->Sliding()); // an edit shows, the step does not move
    QVERIFY(PixelsOf(w.Form.Channel(4), QColor(255, 0, 0)) > 20);
    w.Doc.CycleChannel(0, 0, 1); // another step: nothing to show
    QCOMPARE(w.Symbols(), (QStringList{"==", "==", "==", "=>"}));

    // The program deleted: the window says why and shows where the player stands.
    w.Doc.RemoveProgs(0, 1);
    QCOMPARE(w.Text("lblReason"), Str::PlayerProgDeleted);
    QCOMPARE(w.Text("lblProgName"), QStringLiteral("q"));
    QCOMPARE(w.Text("lblStep"), QStringLiteral("Шаг 1 из 1"));
    QVERIFY(!w.Player.Playing());

    // A program with no steps (from a file) shows no step.
    TPlayerWindow empty(std::vector<TProgDef>{TProgDef("e")});
    empty.Player.Start(0, 0);
    QCOMPARE(empty.Text("lblStep"), Str::PlayerNoStep);
    QCOMPARE(empty.Text("lblReason"), Str::PlayerNoSteps);
    QCOMPARE(empty.Symbols(), (QStringList{"==", "==", "==", "=="}));
}

void TstPlayer::escClosesAndStops()
{
    TPlayerWindow w({{"p", {0x80, 0x00}}});
    w.Player.SetAutoTick(true);
    w.Player.Start(0, 0);
    QVERIFY(w.Player.Timer().isActive());
    QSignalSpy finished(&w.Form, &QDialog::finished);
    w.Key(Qt::Key_Escape);
    QVERIFY(!w.Form.isVisible());
    QVERIFY(!w.Player.Playing());
    QVERIFY(!w.Player.Timer().isActive());
    QCOMPARE(finished.count(), 1);
    QVERIFY(!w.Form.isModal());
}

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TstPlayer test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_player.moc"
