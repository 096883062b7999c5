#include "UfrmMain.h"

#include "Anchors.h"
#include "Application.h"
#include "Ansi.h"
#include "DialogFrame.h"
#include "Dialogs.h"
#include "DrawGrid.h"
#include "Format.h"
#include "MemoText.h"
#include "Progs.h"
#include "Strings.h"
#include "UfrmFileOptions.h"
#include "UfrmGenSrcOptions.h"
#include "UfrmAbout.h"
#include "UfrmPreview.h"
#include "ui_UfrmMain.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include <initializer_list>
#include <vector>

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

constexpr int MaxProgs = 99;
constexpr int MinProgs = 1;
constexpr int MaxSteps = 99;
constexpr int MinSteps = 1;
constexpr int NewProgSteps = 8;

const QColor StepSelectedColor(255, 255, 0);
const QColor ChannelOffColor(223, 223, 223);
const QColor ChannelForwardColor(255, 0, 0);
const QColor ChannelBackwardColor(0, 0, 255);

QString ShortHint(const QString &Hint) { return Hint.section(QLatin1Char('|'), 0, 0); }

QString LongHint(const QString &Hint)
{
    const qsizetype bar = Hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? Hint : Hint.mid(bar + 1);
}

void SetHint(QObject *Control, const QString &Hint)
{
    // The whole hint travels as the status tip; DisplayHint takes its long part.
    if (auto *action = qobject_cast<QAction *>(Control)) {
        action->setToolTip(ShortHint(Hint));
        action->setStatusTip(Hint);
    } else if (auto *widget = qobject_cast<QWidget *>(Control)) {
        widget->setToolTip(ShortHint(Hint));
        widget->setStatusTip(Hint);
    }
}

// The open and Save As dialogs: .qir files, starting in the untitled
// documents' folder while the document is untitled.
TFileDialogRequest QirFileRequest(TFileDialogKind Kind, const QString &FileName)
{
    TFileDialogRequest request;
    request.Kind = Kind;
    request.Filter = Str::QirFileFilter;
    request.DefaultSuffix = Str::QirDefaultExt;
    request.Directory = FileName == Str::Untitled ? UntitledDialogFolder() : QString();
    return request;
}

bool StartsWithSignature(const QString &FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) && file.read(4) == "!QIR";
}

// A header rather than a program-set file: by its name, unless it starts
// with the program-set file's signature.
bool IsHeaderFile(const QString &FileName)
{
    static const QStringList suffixes = {QStringLiteral("h"), QStringLiteral("hh"), QStringLiteral("hpp")};
    return suffixes.contains(QFileInfo(FileName).suffix(), Qt::CaseInsensitive) && !StartsWithSignature(FileName);
}

// The one local file of a drag that the editor can open: a .qir file, a
// header, or any file that starts with the signature; empty otherwise.
QString DroppedFile(const QMimeData *Data)
{
    if (!Data || !Data->hasUrls() || Data->urls().size() != 1 || !Data->urls().constFirst().isLocalFile())
        return QString();
    const QString name = Data->urls().constFirst().toLocalFile();
    const QFileInfo info(name);
    if (!info.isFile())
        return QString();
    const bool known = info.suffix().compare(Str::QirDefaultExt, Qt::CaseInsensitive) == 0 || IsHeaderFile(name)
                       || StartsWithSignature(name);
    return known ? name : QString();
}

void DrawCellText(QPainter &Canvas, const QRect &Rect, const QString &Text, Qt::Alignment Align)
{
    Canvas.save();
    Canvas.setClipRect(Rect);
    Canvas.drawText(Rect, int(Align | Qt::AlignVCenter | Qt::TextSingleLine), Text);
    Canvas.restore();
}

} // namespace

// Detaches the drawing of the given grids while the set and the row counts
// change; attaches it again and repaints on the way out, also after an error.
class TfrmMain::TGridRefresh {
public:
    TGridRefresh(TfrmMain &Form, std::initializer_list<TDrawGrid *> Grids) : FForm(Form), FGrids(Grids)
    {
        for (TDrawGrid *grid : FGrids)
            FForm.DetachDrawing(grid);
    }
    ~TGridRefresh()
    {
        for (TDrawGrid *grid : FGrids)
            FForm.AttachDrawing(grid);
    }
    TGridRefresh(const TGridRefresh &) = delete;
    TGridRefresh &operator=(const TGridRefresh &) = delete;

private:
    TfrmMain &FForm;
    std::vector<TDrawGrid *> FGrids;
};

