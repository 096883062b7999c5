// SPDX-License-Identifier: GPL-2.0-or-later
#include "UfrmMain.h"

#include "Anchors.h"
#include "Application.h"
#include "Ansi.h"
#include "DialogFrame.h"
#include "Dialogs.h"
#include "DrawGrid.h"
#include "Format.h"
#include "ProgDocument.h"
#include "MemoText.h"
#include "ProgsClipboard.h"
#include "Progs.h"
#include "Strings.h"
#include "UfrmFileOptions.h"
#include "UfrmGenSrcOptions.h"
#include "UfrmAbout.h"
#include "UfrmPreview.h"
#include "ui_UfrmMain.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMimeData>
#include <QTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include <initializer_list>
#include <optional>
#include <tuple>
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

constexpr int MinProgs = TProgDocument::MinProgs;
constexpr int MinSteps = TProgDocument::MinSteps;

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

// The face itself where it is installed, otherwise its metric twin, which
// the platform would draw anyway: named directly, no search for one runs.
QString FaceOrTwin(const QString &Face, const QString &Twin)
{
    return QFontDatabase::hasFamily(Face) || !QFontDatabase::hasFamily(Twin) ? Face : Twin;
}

const QString &MonoFace()
{
    static const QString face = FaceOrTwin(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    return face;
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

// A copy goes on the system's clipboard twice: exactly, for this editor
// (also in another process), and as text for everything else.
void PutOnClipboard(const TClip &Clip)
{
    auto *mime = new QMimeData;
    mime->setData(ClipMimeType, ClipToBytes(Clip));
    mime->setText(ClipToText(Clip));
    QGuiApplication::clipboard()->setMimeData(mime);
}

// What the clipboard holds, the exact form first; a warning and nothing
// when it holds nothing the editor can read.
std::optional<TClip> ReadClipboard(TDialogs &Dialogs, QWidget *Owner)
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    TClipRead read = mime && mime->hasFormat(ClipMimeType) ? ClipFromBytes(mime->data(ClipMimeType))
                     : mime && mime->hasText()             ? ClipFromText(mime->text())
                                                           : TClipRead{std::nullopt, Str::ClipEmpty};
    if (!read.Clip)
        Dialogs.Warning(Owner, read.Error);
    return std::move(read.Clip);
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
    // The font comes before the widgets, so that they measure themselves
    // once, with it, and no engine is loaded for the desktop's default font.
    // Where that face is missing, one with Arial's metrics stands in.
    const QString face = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))
                             ? QStringLiteral("MS Sans Serif")
                             : FaceOrTwin(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    // Every text of the window is in the document's code page, which the face
    // covers whole: no fallback faces are looked for (a costly search at start).
    QFont font(face, 8);
    font.setStyleStrategy(QFont::NoFontMerging);
    setFont(font);
    ui->setupUi(this);
    // "Courier New", 8 points, the face chosen before the pane measures itself.
    QFont mono(MonoFace(), 8);
    mono.setStyleStrategy(QFont::PreferDefault); // the pane shows whatever is typed
    ui->memSrc->setFont(mono);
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

    // Steps grid: the number column and four channels.
    ui->dgSteps->SetColCount(1 + ChannelCount);
    connect(ui->dgSteps, &TDrawGrid::MouseDown, this,
            [this](Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ACol, int ARow) {
                RunCommand([&] { dgStepsMouseDown(Button, Shift, ACol, ARow); });
            });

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
    CreateActions();

    // Files dropped anywhere on the window, the source pane included.
    setAcceptDrops(true);
    ui->memSrc->viewport()->installEventFilter(this);

    FormCreate();

    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TfrmMain::~TfrmMain()
{
    if (FDocument)
        FDocument->disconnect(this);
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

// ---------------------------------------------------------------- actions

void TfrmMain::CreateActions()
{
    // Each command is one action: its speed button, its grid's context menu
    // and its key all trigger it.
    const auto action = [this](const QString &Text, const QString &Hint, void (TfrmMain::*Handler)()) {
        auto *a = new QAction(Text, this);
        SetHint(a, Hint);
        connect(a, &QAction::triggered, this, [this, Handler] { RunCommand([&] { (this->*Handler)(); }); });
        return a;
    };
    const auto gridKey = [](QAction *Action, TDrawGrid *Grid, const QList<QKeySequence> &Keys) {
        // Only while that grid has the focus, so the other grid and the
        // name editor keep their keys.
        Action->setShortcuts(Keys);
        Action->setShortcutContext(Qt::WidgetShortcut);
        Grid->addAction(Action);
    };
    const auto bind = [](QAbstractButton *Button, QAction *Action) {
        connect(Button, &QAbstractButton::clicked, Action, &QAction::trigger);
    };

    actInsProg = action(Str::ActInsProg, Str::ActInsProgHint, &TfrmMain::btnInsProgClick);
    actDelProg = action(Str::ActDelProg, Str::ActDelProgHint, &TfrmMain::btnDelProgClick);
    actProgMoveUp = action(Str::ActProgMoveUp, Str::ActProgMoveUpHint, &TfrmMain::btnProgMoveUpClick);
    actProgMoveDown = action(Str::ActProgMoveDown, Str::ActProgMoveDownHint, &TfrmMain::btnProgMoveDownClick);
    actInsStep = action(Str::ActInsStep, Str::ActInsStepHint, &TfrmMain::btnInsStepClick);
    actDelStep = action(Str::ActDelStep, Str::ActDelStepHint, &TfrmMain::btnDelStepClick);
    actStepMoveUp = action(Str::ActStepMoveUp, Str::ActStepMoveUpHint, &TfrmMain::btnStepMoveUpClick);
    actStepMoveDown = action(Str::ActStepMoveDown, Str::ActStepMoveDownHint, &TfrmMain::btnStepMoveDownClick);
    actStepCycle = action(Str::ActStepCycle, Str::ActStepCycleHint, &TfrmMain::actStepCycleExecute);
    actCopyProgs = action(Str::ActCopy, Str::ActCopyProgsHint, &TfrmMain::actCopyProgsExecute);
    actCutProgs = action(Str::ActCut, Str::ActCutProgsHint, &TfrmMain::actCutProgsExecute);
    actPasteProgs = action(Str::ActPaste, Str::ActPasteProgsHint, &TfrmMain::actPasteProgsExecute);
    actDuplicateProgs = action(Str::ActDuplicate, Str::ActDuplicateProgsHint, &TfrmMain::actDuplicateProgsExecute);
    actCopySteps = action(Str::ActCopy, Str::ActCopyStepsHint, &TfrmMain::actCopyStepsExecute);
    actCutSteps = action(Str::ActCut, Str::ActCutStepsHint, &TfrmMain::actCutStepsExecute);
    actPasteSteps = action(Str::ActPaste, Str::ActPasteStepsHint, &TfrmMain::actPasteStepsExecute);
    actDuplicateSteps = action(Str::ActDuplicate, Str::ActDuplicateStepsHint, &TfrmMain::actDuplicateStepsExecute);
    actUndo = action(Str::UndoPrefix, Str::ActUndoHint, &TfrmMain::actUndoExecute);
    actRedo = action(Str::RedoPrefix, Str::ActRedoHint, &TfrmMain::actRedoExecute);

    for (auto [a, name] : {std::pair{actInsProg, "actInsProg"}, {actDelProg, "actDelProg"},
                           {actProgMoveUp, "actProgMoveUp"}, {actProgMoveDown, "actProgMoveDown"},
                           {actInsStep, "actInsStep"}, {actDelStep, "actDelStep"}, {actStepMoveUp, "actStepMoveUp"},
                           {actStepMoveDown, "actStepMoveDown"}, {actStepCycle, "actStepCycle"},
                           {actCopyProgs, "actCopyProgs"}, {actCutProgs, "actCutProgs"},
                           {actPasteProgs, "actPasteProgs"}, {actDuplicateProgs, "actDuplicateProgs"},
                           {actCopySteps, "actCopySteps"}, {actCutSteps, "actCutSteps"},
                           {actPasteSteps, "actPasteSteps"}, {actDuplicateSteps, "actDuplicateSteps"},
                           {actUndo, "actUndo"}, {actRedo, "actRedo"}})
        a->setObjectName(QLatin1String(name));

    bind(ui->btnInsProg, actInsProg);
    bind(ui->btnDelProg, actDelProg);
    bind(ui->btnProgMoveUp, actProgMoveUp);
    bind(ui->btnProgMoveDown, actProgMoveDown);
    bind(ui->btnInsStep, actInsStep);
    bind(ui->btnDelStep, actDelStep);
    bind(ui->btnStepMoveUp, actStepMoveUp);
    bind(ui->btnStepMoveDown, actStepMoveDown);

    gridKey(actInsProg, ui->dgProgs, {Qt::Key_Insert});
    gridKey(actDelProg, ui->dgProgs, {Qt::Key_Delete});
    gridKey(actProgMoveUp, ui->dgProgs, {Qt::CTRL | Qt::Key_Up});
    gridKey(actProgMoveDown, ui->dgProgs, {Qt::CTRL | Qt::Key_Down});
    gridKey(actInsStep, ui->dgSteps, {Qt::Key_Insert});
    gridKey(actDelStep, ui->dgSteps, {Qt::Key_Delete});
    gridKey(actStepMoveUp, ui->dgSteps, {Qt::CTRL | Qt::Key_Up});
    gridKey(actStepMoveDown, ui->dgSteps, {Qt::CTRL | Qt::Key_Down});
    gridKey(actStepCycle, ui->dgSteps, {Qt::Key_Space});
    // The desktop's keys for the clipboard, and Ctrl+D to duplicate.
    for (auto [grid, copy, cut, paste, duplicate] :
         {std::tuple{ui->dgProgs, actCopyProgs, actCutProgs, actPasteProgs, actDuplicateProgs},
          std::tuple{ui->dgSteps, actCopySteps, actCutSteps, actPasteSteps, actDuplicateSteps}}) {
        gridKey(copy, grid, QKeySequence::keyBindings(QKeySequence::Copy));
        gridKey(cut, grid, QKeySequence::keyBindings(QKeySequence::Cut));
        gridKey(paste, grid, QKeySequence::keyBindings(QKeySequence::Paste));
        gridKey(duplicate, grid, {Qt::CTRL | Qt::Key_D});
    }

    // The desktop's keys for the document commands, Undo and Redo.
    ui->btnFileNew->setShortcuts(QKeySequence::New);
    ui->btnFileOpen->setShortcuts(QKeySequence::Open);
    ui->btnFileSave->setShortcuts(QKeySequence::Save);
    ui->btnFileSaveAs->setShortcuts(QKeySequence::SaveAs);
    ui->btnExit->setShortcuts(QKeySequence::Quit);
    actUndo->setShortcuts(QKeySequence::Undo);
    actRedo->setShortcuts(QKeySequence::Redo);
    addActions({actUndo, actRedo});

    pmProgs = new QMenu(ui->dgProgs);
    pmProgs->setObjectName(QStringLiteral("pmProgs"));
    pmProgs->addActions({actInsProg, actDelProg, actProgMoveUp, actProgMoveDown});
    pmProgs->addSeparator();
    pmProgs->addActions({actCopyProgs, actCutProgs, actPasteProgs, actDuplicateProgs});
    pmSteps = new QMenu(ui->dgSteps);
    pmSteps->setObjectName(QStringLiteral("pmSteps"));
    pmSteps->addActions({actStepCycle, actInsStep, actDelStep, actStepMoveUp, actStepMoveDown});
    pmSteps->addSeparator();
    pmSteps->addActions({actCopySteps, actCutSteps, actPasteSteps, actDuplicateSteps});
    for (QMenu *menu : {pmProgs, pmSteps}) {
        menu->addSeparator();
        menu->addActions({actUndo, actRedo});
        menu->installEventFilter(this); // for its hints
        connect(menu, &QMenu::aboutToHide, this, [this] { DisplayHint(QString()); });
    }
    for (auto [grid, menu] : {std::pair{ui->dgProgs, pmProgs}, std::pair{ui->dgSteps, pmSteps}}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, menu,
                [grid, menu](const QPoint &Pos) { menu->popup(grid->viewport()->mapToGlobal(Pos)); });
    }
}

void TfrmMain::ConnectDocument()
{
    TProgDocument *doc = FDocument.get();
    QUndoStack *stack = &doc->UndoStack();
    connect(doc, &TProgDocument::Reset, this, [this] { RunCommand([&] { DocumentReset(); }); });
    connect(doc, &TProgDocument::ProgsInserted, this, [this] { RunCommand([&] { ProgCountChanged(); }); });
    connect(doc, &TProgDocument::ProgsRemoved, this, [this] { RunCommand([&] { ProgCountChanged(); }); });
    connect(doc, &TProgDocument::ProgsMoved, ui->dgProgs, &TDrawGrid::Invalidate);
    connect(doc, &TProgDocument::ProgRenamed, ui->dgProgs, &TDrawGrid::Invalidate);
    connect(doc, &TProgDocument::StepsChanged, this, [this](int Prog) { RunCommand([&] { StepsChanged(Prog); }); });
    connect(doc, &TProgDocument::ShowPosition, this, [this](int Prog, int Step, int Channel) {
        RunCommand([&] { ShowPosition(Prog, Step, Channel); });
    });
    connect(doc, &TProgDocument::ModifiedChanged, this,
            [this](bool Modified) { FPanel0->setText(Modified ? Str::Modified : QString()); });

    // "Отменить …" and "Повторить …" name the edit they would undo or redo.
    const auto follow = [stack](QAction *Action, const QString &Prefix, auto TextChanged, auto CanChanged) {
        const auto setText = [Action, Prefix](const QString &Text) {
            Action->setText(Text.isEmpty() ? Prefix : Prefix + QLatin1Char(' ') + Text);
        };
        connect(stack, TextChanged, Action, setText);
        connect(stack, CanChanged, Action, &QAction::setEnabled);
        Action->setEnabled(false);
        setText(QString());
    };
    follow(actUndo, Str::UndoPrefix, &QUndoStack::undoTextChanged, &QUndoStack::canUndoChanged);
    follow(actRedo, Str::RedoPrefix, &QUndoStack::redoTextChanged, &QUndoStack::canRedoChanged);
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
    FDocument = std::make_unique<TProgDocument>();
    FProgList = &FDocument->ProgList();
    ConnectDocument();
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

bool TfrmMain::Modified() const { return FDocument->Modified(); }

const QString &TfrmMain::FileName() const { return FDocument->FileName(); }

void TfrmMain::SetModified(bool Value)
{
    // The mark is the history's clean state: false makes the present state
    // the saved one, true a state that undo cannot bring back to clean.
    QUndoStack &stack = FDocument->UndoStack();
    if (!Value)
        stack.setClean();
    else if (stack.isClean())
        stack.resetClean();
    FPanel0->setText(Value ? Str::Modified : QString());
}

void TfrmMain::ShowFileName(const QString &AFileName)
{
    FDocument->SetFileName(AFileName);
    if (AFileName.isEmpty())
        setWindowTitle(Str::AppTitle);
    else
        setWindowTitle(Format(Str::CaptionFormat, {Str::AppTitle, QFileInfo(AFileName).fileName()}));
    FPanel1->setText(AFileName);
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
    if (!Modified())
        return true;
    switch (FDialogs.Question(this, Format(Str::SaveChangesQuestion, {FileName()}))) {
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
    FDocument->NewDocument(QDate::currentDate()); // the grids follow its Reset
    ShowFileName(Str::Untitled);
    SetModified(false);
}

void TfrmMain::FileDoOpen()
{
    CloseProgEditor();
    if (!CheckFileSave())
        return;
    TFileDialogRequest request = QirFileRequest(TFileDialogKind::Open, FileName());
    request.FileName = FileName();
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
        FDocument->Load(AFileName, [this](const QString &Message) { FDialogs.Warning(this, Message); });
    if (accepted) {
        ShowFileName(AFileName);
        SetModified(false);
    } else {
        FileDoNew();
    }
}

bool TfrmMain::FileDoSave()
{
    if (FileName() == Str::Untitled)
        return FileDoSaveAs();
    FDocument->Save(FileName());
    SetModified(false);
    return true;
}

bool TfrmMain::FileDoSaveAs()
{
    TFileDialogRequest request = QirFileRequest(TFileDialogKind::SaveAs, FileName());
    request.FileName = QFileInfo(FileName()).fileName();
    const std::optional<QString> name = FDialogs.FileName(this, request);
    if (!name)
        return false;
    // The document takes the new name only once it has been written there,
    // so a failed write leaves name, caption and modified mark as they were.
    FDocument->Save(*name);
    ShowFileName(*name);
    SetModified(false);
    return true;
}

// ---------------------------------------------------------------- undo and redo

void TfrmMain::actUndoExecute()
{
    CloseProgEditor();
    const QScopedValueRollback<bool> fromHistory(FFromHistory, true);
    FDocument->UndoStack().undo();
}

void TfrmMain::actRedoExecute()
{
    CloseProgEditor();
    const QScopedValueRollback<bool> fromHistory(FFromHistory, true);
    FDocument->UndoStack().redo();
}

// ---------------------------------------------------------------- the grids follow the document

void TfrmMain::DocumentReset()
{
    ui->dgProgs->SetRowCount(FProgList->Count() + 1);
    SelectCell(ui->dgProgs, 1, 1);
    ui->dgSteps->SetRowCount(SelectedProg()->StepCount() + 1);
}

void TfrmMain::ProgCountChanged()
{
    {
        TGridRefresh refresh(*this, {ui->dgProgs});
        ui->dgProgs->SetRowCount(FProgList->Count() + 1);
    }
    StepsFollowSelection();
}

void TfrmMain::StepsChanged(int Prog)
{
    if (Prog != SelectedIndex())
        return; // ShowPosition brings that program into view
    TGridRefresh refresh(*this, {ui->dgSteps});
    ui->dgSteps->SetRowCount(FProgList->Progs(Prog)->StepCount() + 1);
}

void TfrmMain::ShowPosition(int Prog, int Step, int Channel)
{
    TDrawGrid *progs = ui->dgProgs;
    TDrawGrid *steps = ui->dgSteps;
    if (Prog != SelectedIndex()) {
        SelectCell(progs, 1, Prog + 1);
        StepsFollowSelection();
    }
    if (Step >= 0 && Step < FProgList->Progs(Prog)->StepCount())
        SelectCell(steps, Channel > 0 ? Channel : std::max(steps->Col(), 1), Step + 1);
    // The rows selected before may be other rows now.
    progs->CollapseSelection();
    steps->CollapseSelection();
    if (FFromHistory) {
        progs->ScrollToCell(1, Prog + 1);
        if (Step >= 0)
            steps->ScrollToCell(steps->Col(), steps->Row());
    }
}

// ---------------------------------------------------------------- file properties and source commands

void TfrmMain::btnFileOptionsClick()
{
    CloseProgEditor();
    // The dialog edits a copy; its OK is one edit, also when nothing differs,
    // so every OK marks the document as it always did.
    TProgSetHeader header = FProgList->ProgSetHeader();
    if (ShowFileOptions(this, header))
        FDocument->SetProperties(TDocProperties::Of(header));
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
    request.Directory = FileName() == Str::Untitled ? UntitledDialogFolder() : QFileInfo(FileName()).absolutePath();
    request.FileName = Str::HeaderDefaultName;
    const std::optional<QString> name = FDialogs.FileName(this, request);
    if (!name)
        return;
    SaveBytesToFile(*name, SourceTextBytes(MemoText(*ui->memSrc)), RunTimeSaveErrorTexts());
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
    if (!FDocument->Import(AFileName, [this](const QString &Message) { FDialogs.Warning(this, Message); }))
        return;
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
    // A popup is a window of its own: its hints are passed on to the status bar.
    if (Event->type() == QEvent::StatusTip && (Watched == pmProgs || Watched == pmSteps)) {
        DisplayHint(static_cast<QStatusTipEvent *>(Event)->tip());
        return true;
    }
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

int TfrmMain::SelectedIndex() const
{
    const int row = ui->dgProgs->Row();
    return row >= 1 && row <= FProgList->Count() ? row - 1 : -1;
}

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
    ui->dgSteps->CollapseSelection(); // steps selected in another program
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

QString TfrmMain::dgProgsGetEditText(int, int ARow)
{
    // The editor opens: what it hands over until it closes is one rename.
    ++FRenameSession;
    return FromAnsi(FProgList->Progs(ARow - 1)->Hint());
}

void TfrmMain::dgProgsSetEditText(int, int ARow, const QString &Value)
{
    // Stored even when unchanged: closing the editor marks the document.
    FDocument->RenameProg(ARow - 1, ToAnsi(Value, TProgList::HintMax), FRenameSession);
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
    ui->dgSteps->CollapseSelection();
}

void TfrmMain::btnInsProgClick()
{
    CloseProgEditor();
    if (FProgList->Count() >= MaxProgs) {
        FDialogs.Warning(this, Format(Str::ProgsMaxReached, {qint64(MaxProgs)}));
        return;
    }
    std::vector<std::unique_ptr<TProg>> progs;
    progs.push_back(FDocument->NewProg());
    FDocument->InsertProgs(ui->dgProgs->Row() - 1, std::move(progs));
}

void TfrmMain::btnDelProgClick()
{
    CloseProgEditor();
    if (FProgList->Count() <= MinProgs) {
        FDialogs.Warning(this, Format(Str::ProgsMinReached, {qint64(MinProgs)}));
        return;
    }
    FDocument->RemoveProgs(ui->dgProgs->Row() - 1, 1);
}

void TfrmMain::btnProgMoveUpClick()
{
    CloseProgEditor();
    const int row = ui->dgProgs->Row();
    if (row < 2)
        return;
    FDocument->MoveProg(row - 1, row - 2); // the selection follows the program
}

void TfrmMain::btnProgMoveDownClick()
{
    CloseProgEditor();
    const int row = ui->dgProgs->Row();
    if (row > ui->dgProgs->RowCount() - 2)
        return;
    FDocument->MoveProg(row - 1, row);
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
    // Painting never raises: without a program or a step there is nothing to draw.
    const int prog = SelectedIndex();
    if (prog < 0 || ACol > ChannelCount || ARow > FProgList->Progs(prog)->StepCount())
        return;
    const TChannelState state = ChannelState(FProgList->Progs(prog)->Steps(ARow - 1), ACol);
    const QFont gridFont = Canvas.font();
    QFont font = gridFont;
    font.setFamily(MonoFace());
    font.setBold(true);
    font.setStyleStrategy(QFont::NoFontMerging); // "==", "=>" and "<=" only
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
    FDocument->CycleChannel(ui->dgProgs->Row() - 1, ARow - 1, ACol);
}

void TfrmMain::actStepCycleExecute()
{
    const int col = ui->dgSteps->Col(), row = ui->dgSteps->Row();
    if (col >= 1 && row >= 1)
        FDocument->CycleChannel(ui->dgProgs->Row() - 1, row - 1, col);
}

void TfrmMain::btnInsStepClick()
{
    const int prog = ui->dgProgs->Row() - 1;
    if (SelectedProg()->StepCount() >= MaxSteps) {
        FDialogs.Warning(this, Format(Str::StepsMaxReached, {qint64(MaxSteps)}));
        return;
    }
    // A program without steps (possible in a file) gets its first one;
    // otherwise a zero step goes in before the selected one.
    const int at = SelectedProg()->StepCount() == 0 ? 0 : ui->dgSteps->Row() - 1;
    FDocument->InsertSteps(prog, at, {0});
}

void TfrmMain::btnDelStepClick()
{
    if (SelectedProg()->StepCount() < MinSteps + 1) {
        FDialogs.Warning(this, Format(Str::StepsMinReached, {qint64(MinSteps)}));
        return;
    }
    FDocument->RemoveSteps(ui->dgProgs->Row() - 1, ui->dgSteps->Row() - 1, 1);
}

void TfrmMain::btnStepMoveUpClick()
{
    const int row = ui->dgSteps->Row();
    if (row < 2)
        return;
    FDocument->MoveStep(ui->dgProgs->Row() - 1, row - 1, row - 2); // the selection follows the step
}

void TfrmMain::btnStepMoveDownClick()
{
    const int row = ui->dgSteps->Row();
    if (row > ui->dgSteps->RowCount() - 2)
        return;
    FDocument->MoveStep(ui->dgProgs->Row() - 1, row - 1, row);
}

// ---------------------------------------------------------------- clipboard

void TfrmMain::actCopyProgsExecute()
{
    CloseProgEditor();
    const int first = ui->dgProgs->SelFirst();
    if (first < 1)
        return;
    PutOnClipboard(ProgsClip(*FProgList, first - 1, ui->dgProgs->SelLast() - first + 1));
}

void TfrmMain::actCutProgsExecute()
{
    CloseProgEditor();
    const int first = ui->dgProgs->SelFirst();
    if (first < 1)
        return;
    const int count = ui->dgProgs->SelLast() - first + 1;
    if (FProgList->Count() - count < MinProgs) {
        FDialogs.Warning(this, Format(Str::ClipCutProgsMin, {qint64(MinProgs)}));
        return;
    }
    PutOnClipboard(ProgsClip(*FProgList, first - 1, count));
    FDocument->RemoveProgs(first - 1, count, Str::EditCutProgs);
}

void TfrmMain::actPasteProgsExecute()
{
    CloseProgEditor();
    const std::optional<TClip> clip = ReadClipboard(FDialogs, this);
    if (!clip)
        return;
    if (const QString refusal = PasteProgsRefusal(*clip, FProgList->Count()); !refusal.isEmpty()) {
        FDialogs.Warning(this, refusal);
        return;
    }
    InsertClipProgs(std::max(ui->dgProgs->Row() - 1, 0), *clip, Str::EditPasteProgs);
}

void TfrmMain::actDuplicateProgsExecute()
{
    CloseProgEditor();
    const int first = ui->dgProgs->SelFirst();
    if (first < 1)
        return;
    const int last = ui->dgProgs->SelLast();
    const TClip clip = ProgsClip(*FProgList, first - 1, last - first + 1);
    if (const QString refusal = PasteProgsRefusal(clip, FProgList->Count(), TClipAction::Duplicate);
        !refusal.isEmpty()) {
        FDialogs.Warning(this, refusal);
        return;
    }
    InsertClipProgs(last, clip, Str::EditDuplicateProgs);
}

void TfrmMain::InsertClipProgs(int Index, const TClip &Clip, const QString &Text)
{
    std::vector<std::unique_ptr<TProg>> progs;
    for (const TClipProg &prog : Clip.Progs)
        progs.push_back(MakeProg(prog));
    FDocument->InsertProgs(Index, std::move(progs), Text);
    ui->dgProgs->SetSelection(Index + int(Clip.Progs.size()), Index + 1);
}

void TfrmMain::actCopyStepsExecute()
{
    const int first = ui->dgSteps->SelFirst();
    if (SelectedIndex() < 0 || first < 1)
        return;
    PutOnClipboard(StepsClip(*SelectedProg(), first - 1, ui->dgSteps->SelLast() - first + 1));
}

void TfrmMain::actCutStepsExecute()
{
    const int prog = SelectedIndex();
    const int first = ui->dgSteps->SelFirst();
    if (prog < 0 || first < 1)
        return;
    const int count = ui->dgSteps->SelLast() - first + 1;
    if (SelectedProg()->StepCount() - count < MinSteps) {
        FDialogs.Warning(this, Format(Str::ClipCutStepsMin, {qint64(MinSteps)}));
        return;
    }
    PutOnClipboard(StepsClip(*SelectedProg(), first - 1, count));
    FDocument->RemoveSteps(prog, first - 1, count, Str::EditCutSteps);
}

void TfrmMain::actPasteStepsExecute()
{
    if (SelectedIndex() < 0)
        return;
    const std::optional<TClip> clip = ReadClipboard(FDialogs, this);
    if (!clip)
        return;
    if (const QString refusal = PasteStepsRefusal(*clip, SelectedProg()->StepCount()); !refusal.isEmpty()) {
        FDialogs.Warning(this, refusal);
        return;
    }
    // Into a program without steps (possible in a file) at its start.
    InsertClipSteps(std::max(ui->dgSteps->Row() - 1, 0), *clip, Str::EditPasteSteps);
}

void TfrmMain::actDuplicateStepsExecute()
{
    const int first = ui->dgSteps->SelFirst();
    if (SelectedIndex() < 0 || first < 1)
        return;
    const int last = ui->dgSteps->SelLast();
    const TClip clip = StepsClip(*SelectedProg(), first - 1, last - first + 1);
    if (const QString refusal = PasteStepsRefusal(clip, SelectedProg()->StepCount()); !refusal.isEmpty()) {
        FDialogs.Warning(this, refusal);
        return;
    }
    InsertClipSteps(last, clip, Str::EditDuplicateSteps);
}

void TfrmMain::InsertClipSteps(int Index, const TClip &Clip, const QString &Text)
{
    FDocument->InsertSteps(SelectedIndex(), Index, Clip.Steps, Text);
    ui->dgSteps->SetSelection(Index + int(Clip.Steps.size()), Index + 1);
}
