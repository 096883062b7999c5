// SPDX-License-Identifier: GPL-2.0-or-later
#include "UfrmReadBoard.h"

#include "Application.h"
#include "BoardCommand.h"
#include "BoardRecover.h"
#include "DocController.h"
#include "MainActions.h"

#include "BoardReadJob.h"
#include "DialogFrame.h"
#include "Dialogs.h"
#include "SerialLink.h"
#include "ui_UfrmReadBoard.h"

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QToolBar>

namespace {

// Remembered for the run only: the editor keeps no settings file.
QString LastKind = QStringLiteral("uno");
// Holds the box's whole text, description included; PortOf cuts it when a read starts. Empty until
// a first dialog has closed.
QString LastPort;

// btnRefreshClick joins name and description with this and PortOf splits at it, so both must use
// the same text.
const QString PortSeparator = QStringLiteral(" — ");

} // namespace

TfrmReadBoard::TfrmReadBoard(TDialogs &Dialogs, QWidget *Owner)
    : QDialog(Owner), ui(std::make_unique<Ui::TfrmReadBoard>()), FDialogs(Dialogs)
{
    ui->setupUi(this);
    LoadTexts();
    SetUpFixedDialog(*this, QStringLiteral("MS Sans Serif"), nullptr, nullptr);
    for (const TBoardKind &kind : BoardKinds())
        ui->cbKind->addItem(BoardText(kind.Title), kind.Name.toString());
    // findData gives -1 for a name that is not in the list; max turns that into the first board.
    ui->cbKind->setCurrentIndex(std::max(0, ui->cbKind->findData(LastKind)));
    // A typed name is taken as it is, never completed to a listed one.
    ui->cbPort->setCompleter(nullptr);
    // The list is filled first, which selects its first port; the remembered text then replaces
    // that, even if its port is no longer listed.
    btnRefreshClick();
    if (!LastPort.isEmpty())
        ui->cbPort->setEditText(LastPort);
    ui->pbRead->setFormat(BoardText(TBoardText::Progress));
    // The bar counts the chosen board's flash.
    const auto showSize = [this] {
        if (const TBoardKind *kind = FindBoardKind(ui->cbKind->currentData().toString()))
            ui->pbRead->setRange(0, kind->FlashSize);
        ui->pbRead->setValue(0);
    };
    // Called once by hand, because the board was chosen before the signal was connected.
    showSize();
    connect(ui->cbKind, &QComboBox::currentIndexChanged, this, showSize);
    connect(ui->btnRefresh, &QPushButton::clicked, this, &TfrmReadBoard::btnRefreshClick);
    connect(ui->btnRead, &QPushButton::clicked, this, &TfrmReadBoard::btnReadClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmReadBoard::reject);
}

TfrmReadBoard::~TfrmReadBoard()
{
    // However it closes, the next dialog of the run starts where this one ended.
    LastKind = ui->cbKind->currentData().toString();
    LastPort = ui->cbPort->currentText();
}

void TfrmReadBoard::LoadTexts()
{
    setWindowTitle(BoardText(TBoardText::DialogCaption));
    ui->lblKind->setText(BoardText(TBoardText::KindLabel));
    ui->lblPort->setText(BoardText(TBoardText::PortLabel));
    ui->btnRefresh->setText(BoardText(TBoardText::Refresh));
    ui->lblEsp->setText(BoardText(TBoardText::Esp));
    ui->btnRead->setText(BoardText(TBoardText::Read));
    ui->btnCancel->setText(BoardText(TBoardText::Cancel));
}

// Cuts at the first separator: "COM3 — USB — A" gives "COM3". Text without a separator comes back
// whole but trimmed, and blank text comes back empty, which btnReadClick refuses.
QString TfrmReadBoard::PortOf(const QString &Text) { return Text.section(PortSeparator, 0, 0).trimmed(); }

void TfrmReadBoard::btnRefreshClick()
{
    // A name the user typed stays; a listed port that went away gives way
    // to the first one there now.
    const QString shown = ui->cbPort->currentText();
    // Must be asked before clear(), which empties both the list and the text.
    const bool listed = ui->cbPort->findText(shown) >= 0;
    ui->cbPort->clear();
    for (const TSerialPortInfo &port : SerialPorts())
        ui->cbPort->addItem(port.Description.isEmpty() ? port.Name : port.Name + PortSeparator + port.Description);
    ui->cbPort->lineEdit()->setPlaceholderText(ui->cbPort->count() == 0 ? BoardText(TBoardText::NoPorts) : QString());
    // Filling an empty list selects its first item, so the old text has to be put back. A typed
    // "COM9" returns because it was not listed before, a listed port returns if it is still there,
    // and one that has gone leaves the first item showing.
    if (!shown.isEmpty() && (!listed || ui->cbPort->findText(shown) >= 0))
        ui->cbPort->setEditText(shown);
}

void TfrmReadBoard::SetReading(bool Reading)
{
    for (QWidget *control : {static_cast<QWidget *>(ui->cbKind), static_cast<QWidget *>(ui->cbPort),
                             static_cast<QWidget *>(ui->btnRefresh), static_cast<QWidget *>(ui->btnRead)})
        control->setEnabled(!Reading);
    // Cancel stays usable during a read; it is enabled here again because reject() turns it off
    // while a read is stopping.
    ui->btnCancel->setEnabled(true);
    if (!Reading)
        ui->btnRead->setFocus();
}

