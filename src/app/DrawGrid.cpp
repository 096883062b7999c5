// SPDX-License-Identifier: GPL-2.0-or-later
#include "DrawGrid.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <algorithm>

// ---------------------------------------------------------------- model
// Only the counts: the owner draws every cell from its own data.

class TDrawGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : FRows; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : FCols;
    }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (FEditable)
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Rows come and go at the end, so the current cell keeps its place
    // unless its row goes away.
    void SetRows(int Value)
    {
        if (Value > FRows) {
            beginInsertRows(QModelIndex(), FRows, Value - 1);
            FRows = Value;
            endInsertRows();
        } else if (Value < FRows) {
            beginRemoveRows(QModelIndex(), Value, FRows - 1);
            FRows = Value;
            endRemoveRows();
        }
    }
    void SetCols(int Value)
    {
        if (Value > FCols) {
            beginInsertColumns(QModelIndex(), FCols, Value - 1);
            FCols = Value;
            endInsertColumns();
        } else if (Value < FCols) {
            beginRemoveColumns(QModelIndex(), Value, FCols - 1);
            FCols = Value;
            endRemoveColumns();
        }
    }

    int FRows = 0;
    int FCols = 0;
    bool FEditable = false;
};

// ---------------------------------------------------------------- fixed cells

namespace {

// The header row or the number column: the style paints the section, the
// owner's callback its text.
class TGridHeader : public QHeaderView {
public:
    TGridHeader(Qt::Orientation Orientation, TDrawGrid *Grid) : QHeaderView(Orientation, Grid), FGrid(Grid) {}

protected:
    void paintSection(QPainter *Painter, const QRect &Rect, int LogicalIndex) const override
    {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = Rect;
        opt.section = LogicalIndex;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, Painter, this);
        Painter->save();
        if (orientation() == Qt::Horizontal)
            FGrid->DrawFixedCell(*Painter, LogicalIndex + 1, 0, Rect);
        else
            FGrid->DrawFixedCell(*Painter, 0, LogicalIndex + 1, Rect);
        Painter->restore();
    }

private:
    TDrawGrid *FGrid;
};

} // namespace

// ---------------------------------------------------------------- normal cells

class TDrawGridDelegate : public QStyledItemDelegate {
public:
    explicit TDrawGridDelegate(TDrawGrid *Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // The grid paints the background; the selection is the current cell
        // and, while more than one row is selected, every cell of those rows.
        const bool current = Index == FGrid->currentIndex();
        const int row = Index.row() + 1;
        const bool inRange = FGrid->SelFirst() < FGrid->SelLast() && row >= FGrid->SelFirst() && row <= FGrid->SelLast();
        const bool selected = current || inRange;
        const QPalette::ColorGroup group =
            (Option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        Painter->save();
        Painter->fillRect(Option.rect, Option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
        Painter->setPen(Option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        Painter->setFont(Option.font);
        if (FGrid->OnDrawCell)
            FGrid->OnDrawCell(*Painter, Index.column() + 1, Index.row() + 1, Option.rect, selected);
        // Within a range the current cell keeps a frame, so the keys' place shows.
        if (current && inRange) {
            Painter->setPen(QPen(Option.palette.color(group, QPalette::Text), 1, Qt::DotLine));
            Painter->setBrush(Qt::NoBrush);
            Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
        }
        Painter->restore();
    }

    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &, const QModelIndex &Index) const override
    {
        auto *edit = new QLineEdit(Parent);
        edit->setFrame(false);
        // Whatever the user types is shown, in fallback faces where needed.
        QFont font = edit->font();
        font.setStyleStrategy(QFont::PreferDefault);
        edit->setFont(font);
        // The owner takes the text on every change, for the cell the editor
        // was opened on.
        const int col = Index.column() + 1, row = Index.row() + 1;
        QObject::connect(edit, &QLineEdit::textEdited, FGrid, [grid = FGrid, col, row](const QString &Text) {
            if (grid->OnSetEditText)
                grid->OnSetEditText(col, row, Text);
        });
        return edit;
    }

    void setEditorData(QWidget *Editor, const QModelIndex &Index) const override
    {
        if (FGrid->OnGetEditText)
            static_cast<QLineEdit *>(Editor)->setText(FGrid->OnGetEditText(Index.column() + 1, Index.row() + 1));
    }

    void setModelData(QWidget *Editor, QAbstractItemModel *, const QModelIndex &Index) const override
    {
        if (FGrid->OnSetEditText)
            FGrid->OnSetEditText(Index.column() + 1, Index.row() + 1, static_cast<QLineEdit *>(Editor)->text());
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress && FGrid->OnKeyDown) {
            const auto *key = static_cast<QKeyEvent *>(Event);
            if (FGrid->OnKeyDown(key->key(), key->modifiers()))
                return true;
        }
        return QStyledItemDelegate::eventFilter(Watched, Event);
    }

private:
    TDrawGrid *FGrid;
};

// ---------------------------------------------------------------- grid

TDrawGrid::TDrawGrid(QWidget *parent)
    : QTableView(parent), FModel(new TDrawGridModel(this)), FDelegate(new TDrawGridDelegate(this))
{
    setHorizontalHeader(new TGridHeader(Qt::Horizontal, this));
    setVerticalHeader(new TGridHeader(Qt::Vertical, this));
    setModel(FModel);
    setItemDelegate(FDelegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    for (QHeaderView *header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setMinimumSectionSize(1);
        header->viewport()->installEventFilter(this);
    }
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The corner is the fixed cell 0, 0.
    FCorner = findChild<QAbstractButton *>();
    if (FCorner)
        FCorner->installEventFilter(this);
    SetRowHeight(19);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &Current, const QModelIndex &) {
                if (Current.isValid())
                    FLastCol = Current.column() + 1;
                if (Current.isValid() && !FExtend)
                    FAnchorRow = Current.row() + 1;
                viewport()->update();
                if (!FSilent && Current.isValid())
                    emit SelectCell(Current.column() + 1, Current.row() + 1);
            });
}

