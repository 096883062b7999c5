// SPDX-License-Identifier: GPL-2.0-or-later
#include "UfrmMain.h"

#include "Anchors.h"
#include "Application.h"
#include "ClipController.h"
#include "DialogFrame.h"
#include "Dialogs.h"
#include "DocController.h"
#include "DrawGrid.h"
#include "Faces.h"
#include "Format.h"
#include "ShownPath.h"
#include "GridDelegates.h"
#include "GridModels.h"
#include "MainActions.h"
#include "MemoText.h"
#include "ProgDocument.h"
#include "PlaybackController.h"
#include "ProgsController.h"
#include "StepsController.h"
#include "Strings.h"
#include "UfrmAbout.h"
#include "UfrmFileOptions.h"
#include "UfrmGenSrcOptions.h"
#include "UfrmPreview.h"
#include "ui_UfrmMain.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>

namespace {

// The layout is drawn for this client area at 96 dots per inch.
constexpr int ClientWidth = 854;
constexpr int ClientHeight = 452;
constexpr int ToolBarHeight = 30;
constexpr int StatusBarHeight = 19;
constexpr int ToolBarGap = 8;
constexpr int ModifiedPanelWidth = 96;
// The smallest outer size is 750 x 490 on the frame the layout was drawn
// with (8-pixel borders, 30-pixel caption); the client area gets the rest.
constexpr int MinClientWidth = 750 - 2 * 8;
constexpr int MinClientHeight = 490 - 30 - 8;

QString LongHint(const QString &Hint)
{
    const qsizetype bar = Hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? Hint : Hint.mid(bar + 1);
}

} // namespace

TfrmMain::TfrmMain() : TfrmMain(TQtDialogs::Instance()) {}

TfrmMain::TfrmMain(TDialogs &Dialogs, QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>()), FDialogs(Dialogs)
{
    // The font comes before the widgets, so that they measure themselves
    // once, with it, and no engine is loaded for the desktop's default font.
    // Where that face is missing, one with Arial's metrics stands in, or
    // the system's own sans face.
    const QString face = SansFace(QStringLiteral("MS Sans Serif"));
    // Every text of the window is in the document's code page, which the face
    // covers whole: no fallback faces are looked for (a costly search at start).
    QFont font(face, 8);
    font.setStyleStrategy(QFont::NoFontMerging);
    setFont(font);
    ui->setupUi(this);
    // "Courier New", 8 points, the face chosen before the pane measures itself.
    QFont mono = MonoFont(8);
    mono.setStyleStrategy(QFont::PreferDefault); // the pane shows whatever is typed
    ui->memSrc->setFont(mono);
    resize(ClientWidth, ClientHeight); // the layout's design size; FitToScreen fits it later

    // Toolbar: icons only, 8-pixel gaps instead of drawn separators.
    ui->tbMain->setFixedHeight(ToolBarHeight);
    for (QAction *action : ui->tbMain->actions()) {
        if (!action->isSeparator())
            continue;
        auto *gap = new QWidget(ui->tbMain);
        gap->setFixedWidth(ToolBarGap);
        ui->tbMain->insertWidget(action, gap);
        ui->tbMain->removeAction(action);
        delete action;
    }

    // Status bar: the modified mark and the file name; hints replace both.
    ui->sBar->setFixedHeight(StatusBarHeight);
    FPanel0 = new QLabel(ui->sBar);
    FPanel0->setObjectName(QStringLiteral("sBarPanel0"));
    FPanel0->setFixedWidth(ModifiedPanelWidth);
    FPanel1 = new QLabel(ui->sBar);
    FPanel1->setObjectName(QStringLiteral("sBarPanel1"));
    ui->sBar->addWidget(FPanel0);
    ui->sBar->addWidget(FPanel1, 1);

    // Inner groups first: each takes its drawn size as its design size.
    for (QWidget *group : {static_cast<QWidget *>(ui->gboxProgs), static_cast<QWidget *>(ui->gboxSteps),
                           static_cast<QWidget *>(ui->gbSrc)})
        AnchorChildren(group, group->size());
    AnchorChildren(ui->centralwidget, QSize(ClientWidth, ClientHeight - ToolBarHeight - StatusBarHeight));

    LoadTexts();

    // The grids: models over the document, delegates that draw their cells.
    FDocument = std::make_unique<TProgDocument>();
    // The steps first: a new document resets them before the programs,
    // whose reset then makes the steps follow the first program.
    FStepsModel = new TStepsModel(*FDocument, this);
    FProgsModel = new TProgsModel(*FDocument, this);
    ui->dgProgs->setModel(FProgsModel);
    ui->dgProgs->setItemDelegate(new TProgsDelegate(*FProgsModel, ui->dgProgs));
    ui->dgProgs->SetEditing(true);
    ui->dgProgs->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui->dgSteps->setModel(FStepsModel);
    ui->dgSteps->setItemDelegate(new TStepsDelegate(*FStepsModel, ui->dgSteps));

    // The commands, and the actions that trigger them.
    FProgsCtl = new TProgsController(*FDocument, *ui->dgProgs, *ui->dgSteps, *FStepsModel, Dialogs, this);
    FStepsCtl = new TStepsController(*FDocument, *ui->dgSteps, *FStepsModel, Dialogs, this);
    FClipCtl = new TClipController(*FDocument, *ui->dgProgs, *ui->dgSteps, *FStepsModel, Dialogs, this);
    FDocCtl = new TDocController(*FDocument, Dialogs, this);
    connect(FDocCtl, &TDocController::CommitEdits, FProgsCtl, &TProgsController::CloseEditor);
    ConnectPlayback();
    FActions = new TMainActions(*this, *ui, *FDocument, {*FProgsCtl, *FStepsCtl, *FClipCtl, *FPlaybackCtl, *FDocCtl});

    // The frame follows the document's name and mark.
    connect(FDocument.get(), &TProgDocument::FileNameChanged, this, &TfrmMain::ShowDocumentName);
    connect(FDocument.get(), &TProgDocument::ModifiedChanged, this,
            [this](bool Modified) { FPanel0->setText(Modified ? Str::Modified : QString()); });

    // Files dropped anywhere on the window, the source pane included.
    setAcceptDrops(true);
    ui->memSrc->viewport()->installEventFilter(this);

    FormCreate();

    FitToScreen();
}