TfrmMain::TfrmMain() : TfrmMain(TQtDialogs::Instance()) {}

TfrmMain::TfrmMain(TDialogs &Dialogs, QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>()), FDialogs(Dialogs)
{
    ui->setupUi(this);
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 8));
    setMinimumSize(MinClientWidth, MinClientHeight);
    resize(ClientWidth, ClientHeight);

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

    // Every handler runs as a command: what it raises goes to the default
    // error box right here.
    const auto command = [this](void (TfrmMain::*Handler)()) {
        return [this, Handler] { RunCommand([&] { (this->*Handler)(); }); };
    };

    // Programs grid: two columns, the names edited in place.
    TDrawGrid *dgProgs = ui->dgProgs;
    dgProgs->SetColCount(2);
    dgProgs->SetEditing(true);
    dgProgs->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    dgProgs->OnGetEditText = [this](int ACol, int ARow) {
        QString text;
        RunCommand([&] { text = dgProgsGetEditText(ACol, ARow); });
        return text;
    };
    dgProgs->OnSetEditText = [this](int ACol, int ARow, const QString &Value) {
        RunCommand([&] { dgProgsSetEditText(ACol, ARow, Value); });
    };
    dgProgs->OnKeyDown = [this](int Key, Qt::KeyboardModifiers Shift) {
        bool handled = false;
        RunCommand([&] { handled = dgProgsKeyDown(Key, Shift); });
        return handled;
    };
    connect(dgProgs, &TDrawGrid::MouseDown, this,
            [this](Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ACol, int ARow) {
                RunCommand([&] { dgProgsMouseDown(Button, Shift, ACol, ARow); });
            });
    connect(dgProgs, &TDrawGrid::SelectCell, this,
            [this](int ACol, int ARow) { RunCommand([&] { dgProgsSelectCell(ACol, ARow); }); });
    connect(ui->btnInsProg, &QPushButton::clicked, this, command(&TfrmMain::btnInsProgClick));
    connect(ui->btnDelProg, &QPushButton::clicked, this, command(&TfrmMain::btnDelProgClick));
    connect(ui->btnProgMoveUp, &QPushButton::clicked, this, command(&TfrmMain::btnProgMoveUpClick));
    connect(ui->btnProgMoveDown, &QPushButton::clicked, this, command(&TfrmMain::btnProgMoveDownClick));

    // Steps grid: the number column and four channels.
    ui->dgSteps->SetColCount(1 + ChannelCount);
    connect(ui->dgSteps, &TDrawGrid::MouseDown, this,
            [this](Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ACol, int ARow) {
                RunCommand([&] { dgStepsMouseDown(Button, Shift, ACol, ARow); });
            });
    connect(ui->btnInsStep, &QPushButton::clicked, this, command(&TfrmMain::btnInsStepClick));
    connect(ui->btnDelStep, &QPushButton::clicked, this, command(&TfrmMain::btnDelStepClick));
    connect(ui->btnStepMoveUp, &QPushButton::clicked, this, command(&TfrmMain::btnStepMoveUpClick));
    connect(ui->btnStepMoveDown, &QPushButton::clicked, this, command(&TfrmMain::btnStepMoveDownClick));

    // Toolbar commands.
    connect(ui->btnFileNew, &QAction::triggered, this, command(&TfrmMain::btnFileNewClick));
    connect(ui->btnFileOpen, &QAction::triggered, this, command(&TfrmMain::btnFileOpenClick));
    connect(ui->btnFileSave, &QAction::triggered, this, command(&TfrmMain::btnFileSaveClick));
    connect(ui->btnFileSaveAs, &QAction::triggered, this, command(&TfrmMain::btnFileSaveAsClick));
    connect(ui->btnFileOptions, &QAction::triggered, this, command(&TfrmMain::btnFileOptionsClick));
    connect(ui->btnGenerate, &QAction::triggered, this, command(&TfrmMain::btnGenerateClick));
    connect(ui->btnSaveHeader, &QAction::triggered, this, command(&TfrmMain::btnSaveHeaderClick));
    connect(ui->btnPreview, &QAction::triggered, this, command(&TfrmMain::btnPreviewClick));
    connect(ui->btnAbout, &QAction::triggered, this, command(&TfrmMain::btnAboutClick));
    connect(ui->btnExit, &QAction::triggered, this, command(&TfrmMain::btnExitClick));

    // Files dropped anywhere on the window, the source pane included.
    setAcceptDrops(true);
    ui->memSrc->viewport()->installEventFilter(this);

    FormCreate();

    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TfrmMain::~TfrmMain()
{
    // The widgets outlive the program set; an editor closed on the way out
    // must not reach it any more.
    for (TDrawGrid *grid : {ui->dgProgs, ui->dgSteps}) {
        grid->OnDrawCell = nullptr;
        grid->OnSetEditText = nullptr;
        grid->OnGetEditText = nullptr;
        grid->OnKeyDown = nullptr;
        grid->disconnect(this);
    }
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

void TfrmMain::btnPreviewClick()
{
    ShowPreview(*FProgList, FDialogs, this);
}

void TfrmMain::btnAboutClick()
{
    ShowAbout();
}

void TfrmMain::FormCreate()
{
    // Hints reach DisplayHint through event(); see there.
    SetColWidths();
    FProgList = std::make_unique<TProgList>();
    FileDoNew();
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

void TfrmMain::FormCloseQuery(bool &CanClose)
{
    CloseProgEditor();
    CanClose = CheckFileSave();
}

void TfrmMain::btnExitClick() { close(); }

void TfrmMain::SetModified(bool Value)
{
    FModified = Value;
    FPanel0->setText(Value ? Str::Modified : QString());
}

void TfrmMain::ShowFileName(const QString &AFileName)
{
    FFileName = AFileName;
    if (FFileName.isEmpty())
        setWindowTitle(Str::AppTitle);
    else
        setWindowTitle(Format(Str::CaptionFormat, {Str::AppTitle, QFileInfo(FFileName).fileName()}));
    FPanel1->setText(FFileName);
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

void TfrmMain::SelectCell(TDrawGrid *AGrid, int ACol, int ARow) { AGrid->SetCurrentCell(ACol, ARow); }

void TfrmMain::DetachDrawing(TDrawGrid *AGrid) { AGrid->OnDrawCell = nullptr; }

void TfrmMain::AttachDrawing(TDrawGrid *AGrid)
{
    if (AGrid == ui->dgProgs)
        AGrid->OnDrawCell = [this](QPainter &Canvas, int ACol, int ARow, const QRect &Rect, bool Selected) {
            dgProgsDrawCell(Canvas, ACol, ARow, Rect, Selected);
        };
    else
        AGrid->OnDrawCell = [this](QPainter &Canvas, int ACol, int ARow, const QRect &Rect, bool Selected) {
            dgStepsDrawCell(Canvas, ACol, ARow, Rect, Selected);
        };
    AGrid->Invalidate();
}

// ---------------------------------------------------------------- document commands

bool TfrmMain::CheckFileSave()
{
    if (!FModified)
        return true;
    switch (FDialogs.Question(this, Format(Str::SaveChangesQuestion, {FFileName}))) {
    case TAnswer::Yes:
        return FileDoSave();
    case TAnswer::No:
        return true;
    case TAnswer::Cancel:
        break;
    }
    return false;
}

void TfrmMain::FileDoNew()
{
    CloseProgEditor();
    if (!CheckFileSave())
        return;
    TGridRefresh refresh(*this, {ui->dgProgs, ui->dgSteps});
    FProgList->NewDocument(QDate::currentDate());
    ui->dgProgs->SetRowCount(FProgList->Count() + 1);
    SelectCell(ui->dgProgs, 1, 1);
    ui->dgSteps->SetRowCount(SelectedProg()->StepCount() + 1);
    ShowFileName(Str::Untitled);
    SetModified(false);
}

void TfrmMain::FileDoOpen()
{
    CloseProgEditor();
    if (!CheckFileSave())
        return;
    TFileDialogRequest request = QirFileRequest(TFileDialogKind::Open, FFileName);
    request.FileName = FFileName;
    const std::optional<QString> name = FDialogs.FileName(this, request);
    if (!name)
        return;
    FileDoLoad(*name);
}

void TfrmMain::FileDoLoad(const QString &AFileName)
{
    CloseProgEditor();
    TGridRefresh refresh(*this, {ui->dgProgs, ui->dgSteps});
    const bool accepted =
        FProgList->LoadFromFile(AFileName, [this](const QString &Message) { FDialogs.Warning(this, Message); });
    if (accepted) {
        ui->dgProgs->SetRowCount(FProgList->Count() + 1);
        SelectCell(ui->dgProgs, 1, 1);
        ui->dgSteps->SetRowCount(SelectedProg()->StepCount() + 1);
        ShowFileName(AFileName);
        SetModified(false);
    } else {
        FileDoNew();
    }
}

bool TfrmMain::FileDoSave()
{
    if (FFileName == Str::Untitled)
        return FileDoSaveAs();
    FProgList->SaveToFile(FFileName);
    SetModified(false);
    return true;
}

bool TfrmMain::FileDoSaveAs()
{
    TFileDialogRequest request = QirFileRequest(TFileDialogKind::SaveAs, FFileName);
    request.FileName = QFileInfo(FFileName).fileName();
    const std::optional<QString> name = FDialogs.FileName(this, request);
    if (!name)
        return false;
    // The document takes the new name only once it has been written there,
    // so a failed write leaves name, caption and modified mark as they were.
    FProgList->SaveToFile(*name);
    ShowFileName(*name);
    SetModified(false);
    return true;
}

// ---------------------------------------------------------------- file properties and source commands

void TfrmMain::btnFileOptionsClick()
{
    CloseProgEditor();
    if (ShowFileOptions(this, FProgList->ProgSetHeader()))
        SetModified(true);
}

void TfrmMain::btnGenerateClick()
{
    CloseProgEditor();
    if (!ShowGenSrcOptions(this, *FProgList))
        return;
    // A template that cannot be formatted still leaves the lines made
    // before it in the pane; the error then goes to the error box.
    QStringList lines;
    try {
        FProgList->GenSrc(lines);
    } catch (...) {
        SetMemoLines(*ui->memSrc, lines);
        throw;
    }
    SetMemoLines(*ui->memSrc, lines);
}

void TfrmMain::FileDoSaveHeader()
{
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::SaveAs;
    request.Filter = Str::HeaderFileFilter;
    request.DefaultSuffix = Str::HeaderDefaultExt;
    request.Directory = FFileName == Str::Untitled ? UntitledDialogFolder() : QFileInfo(FFileName).absolutePath();
    request.FileName = Str::HeaderDefaultName;
    const std::optional<QString> name = FDialogs.FileName(this, request);
    if (!name)
        return;
    SaveBytesToFile(*name, SourceTextBytes(MemoText(*ui->memSrc)));
}

// ---------------------------------------------------------------- opening from outside

void TfrmMain::FileDoOpenFile(const QString &AFileName)
{
    CloseProgEditor();
    if (!CheckFileSave())
        return;
    // The document's name is always a full path.
    const QString name = QFileInfo(AFileName).absoluteFilePath();
    if (IsHeaderFile(name))
        FileDoImport(name);
    else
        FileDoLoad(name);
}

void TfrmMain::FileDoImport(const QString &AFileName)
{
    CloseProgEditor();
    TGridRefresh refresh(*this, {ui->dgProgs, ui->dgSteps});
    if (!FProgList->ImportHeader(AFileName, [this](const QString &Message) { FDialogs.Warning(this, Message); }))
        return;
    ui->dgProgs->SetRowCount(FProgList->Count() + 1);
    SelectCell(ui->dgProgs, 1, 1);
    ui->dgSteps->SetRowCount(SelectedProg()->StepCount() + 1);
    ShowFileName(Str::Untitled);
    SetModified(true);
}

void TfrmMain::OpenAtStart(const QStringList &Arguments)
{
    bool optionsEnd = false;
    for (const QString &arg : Arguments) {
        if (!optionsEnd && arg == u"--") {
            optionsEnd = true;
        } else if (optionsEnd || !arg.startsWith(u'-')) {
            RunCommand([&] { FileDoOpenFile(arg); });
            return;
        }
    }
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *Event)
{
    if (!DroppedFile(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *Event)
{
    const QString name = DroppedFile(Event->mimeData());
    if (name.isEmpty())
        return;
    Event->acceptProposedAction();
    // Opened once the drop is over: the file manager waits for its end,
    // and the save-changes question may come first.
    QTimer::singleShot(0, this, [this, name] { RunCommand([&] { FileDoOpenFile(name); }); });
}

bool TfrmMain::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == ui->memSrc->viewport()) {
        switch (Event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (auto *drag = static_cast<QDragMoveEvent *>(Event); !DroppedFile(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        case QEvent::Drop:
            if (auto *drop = static_cast<QDropEvent *>(Event); !DroppedFile(drop->mimeData()).isEmpty()) {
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

// ---------------------------------------------------------------- programs grid

TProg *TfrmMain::SelectedProg() const { return FProgList->Progs(ui->dgProgs->Row() - 1); }

void TfrmMain::CloseProgEditor()
{
    // The name goes to the program the editor was opened on before the set
    // or the rows change under it.
    if (ui->dgProgs->EditorMode())
        ui->dgProgs->CloseEditor();
}

void TfrmMain::StepsFollowSelection()
{
    TGridRefresh refresh(*this, {ui->dgSteps});
    ui->dgSteps->SetRowCount(SelectedProg()->StepCount() + 1);
}

void TfrmMain::dgProgsDrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, bool)
{
    if (ARow == 0)
        DrawCellText(Canvas, Rect, ACol == 0 ? Str::ProgsNumberHeader : Str::ProgsNameHeader, Qt::AlignHCenter);
    else if (ACol == 0)
        DrawCellText(Canvas, Rect, QString::number(ARow), Qt::AlignHCenter);
    else if (ARow <= FProgList->Count())
        DrawCellText(Canvas, Rect.adjusted(2, 0, -2, 0), FromAnsi(FProgList->Progs(ARow - 1)->Hint()),
                     Qt::AlignLeft);
}

QString TfrmMain::dgProgsGetEditText(int, int ARow) { return FromAnsi(FProgList->Progs(ARow - 1)->Hint()); }

void TfrmMain::dgProgsSetEditText(int, int ARow, const QString &Value)
{
    FProgList->Progs(ARow - 1)->SetHint(ToAnsi(Value, TProgList::HintMax));
    SetModified(true);
}

bool TfrmMain::dgProgsKeyDown(int Key, Qt::KeyboardModifiers)
{
    // Esc ends the edit and keeps what was typed.
    if (Key == Qt::Key_Escape && ui->dgProgs->EditorMode()) {
        ui->dgProgs->CloseEditor();
        return true;
    }
    return false;
}

void TfrmMain::dgProgsMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int ACol, int ARow)
{
    if ((ACol < 1 || ARow < 1) && ui->dgProgs->EditorMode())
        ui->dgProgs->CloseEditor();
}

void TfrmMain::dgProgsSelectCell(int, int ARow)
{
    TGridRefresh refresh(*this, {ui->dgSteps});
    ui->dgSteps->SetRowCount(FProgList->Progs(ARow - 1)->StepCount() + 1);
}

void TfrmMain::btnInsProgClick()
{
    CloseProgEditor();
    if (FProgList->Count() >= MaxProgs) {
        FDialogs.Warning(this, Format(Str::ProgsMaxReached, {qint64(MaxProgs)}));
        return;
    }
    {
        TGridRefresh refresh(*this, {ui->dgProgs});
        FProgList->Insert(ui->dgProgs->Row() - 1,
                          std::make_unique<TProg>(NewProgSteps, NewProgHint(FProgList->Count() + 1)));
        ui->dgProgs->SetRowCount(FProgList->Count() + 1);
    }
    StepsFollowSelection();
    SetModified(true);
}

void TfrmMain::btnDelProgClick()
{
    CloseProgEditor();
    if (FProgList->Count() <= MinProgs) {
        FDialogs.Warning(this, Format(Str::ProgsMinReached, {qint64(MinProgs)}));
        return;
    }
    {
        TGridRefresh refresh(*this, {ui->dgProgs});
        FProgList->Delete(ui->dgProgs->Row() - 1);
        ui->dgProgs->SetRowCount(FProgList->Count() + 1);
    }
    StepsFollowSelection();
    SetModified(true);
}

void TfrmMain::btnProgMoveUpClick()
{
    CloseProgEditor();
    TDrawGrid *grid = ui->dgProgs;
    if (grid->Row() < 2)
        return;
    FProgList->Exchange(grid->Row() - 1, grid->Row() - 2);
    SelectCell(grid, grid->Col(), grid->Row() - 1);
    grid->Invalidate();
    SetModified(true);
}

void TfrmMain::btnProgMoveDownClick()
{
    CloseProgEditor();
    TDrawGrid *grid = ui->dgProgs;
    if (grid->Row() > grid->RowCount() - 2)
        return;
    FProgList->Exchange(grid->Row() - 1, grid->Row());
    SelectCell(grid, grid->Col(), grid->Row() + 1);
    grid->Invalidate();
    SetModified(true);
}

// ---------------------------------------------------------------- steps grid

void TfrmMain::dgStepsDrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, bool Selected)
{
    if (Selected)
        Canvas.fillRect(Rect, StepSelectedColor);
    if (ARow == 0) {
        DrawCellText(Canvas, Rect, ACol == 0 ? Str::StepsNumberHeader : QString::number(ACol), Qt::AlignHCenter);
        return;
    }
    if (ACol == 0) {
        DrawCellText(Canvas, Rect, QString::number(ARow), Qt::AlignHCenter);
        return;
    }
    const TProg *prog = SelectedProg();
    if (ARow > prog->StepCount())
        return;
    const TChannelState state = ChannelState(prog->Steps(ARow - 1), ACol);
    const QFont gridFont = Canvas.font();
    QFont font = gridFont;
    font.setFamily(QStringLiteral("Courier New"));
    font.setBold(true);
    Canvas.setFont(font);
    Canvas.setPen(state == TChannelState::Off       ? ChannelOffColor
                  : state == TChannelState::Forward ? ChannelForwardColor
                                                    : ChannelBackwardColor);
    DrawCellText(Canvas, Rect, ChannelSymbol(state), Qt::AlignHCenter);
    Canvas.setFont(gridFont);
}

void TfrmMain::dgStepsMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ACol, int ARow)
{
    if (!(Shift & Qt::ControlModifier) || Button != Qt::LeftButton)
        return;
    if (ACol < 1 || ARow < 1)
        return;
    TProg *prog = SelectedProg();
    prog->SetSteps(ARow - 1, CycleChannel(prog->Steps(ARow - 1), ACol));
    ui->dgSteps->Invalidate();
    SetModified(true);
}

void TfrmMain::btnInsStepClick()
{
    TProg *prog = SelectedProg();
    if (prog->StepCount() >= MaxSteps) {
        FDialogs.Warning(this, Format(Str::StepsMaxReached, {qint64(MaxSteps)}));
        return;
    }
    {
        TGridRefresh refresh(*this, {ui->dgSteps});
        // A program without steps (possible in a file) gets its first one;
        // otherwise a zero step goes in before the selected one.
        if (prog->StepCount() == 0)
            prog->SetStepCount(1);
        else
            prog->Insert(ui->dgSteps->Row() - 1);
        ui->dgSteps->SetRowCount(prog->StepCount() + 1);
    }
    SetModified(true);
}

void TfrmMain::btnDelStepClick()
{
    TProg *prog = SelectedProg();
    if (prog->StepCount() < MinSteps + 1) {
        FDialogs.Warning(this, Format(Str::StepsMinReached, {qint64(MinSteps)}));
        return;
    }
    {
        TGridRefresh refresh(*this, {ui->dgSteps});
        prog->Delete(ui->dgSteps->Row() - 1);
        ui->dgSteps->SetRowCount(prog->StepCount() + 1);
    }
    SetModified(true);
}

void TfrmMain::btnStepMoveUpClick()
{
    TDrawGrid *grid = ui->dgSteps;
    if (grid->Row() < 2)
        return;
    SelectedProg()->Exchange(grid->Row() - 1, grid->Row() - 2);
    SelectCell(grid, grid->Col(), grid->Row() - 1);
    grid->Invalidate();
    SetModified(true);
}

void TfrmMain::btnStepMoveDownClick()
{
    TDrawGrid *grid = ui->dgSteps;
    if (grid->Row() > grid->RowCount() - 2)
        return;
    SelectedProg()->Exchange(grid->Row() - 1, grid->Row());
    SelectCell(grid, grid->Col(), grid->Row() + 1);
    grid->Invalidate();
    SetModified(true);
}
