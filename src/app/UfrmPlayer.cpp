// SPDX-License-Identifier: GPL-2.0-or-later
#include "UfrmPlayer.h"

#include "Ansi.h"
#include "Application.h"
#include "ChannelView.h"
#include "DialogFrame.h"
#include "Format.h"
#include "ProgPlayer.h"
#include "Progs.h"
#include "Strings.h"
#include "ui_UfrmPlayer.h"

#include <QAction>

#include <algorithm>
#include <functional>

// Shows the state of a TProgPlayer in a tool window and hands the user's commands back to it. Keys
// and buttons go to the player through RunCommand, the tempo and check boxes set it directly, and
// the player's signals come back to ShowStep, ShowPlaying and ShowReason, which redraw from it.
// The boxes take the player's values before they are connected, so opening the window writes
// nothing back. The three Show methods then run once by hand, since the signals report only later
// changes.
TfrmPlayer::TfrmPlayer(TProgPlayer &Player, QWidget *Owner)
    : QDialog(Owner), ui(std::make_unique<Ui::TfrmPlayer>()), FPlayer(Player)
{
    ui->setupUi(this);
    // A tool window of the main window: above it, minimised with it.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);
    resize(480, 300);
    // The window itself takes the keys: the buttons and boxes take no focus.
    setFocusPolicy(Qt::StrongFocus);
    FChannels = {ui->chvChannel1, ui->chvChannel2, ui->chvChannel3, ui->chvChannel4};
    QFont big = ui->lblProgName->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    ui->lblProgName->setFont(big);
    LoadTexts();

    // The range comes before the value: a spin box starts with 0..99 and would cut an interval of
    // 500 down to 99.
    ui->spnTempo->setRange(TProgPlayer::MinInterval, TProgPlayer::MaxInterval);
    ui->spnTempo->setSingleStep(50);
    ui->spnTempo->setValue(FPlayer.Interval());
    ui->chkLoop->setChecked(FPlayer.Loop());
    ui->chkAllProgs->setChecked(FPlayer.AllProgs());

    // Commands, by their buttons and their keys.
    auto command = [this](QKeySequence Key, std::function<void()> Handler) {
        auto *a = new QAction(this);
        a->setShortcut(Key);
        a->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only while a widget holds its action, so the window takes it though no
        // menu shows it.
        addAction(a);
        connect(a, &QAction::triggered, this, [Handler = std::move(Handler)] { RunCommand(Handler); });
        return a;
    };
    actPlayPause = command(Qt::Key_Space, [this] { FPlayer.TogglePlay(); });
    actPrev = command(Qt::Key_Left, [this] { FPlayer.Previous(); });
    actNext = command(Qt::Key_Right, [this] { FPlayer.Next(); });
    // The buttons trigger the actions, not the player, so that key and button share one path
    // through RunCommand.
    connect(ui->btnPlay, &QPushButton::clicked, actPlayPause, &QAction::trigger);
    connect(ui->btnPrev, &QPushButton::clicked, actPrev, &QAction::trigger);
    connect(ui->btnNext, &QPushButton::clicked, actNext, &QAction::trigger);
    connect(ui->btnStop, &QPushButton::clicked, this, [this] { RunCommand([&] { FPlayer.Stop(); }); });
    connect(ui->spnTempo, &QSpinBox::valueChanged, this, [this](int Value) { FPlayer.SetInterval(Value); });
    connect(ui->chkLoop, &QCheckBox::toggled, this, [this](bool Value) { FPlayer.SetLoop(Value); });
    connect(ui->chkAllProgs, &QCheckBox::toggled, this, [this](bool Value) { FPlayer.SetAllProgs(Value); });

    // Only a change of position slides the arrows; edited content is redrawn in place.
    connect(&FPlayer, &TProgPlayer::PositionChanged, this, [this] { ShowStep(true); });
    connect(&FPlayer, &TProgPlayer::ContentChanged, this, [this] { ShowStep(false); });
    connect(&FPlayer, &TProgPlayer::PlayingChanged, this, &TfrmPlayer::ShowPlaying);
    connect(&FPlayer, &TProgPlayer::Stopped, this, &TfrmPlayer::ShowReason);
    ShowStep(false);
    // ShowPlaying clears the reason while the player runs, so the reason is shown after it.
    ShowPlaying(FPlayer.Playing());
    ShowReason(FPlayer.Reason());
}