void TfrmMain::FitToScreen()
{
    QScreen *screen = this->screen();
    if (!screen)
        return;
    // The frame is not known before the window is shown: the one the
    // layout was drawn with stands in for it.
    const QMargins frame(8, 30, 8, 8);
    const QRect area = screen->availableGeometry();
    // The drawn size where it fits, otherwise the whole area.
    const QSize client = QSize(ClientWidth, ClientHeight).boundedTo(area.size().shrunkBy(frame));
    setMinimumSize(QSize(MinClientWidth, MinClientHeight).boundedTo(client));
    resize(client);
    QRect outer = QRect(QPoint(), client).marginsAdded(frame);
    outer.moveCenter(area.center());
    move(std::max(outer.left(), area.left()), std::max(outer.top(), area.top()));
}

TfrmMain::~TfrmMain()
{
    // The document tells no one any more, and the grids go before it, so
    // that an editor closed on the way out cannot reach it.
    FDocument->disconnect();
    // The source pane's viewport outlives the pane's own destructor, and
    // its last events must not reach a filter that asks the pane for it.
    ui->memSrc->viewport()->removeEventFilter(this);
    delete centralWidget();
}

void TfrmMain::LoadTexts()
{
    ui->gboxProgs->setTitle(Str::ProgsGroupCaption);
    ui->gboxSteps->setTitle(Str::StepsGroupCaption);
    ui->gbSrc->setTitle(Str::SrcGroupCaption);
    for (QPushButton *btn : {ui->btnInsProg, ui->btnInsStep})
        btn->setText(Str::BtnInsert);
    for (QPushButton *btn : {ui->btnDelProg, ui->btnDelStep})
        btn->setText(Str::BtnDelete);
    for (QPushButton *btn : {ui->btnProgMoveUp, ui->btnStepMoveUp})
        btn->setText(Str::BtnMoveUp);
    for (QPushButton *btn : {ui->btnProgMoveDown, ui->btnStepMoveDown})
        btn->setText(Str::BtnMoveDown);

    const struct {
        QAction *Action;
        const QString &Caption;
        const QString &Hint;
    } buttons[] = {
        {ui->btnFileNew, Str::FileNewCaption, Str::FileNewHint},
        {ui->btnFileOpen, Str::FileOpenCaption, Str::FileOpenHint},
        {ui->btnFileSave, Str::FileSaveCaption, Str::FileSaveHint},
        {ui->btnFileSaveAs, Str::FileSaveAsCaption, Str::FileSaveAsHint},
        {ui->btnPreview, Str::PreviewCaption, Str::PreviewHint},
        {ui->btnFileOptions, Str::FileOptionsCaption, Str::FileOptionsHint},
        {ui->btnGenerate, Str::GenerateCaption, Str::GenerateHint},
        {ui->btnSaveHeader, Str::SaveHeaderCaption, Str::SaveHeaderHint},
        {ui->btnAbout, Str::AboutCaption, Str::AboutHint},
        {ui->btnExit, Str::ExitCaption, Str::ExitHint},
    };
    for (const auto &b : buttons) {
        b.Action->setText(b.Caption);
        SetHint(b.Action, b.Hint);
    }
    SetHint(ui->dgSteps, Str::StepsHint);
}