TDrawGrid::~TDrawGrid() = default;

int TDrawGrid::RowCount() const { return FModel->FRows + 1; }

void TDrawGrid::SetRowCount(int Value)
{
    FModel->SetRows(std::max(Value, 1) - 1);
    // A grid that had no normal row starts again at its first one.
    if (!currentIndex().isValid() && FModel->FRows > 0 && FModel->FCols > 0)
        SetCurrentCell(std::min(FLastCol, FModel->FCols), 1);
}

int TDrawGrid::ColCount() const { return FModel->FCols + 1; }

void TDrawGrid::SetColCount(int Value) { FModel->SetCols(std::max(Value, 1) - 1); }

void TDrawGrid::SetColWidth(int ACol, int Width)
{
    if (ACol == 0)
        verticalHeader()->setFixedWidth(Width);
    else
        setColumnWidth(ACol - 1, Width);
}

int TDrawGrid::ColWidth(int ACol) const
{
    return ACol == 0 ? verticalHeader()->width() : columnWidth(ACol - 1);
}

void TDrawGrid::SetRowHeight(int Height)
{
    verticalHeader()->setDefaultSectionSize(Height);
    horizontalHeader()->setFixedHeight(Height);
}

int TDrawGrid::Col() const { return currentIndex().isValid() ? currentIndex().column() + 1 : 0; }

int TDrawGrid::Row() const { return currentIndex().isValid() ? currentIndex().row() + 1 : 0; }

void TDrawGrid::SetCurrentCell(int ACol, int ARow)
{
    const QModelIndex index = FModel->index(ARow - 1, ACol - 1);
    const bool scroll = hasAutoScroll();
    FSilent = true;
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    setAutoScroll(scroll);
    FSilent = false;
    viewport()->update();
}

int TDrawGrid::SelFirst() const
{
    const int row = Row();
    return row == 0 ? 0 : std::min(row, std::clamp(FAnchorRow, 1, RowCount() - 1));
}

int TDrawGrid::SelLast() const
{
    const int row = Row();
    return row == 0 ? 0 : std::max(row, std::clamp(FAnchorRow, 1, RowCount() - 1));
}

void TDrawGrid::SetSelection(int AnchorRow, int ARow)
{
    SetCurrentCell(std::max(Col(), 1), ARow);
    FAnchorRow = AnchorRow;
    viewport()->update();
}

void TDrawGrid::CollapseSelection()
{
    FAnchorRow = Row();
    viewport()->update();
}

void TDrawGrid::MoveToRow(int ARow, bool Extend)
{
    if (ARow < 1 || ARow >= RowCount() || FModel->FCols < 1)
        return;
    if (ARow == Row()) {
        if (!Extend)
            FAnchorRow = ARow;
        viewport()->update();
        return;
    }
    const int col = Col() > 0 ? Col() : std::min(FLastCol, FModel->FCols);
    FExtend = Extend;
    setCurrentIndex(FModel->index(ARow - 1, col - 1));
    FExtend = false;
}

void TDrawGrid::ScrollToCell(int ACol, int ARow)
{
    const QModelIndex index = FModel->index(ARow - 1, ACol - 1);
    if (index.isValid())
        scrollTo(index);
}

bool TDrawGrid::MouseToCell(const QPoint &Pos, int &ACol, int &ARow) const
{
    const QModelIndex index = indexAt(Pos);
    ACol = index.isValid() ? index.column() + 1 : -1;
    ARow = index.isValid() ? index.row() + 1 : -1;
    return index.isValid();
}

QRect TDrawGrid::CellRect(int ACol, int ARow) const { return visualRect(FModel->index(ARow - 1, ACol - 1)); }