void TfrmReadBoard::btnReadClick()
{
    const QString port = PortOf(ui->cbPort->currentText());
    if (port.isEmpty()) {
        FDialogs.Warning(this, BoardText(TBoardText::NeedPort));
        return;
    }
    const TBoardKind *kind = FindBoardKind(ui->cbKind->currentData().toString());
    // Kind and port are fixed now, while the controls are locked for the read; the flash stays
    // empty until ReadFinished, so a retry carries nothing over from a failed read.
    FResult = {kind, port, QByteArray()};
    ui->pbRead->setRange(0, kind->FlashSize);
    ui->pbRead->setValue(0);
    ui->lblStatus->setText(BoardText(TBoardText::Connecting));
    ui->lblStatus->adjustSize();

    // Each try gets a job of its own. While FJob is set, reject() takes a read to be running. The
    // signals are connected before start(), so that none is missed.
    FJob = std::make_unique<TBoardReadJob>(TBoardRequest{port, kind, 0});
    connect(FJob.get(), &TBoardReadJob::Connected, this, [this] {
        ui->lblStatus->setText(BoardText(TBoardText::Reading));
        ui->lblStatus->adjustSize();
    });
    connect(FJob.get(), &TBoardReadJob::Progress, this, [this](qint64 Done) { ui->pbRead->setValue(int(Done)); });
    connect(FJob.get(), &QThread::finished, this, &TfrmReadBoard::ReadFinished);
    SetReading(true);
    FJob->start();
}

void TfrmReadBoard::ReadFinished()
{
    // finished is emitted just before the thread ends, and a QThread must not be destroyed while
    // it still runs.
    FJob->wait();
    // Emptying FJob first lets reject() close the dialog at once from here on; the local pointer
    // frees the job on every way out.
    const std::unique_ptr<TBoardReadJob> job = std::move(FJob);
    SetReading(false);
    // Checked before the error, so a read the user stopped closes without a warning. FClosing also
    // covers a read that completed before the cancel reached it: its flash is dropped.
    if (FClosing || job->Cancelled()) {
        QDialog::reject();
        return;
    }
    if (!job->Error().isEmpty()) {
        ui->lblStatus->clear();
        ui->pbRead->setValue(0);
        FDialogs.Warning(this, job->Error());
        return;
    }
    // Set before accept(), so that Result() is complete when exec() returns.
    FResult.Flash = job->Flash();
    accept();
}

void TfrmReadBoard::reject()
{
    // With a read running this only asks it to stop and returns with the dialog still open;
    // ReadFinished then closes it through QDialog::reject().
    if (!FJob) {
        QDialog::reject();
        return;
    }
    // The dialog closes once the read has stopped.
    FClosing = true;
    FJob->Cancel();
    ui->lblStatus->setText(BoardText(TBoardText::Stopping));
    ui->lblStatus->adjustSize();
    ui->btnCancel->setEnabled(false);
}

std::optional<TBoardFlash> ShowReadBoard(TDialogs &Dialogs, QWidget *Owner)
{
    TfrmReadBoard frmReadBoard(Dialogs, Owner);
    if (frmReadBoard.exec() != QDialog::Accepted)
        return std::nullopt;
    // Returned as a copy, since the dialog and its FResult end with this function.
    return frmReadBoard.Result();
}

// ---------------------------------------------------------------- the command
// (Here rather than in a unit of its own, and with the board's texts:
// every unit that reads the string table carries a copy of it.)

namespace {

void ReadBoard(QWidget &Window, TDocController &Doc)
{
    // Asked before the dialog opens, so a refusal costs no read of the board.
    if (!Doc.CheckFileSave())
        return;
    const std::optional<TBoardFlash> read = ShowReadBoard(Doc.Dialogs(), &Window);
    if (!read)
        return;
    // The flash meets the finder here, as a firmware file's does in Doc.
    const TFirmwareSearch search = SearchBoardFlash(read->Flash);
    // The last argument builds the set from the candidate it is given; it refers to the local read
    // result and so is valid only during this call.
    Doc.FileDoRecoverFound(search, BoardText(TBoardText::ChooseText, {read->Port}),
                           BoardText(TBoardText::ChooseUnsure, {read->Port, search.Why}), BoardRefusal(search, read->Port),
                           [&](const TFirmwareCandidate &C) {
                               return BoardRecoveredSet(C, *read->Kind, read->Port, QDate::currentDate());
                           });
}

} // namespace

void AddBoardCommand(QWidget &Window, QToolBar &ToolBar, QAction *After, TDocController &Doc)
{
    auto *action = new QAction(QIcon(QStringLiteral(":/icons/tb_readboard.png")), BoardText(TBoardText::ActionCaption), &Window);
    action->setObjectName(QStringLiteral("btnReadBoard"));
    SetHint(action, BoardText(TBoardText::ActionHint));
    // Beside Open's Ctrl+O.
    action->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
    const QList<QAction *> actions = ToolBar.actions();
    const qsizetype at = actions.indexOf(After);
    // insertAction puts the new action before the one given, so the one following After is passed:
    // with After at index 1 of 3, that is index 2. If After is last or not on the toolbar, null
    // appends it at the end.
    ToolBar.insertAction(at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr, action);
    // The handler keeps references to Window and Doc. Window owns the action, but Doc must live as
    // long as the action can be triggered.
    QObject::connect(action, &QAction::triggered, &Window, [&Window, &Doc] { RunCommand([&] { ReadBoard(Window, Doc); }); });
}