// ---------------------------------------------------------------- frame

void TfrmMain::FormCreate()
{
    // Hints reach DisplayHint through event(); see there.
    SetColWidths();
    FDocCtl->FileDoNew();
}

bool TfrmMain::event(QEvent *Event)
{
    if (Event->type() == QEvent::StatusTip) {
        DisplayHint(static_cast<QStatusTipEvent *>(Event)->tip());
        return true;
    }
    return QMainWindow::event(Event);
}

void TfrmMain::closeEvent(QCloseEvent *Event)
{
    // A save that fails on the way keeps the window open.
    bool CanClose = false;
    RunCommand([&] { FormCloseQuery(CanClose); });
    Event->setAccepted(CanClose);
}

void TfrmMain::FormCloseQuery(bool &CanClose) { CanClose = FDocCtl->CheckFileSave(); }

void TfrmMain::btnExitClick() { close(); }

const TProgList *TfrmMain::ProgList() const { return &FDocument->ProgList(); }

bool TfrmMain::Modified() const { return FDocument->Modified(); }

const QString &TfrmMain::FileName() const { return FDocument->FileName(); }

void TfrmMain::SetModified(bool Value) { FDocument->SetModified(Value); }


void TfrmMain::ShowDocumentName(const QString &AFileName)
{
    const QString name = AFileName.isEmpty() ? Str::Untitled : QFileInfo(AFileName).fileName();
    setWindowTitle(LiteralTitle(Format(Str::CaptionFormat, {Str::AppTitle, name})));
    FPanel1->setText(ShownDocumentName(AFileName));
}

void TfrmMain::DisplayHint(const QString &Hint)
{
    const QString text = LongHint(Hint);
    if (!text.isEmpty())
        ui->sBar->showMessage(text);
    else
        ui->sBar->clearMessage();
}

void TfrmMain::SetColWidths()
{
    const int W = ui->dgProgs->fontMetrics().horizontalAdvance(QLatin1Char('W'));
    ui->dgProgs->SetColWidth(0, 3 * W);
    ui->dgProgs->SetColWidth(1, 14 * W);
    for (int col = 0; col <= ChannelCount; ++col)
        ui->dgSteps->SetColWidth(col, 3 * W);
}

// ---------------------------------------------------------------- commands