void TDrawGrid::Invalidate()
{
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

void TDrawGrid::SetEditing(bool Value)
{
    FModel->FEditable = Value;
    setEditTriggers(Value ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                          : QAbstractItemView::NoEditTriggers);
}

bool TDrawGrid::EditorMode() const { return state() == QAbstractItemView::EditingState && Editor(); }

QWidget *TDrawGrid::Editor() const
{
    return currentIndex().isValid() ? indexWidget(currentIndex()) : nullptr;
}

void TDrawGrid::CloseEditor()
{
    if (QWidget *editor = Editor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TDrawGrid::DrawFixedCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect)
{
    if (OnDrawCell) {
        Canvas.setPen(palette().color(QPalette::ButtonText));
        Canvas.setFont(font());
        OnDrawCell(Canvas, ACol, ARow, Rect, false);
    }
}

QItemSelectionModel::SelectionFlags TDrawGrid::selectionCommand(const QModelIndex &Index, const QEvent *Event) const
{
    // One cell is always selected: Ctrl does not toggle it off.
    if (Event && (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick))
        return Index.isValid() ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(Index, Event);
}

void TDrawGrid::EmitMouseDown(const QMouseEvent *Event, int ACol, int ARow)
{
    emit MouseDown(Event->button(), Event->modifiers(), ACol, ARow);
}

void TDrawGrid::mousePressEvent(QMouseEvent *Event)
{
    int col, row;
    MouseToCell(Event->position().toPoint(), col, row);
    FPressSeen = true;
    // A right click within the selected rows keeps them, for the context menu.
    if (Event->button() == Qt::RightButton && SelFirst() < SelLast() && row >= SelFirst() && row <= SelLast()) {
        EmitMouseDown(Event, col, row);
        return;
    }
    const bool extend = Event->button() == Qt::LeftButton && (Event->modifiers() & Qt::ShiftModifier);
    FExtend = extend;
    QTableView::mousePressEvent(Event);
    FExtend = false;
    if (!extend && row > 0)
        CollapseSelection(); // also on the current row, which raises no change
    EmitMouseDown(Event, col, row);
}

void TDrawGrid::mouseDoubleClickEvent(QMouseEvent *Event)
{
    // The second press of a double click is a press like any other.
    FPressSeen = false;
    QTableView::mouseDoubleClickEvent(Event);
    if (!FPressSeen) {
        int col, row;
        MouseToCell(Event->position().toPoint(), col, row);
        EmitMouseDown(Event, col, row);
    }
}

void TDrawGrid::mouseMoveEvent(QMouseEvent *Event)
{
    // Dragging with the left button selects the rows passed over.
    const bool drag = (Event->buttons() & Qt::LeftButton) && state() != QAbstractItemView::EditingState;
    FExtend = drag;
    QTableView::mouseMoveEvent(Event);
    FExtend = false;
    if (drag) {
        const QModelIndex index = indexAt(Event->position().toPoint());
        if (index.isValid())
            MoveToRow(index.row() + 1, true);
    }
}

void TDrawGrid::keyPressEvent(QKeyEvent *Event)
{
    if (OnKeyDown && OnKeyDown(Event->key(), Event->modifiers()))
        return;
    FExtend = Event->modifiers() & Qt::ShiftModifier;
    QTableView::keyPressEvent(Event);
    FExtend = false;
}

bool TDrawGrid::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FCorner && Event->type() == QEvent::Paint) {
        QPainter painter(FCorner);
        QStyleOptionHeader opt;
        opt.initFrom(FCorner);
        opt.rect = FCorner->rect();
        opt.position = QStyleOptionHeader::OnlyOneSection;
        FCorner->style()->drawControl(QStyle::CE_HeaderSection, &opt, &painter, FCorner);
        DrawFixedCell(painter, 0, 0, opt.rect);
        return true;
    }
    if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        const QPoint pos = mouse->position().toPoint();
        if (Watched == FCorner) {
            EmitMouseDown(mouse, 0, 0);
        } else if (Watched == horizontalHeader()->viewport()) {
            const int section = horizontalHeader()->logicalIndexAt(pos);
            EmitMouseDown(mouse, section < 0 ? -1 : section + 1, section < 0 ? -1 : 0);
        } else if (Watched == verticalHeader()->viewport()) {
            // A press on a row's number selects that row; Shift extends to it.
            const int section = verticalHeader()->logicalIndexAt(pos);
            if (section >= 0 && mouse->button() == Qt::LeftButton && state() != QAbstractItemView::EditingState) {
                MoveToRow(section + 1, mouse->modifiers() & Qt::ShiftModifier);
                FRowDrag = true;
            }
            EmitMouseDown(mouse, section < 0 ? -1 : 0, section < 0 ? -1 : section + 1);
        }
    } else if (Watched == verticalHeader()->viewport() && Event->type() == QEvent::MouseMove) {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        if (FRowDrag && (mouse->buttons() & Qt::LeftButton)) {
            const int section = verticalHeader()->logicalIndexAt(mouse->position().toPoint());
            if (section >= 0)
                MoveToRow(section + 1, true);
        }
    } else if (Watched == verticalHeader()->viewport() && Event->type() == QEvent::MouseButtonRelease) {
        FRowDrag = false;
    }
    return QTableView::eventFilter(Watched, Event);
}
