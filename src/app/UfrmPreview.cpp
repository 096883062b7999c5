// SPDX-License-Identifier: GPL-2.0-or-later
#include "UfrmPreview.h"

#include "Application.h"
#include "DiagramPrint.h"
#include "DialogFrame.h"
#include "Dialogs.h"
#include "PictureExport.h"
#include "ShownPath.h"
#include "Progs.h"
#include "Strings.h"
#include "ui_UfrmPreview.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The picture's top-left corner sits this far outside the scroll box's
// content, so its outermost two rows and columns never show.
constexpr int PaintBoxOffset = 2;

} // namespace

TfrmPreview::TfrmPreview(TDialogs &Dialogs, QWidget *Owner)
    : QDialog(Owner), ui(std::make_unique<Ui::TfrmPreview>()), FDialogs(Dialogs)
{
    ui->setupUi(this);
    // A resizable window with the usual buttons, not a fixed dialog.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setFont(DesignFont(QStringLiteral("Tahoma"), 8));
    resize(635, 566);

    ui->PaintBox1->move(-PaintBoxOffset, -PaintBoxOffset);
    ui->PaintBox1->installEventFilter(this);
    // Only the picture has the menu; the empty part of the scroll box has none.
    ui->pmSaveAs->setText(Str::PreviewSaveAs);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(ui->pmSaveAs);
    // Printing also has its key anywhere in the window.
    ui->pmPrint->setText(Str::PreviewPrint);
    ui->pmPrint->setShortcut(QKeySequence::Print);
    ui->pmPrint->setShortcutContext(Qt::WindowShortcut);
    PopupMenu1->addAction(ui->pmPrint);
    addAction(ui->pmPrint);
    connect(ui->PaintBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { PaintBox1ContextPopup(Pos); });
    connect(ui->pmSaveAs, &QAction::triggered, this, [this] { RunCommand([this] { pmSaveAsClick(); }); });
    connect(ui->pmPrint, &QAction::triggered, this, [this] { RunCommand([this] { pmPrintClick(); }); });
}

TfrmPreview::~TfrmPreview() = default;

void TfrmPreview::Prepare(const TProgList &ProgList)
{
    FProgList = &ProgList;
    setWindowTitle(LiteralTitle(ShownPath(ProgList.FileName())));
    ProgList.Draw(FPicture, true);
    const TEmfPicture &picture = FPicture;
    ui->PaintBox1->resize(picture.Width(), picture.Height());
    // What lies right and below of the paint box's origin is what scrolls.
    ui->ScrollBox1Content->resize(std::max(0, picture.Width() - PaintBoxOffset),
                                  std::max(0, picture.Height() - PaintBoxOffset));
}

bool TfrmPreview::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == ui->PaintBox1 && Event->type() == QEvent::Paint) {
        PaintBox1Paint();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TfrmPreview::PaintBox1Paint()
{
    if (!FProgList)
        return;
    // The player skips what lies outside the part being repainted.
    QPainter canvas(ui->PaintBox1);
    FPicture.Play(canvas);
}

void TfrmPreview::PaintBox1ContextPopup(const QPoint &Pos)
{
    PopupMenu1->popup(ui->PaintBox1->mapToGlobal(Pos));
}

void TfrmPreview::pmSaveAsClick()
{
    if (!FProgList)
        return;
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::SaveAs;
    request.Filter = Str::PictureFileFilter;
    request.DefaultSuffix = Str::PictureDefaultExt;
    // The document's folder and name without its extension; nothing for an
    // untitled set.
    if (const QString &name = FProgList->FileName(); !name.isEmpty()) {
        const QFileInfo file(name);
        request.Directory = file.path();
        request.FileName = file.completeBaseName();
    }
    const std::optional<QString> chosen = FDialogs.FileName(this, request);
    if (!chosen)
        return;
    if (const TSaveResult saved = SavePictureAs(FPicture, *chosen); !saved.Warning.isEmpty())
        FDialogs.Warning(this, saved.Warning);
}

void TfrmPreview::pmPrintClick()
{
    if (!FProgList)
        return;
    PrintDiagram(FPicture, *FProgList, FDialogs, this);
}

#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
QString SuggestedPrintFile(const QString &)
{
    return QString();
}
#else
QString SuggestedPrintFile(const QString &DocumentName)
{
    if (DocumentName.isEmpty())
        return QString();
    const QFileInfo file(DocumentName);
    return file.dir().filePath(file.completeBaseName() + QStringLiteral(".pdf"));
}
#endif

void ShowPreview(const TProgList &ProgList, TDialogs &Dialogs, QWidget *Owner)
{
    TfrmPreview form(Dialogs, Owner);
    form.Prepare(ProgList);
    form.exec();
}