void TfrmMain::FileDoLoad(const QString &AFileName) { FDocCtl->FileDoLoad(AFileName); }
void TfrmMain::OpenAtStart(const QStringList &Arguments) { FDocCtl->OpenAtStart(Arguments); }
void TfrmMain::btnFileNewClick() { FDocCtl->FileDoNew(); }
void TfrmMain::btnFileOpenClick() { FDocCtl->FileDoOpen(); }
void TfrmMain::btnFileSaveClick() { FDocCtl->FileDoSave(); }
void TfrmMain::btnFileSaveAsClick() { FDocCtl->FileDoSaveAs(); }
void TfrmMain::btnSaveHeaderClick() { FDocCtl->FileDoSaveHeader(MemoText(*ui->memSrc)); }

// Playback: F5 starts on the current program and step; the programs grid
// keeps the played program current, another program chosen is played from
// its first step, and the steps grid marks the running step in view.
void TfrmMain::ConnectPlayback()
{
    const auto currentPosition = [this] {
        return std::pair(FProgsCtl->SelectedIndex(), ui->dgSteps->Row() - 1);
    };
    const auto showProg = [this](int Prog) {
        // A name being typed keeps its editor: the programs grid stays
        // where it is until the editor closes.
        if (Prog == FProgsCtl->SelectedIndex() || ui->dgProgs->EditorMode())
            return;
        ui->dgProgs->SetCurrentCell(1, Prog + 1);
        FProgsCtl->dgProgsSelectCell(1, Prog + 1);
        ui->dgProgs->ScrollToCell(1, Prog + 1);
    };
    FPlaybackCtl = new TPlaybackController(*FDocument, this, ui->dgSteps, currentPosition, showProg);
    connect(ui->dgProgs, &TDrawGrid::SelectCell, FPlaybackCtl, &TPlaybackController::ProgSelected);
    connect(FPlaybackCtl, &TPlaybackController::MarkChanged, this, [this](int Prog, int Step) {
        FStepsModel->SetMark(Prog, Step);
        if (FStepsModel->MarkRow() >= 0)
            ui->dgSteps->ScrollToCell(ui->dgSteps->Col() > 0 ? ui->dgSteps->Col() : 1, FStepsModel->MarkRow() + 1);
    });
}

void TfrmMain::btnPreviewClick() { ShowPreview(FDocument->ProgList(), FDialogs, this); }

void TfrmMain::btnAboutClick() { ShowAbout(); }

void TfrmMain::btnFileOptionsClick()
{
    FProgsCtl->CloseEditor();
    // The dialog edits a copy; its OK is one edit, also when nothing differs,
    // so every OK marks the document as it always did.
    TProgSetHeader header = FDocument->ProgList().ProgSetHeader();
    if (ShowFileOptions(this, header))
        FDocument->SetProperties(TDocProperties::Of(header));
}

void TfrmMain::btnGenerateClick()
{
    FProgsCtl->CloseEditor();
    TSrcSettings settings = FDocument->ProgList().SrcSettings();
    if (!ShowGenSrcOptions(this, settings))
        return;
    FDocument->SetSrcSettings(settings);
    // A template that cannot be formatted still leaves the lines made
    // before it in the pane; the error then goes to the error box.
    QStringList lines;
    try {
        FDocument->ProgList().GenSrc(lines);
    } catch (...) {
        SetMemoLines(*ui->memSrc, lines);
        throw;
    }
    SetMemoLines(*ui->memSrc, lines);
}

// ---------------------------------------------------------------- opening from outside

void TfrmMain::dragEnterEvent(QDragEnterEvent *Event)
{
    if (!TDocController::DroppedFile(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *Event)
{
    const QString name = TDocController::DroppedFile(Event->mimeData());
    if (name.isEmpty())
        return;
    Event->acceptProposedAction();
    // Opened once the drop is over: the file manager waits for its end,
    // and the save-changes question may come first.
    QTimer::singleShot(0, this, [this, name] { RunCommand([&] { FDocCtl->FileDoOpenFile(name); }); });
}

bool TfrmMain::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == ui->memSrc->viewport()) {
        switch (Event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (auto *drag = static_cast<QDragMoveEvent *>(Event);
                !TDocController::DroppedFile(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        case QEvent::Drop:
            if (auto *drop = static_cast<QDropEvent *>(Event);
                !TDocController::DroppedFile(drop->mimeData()).isEmpty()) {
                dropEvent(drop);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(Watched, Event);
}