TfrmPlayer::~TfrmPlayer() = default;

// Channels count from 1, the array from 0: channel 4 is index 3, and 0 or 5 makes at() throw.
TChannelView *TfrmPlayer::Channel(int Channel) const { return FChannels.at(size_t(Channel - 1)); }

void TfrmPlayer::LoadTexts()
{
    const std::array labels{ui->lblChannel1, ui->lblChannel2, ui->lblChannel3, ui->lblChannel4};
    for (int c = 1; c <= ChannelCount; ++c)
        labels[size_t(c - 1)]->setText(Format(Str::PlayerChannel, {qint64(c)}));
    ui->btnStop->setText(Str::PlayerStop);
    ui->btnStop->setToolTip(Str::PlayerStopTip);
    ui->btnPrev->setText(Str::PlayerPrev);
    ui->btnPrev->setToolTip(Str::PlayerPrevTip);
    ui->btnNext->setText(Str::PlayerNext);
    ui->btnNext->setToolTip(Str::PlayerNextTip);
    ui->btnPlay->setToolTip(Str::PlayerPlayTip);
    ui->lblTempo->setText(Str::PlayerTempo);
    ui->spnTempo->setSuffix(Str::PlayerTempoSuffix);
    ui->chkLoop->setText(Str::PlayerLoop);
    ui->chkAllProgs->setText(Str::PlayerAllProgs);
}

void TfrmPlayer::ShowStep(bool Slide)
{
    const QString name = FromAnsi(FPlayer.ProgHint());
    setWindowTitle(LiteralTitle(Format(Str::PlayerCaption, {name})));
    ui->lblProgName->setText(name);
    ui->lblStep->setText(FPlayer.Step() < 0
                             ? Str::PlayerNoStep
                             : Format(Str::PlayerStep, {qint64(FPlayer.Step() + 1), qint64(FPlayer.StepCount())}));
    const uint8_t value = FPlayer.StepByte();
    // The slide takes at most two thirds of the interval, so the arrows rest before the next step:
    // 120 gives 80, while 300 would give 200 and is capped at 150.
    const int slide = Slide && FPlayer.Step() >= 0 ? std::min(SlideMs, FPlayer.Interval() * 2 / 3) : 0;
    for (int c = 1; c <= ChannelCount; ++c)
        Channel(c)->SetState(FPlayer.Step() < 0 ? TChannelState::Off : ChannelState(value, c), slide);
}

void TfrmPlayer::ShowPlaying(bool Playing)
{
    ui->btnPlay->setText(Playing ? Str::PlayerPause : Str::PlayerPlay);
    // Stepping by hand is for a paused run.
    for (QAction *a : {actPrev, actNext})
        a->setEnabled(!Playing);
    // The buttons are tied to the actions by clicks alone and don't follow their enabled state.
    ui->btnPrev->setEnabled(!Playing);
    ui->btnNext->setEnabled(!Playing);
    // A new run drops the old reason; a stop leaves the line alone, whichever signal comes first.
    if (Playing)
        ShowReason({});
}

void TfrmPlayer::ShowReason(const QString &Reason) { ui->lblReason->setText(Reason); }

void TfrmPlayer::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    setFocus();
}

void TfrmPlayer::done(int Result)
{
    // Esc and the close box both end in done(), so pausing here covers each of them.
    FPlayer.Pause();
    QDialog::done(Result);
}
