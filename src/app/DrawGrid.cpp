// SPDX-License-Identifier: GPL-2.0-or-later
#include "DrawGrid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------- fixed cells

namespace {

// The header row or the number column: the style paints the section, the
// owner's callback its text.
class TGridHeader : public QHeaderView {
public:
    TGridHeader(Qt::Orientation Orientation, TDrawGrid *Grid) : QHeaderView(Orientation, Grid), FGrid(Grid) {}

protected:
    // Rows have the grid's one height and the number column a set width, so
    // a section's text is never measured: the view asks again for every
    // section each time the row count changes, which was a third of what an
    // undone delete of a program cost.
    QSize sectionSizeFromContents(int) const override
    {
        return {defaultSectionSize(), defaultSectionSize()};
    }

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

void TGridDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    const auto *grid = qobject_cast<const TDrawGrid *>(Option.widget);
    if (!grid)
        return;
    // The grid paints the background; the selection is the current cell
    // and, while more than one row is selected, every cell of those rows.
    const bool current = Index == grid->currentIndex();
    const int row = Index.row() + 1;
    const bool inRange = grid->SelFirst() < grid->SelLast() && row >= grid->SelFirst() && row <= grid->SelLast();
    const bool selected = current || inRange;
    const QPalette::ColorGroup group = (Option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    Painter->save();
    Painter->fillRect(Option.rect, Option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
    Painter->setPen(Option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    Painter->setFont(Option.font);
    DrawCell(*Painter, Index.column() + 1, Index.row() + 1, Option.rect, selected);
    // Within a range the current cell keeps a frame, so the keys' place shows.
    if (current && inRange) {
        Painter->setPen(QPen(Option.palette.color(group, QPalette::Text), 1, Qt::DotLine));
        Painter->setBrush(Qt::NoBrush);
        Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
    }
    Painter->restore();
}

// ---------------------------------------------------------------- grid

TDrawGrid::TDrawGrid(QWidget *parent) : QTableView(parent)
{
    setHorizontalHeader(new TGridHeader(Qt::Horizontal, this));
    setVerticalHeader(new TGridHeader(Qt::Vertical, this));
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

}

TDrawGrid::~TDrawGrid() = default;

void TDrawGrid::setModel(QAbstractItemModel *Model)
{
    // The beginnings are connected before the view and its selection model
    // connect: the flag is up before either moves the current cell.
    if (Model) {
        for (auto begins : {&QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsAboutToBeRemoved})
            connect(Model, begins, this, &TDrawGrid::ModelChangeBegins);
        connect(Model, &QAbstractItemModel::rowsAboutToBeMoved, this, &TDrawGrid::ModelChangeBegins);
        connect(Model, &QAbstractItemModel::modelAboutToBeReset, this, &TDrawGrid::ModelChangeBegins);
    }
    QTableView::setModel(Model);
    // The ends after them: the view and its number column have counted the
    // rows before a new current cell is told, and what that tells cannot
    // make the number column count them a second time.
    if (Model) {
        for (auto ends : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(Model, ends, this, &TDrawGrid::ModelChangeEnds);
        connect(Model, &QAbstractItemModel::rowsMoved, this, &TDrawGrid::ModelChangeEnds);
        connect(Model, &QAbstractItemModel::modelReset, this, &TDrawGrid::ModelChangeEnds);
    }
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &Current, const QModelIndex &) {
                if (Current.isValid())
                    FLastCol = Current.column() + 1;
                if (Current.isValid() && !FExtend)
                    FAnchorRow = Current.row() + 1;
                viewport()->update();
                if (FSilent)
                    return;
                if (FModelChanging > 0)
                    FSelectPending = true; // told once the counts are right again
                else
                    emit SelectCell(Col(), Row()); // 0, 0 when no cell is current any more
            });
}

void TDrawGrid::ModelChangeBegins() { ++FModelChanging; }

void TDrawGrid::ModelChangeEnds()
{
    if (--FModelChanging > 0)
        return;
    FModelChanging = 0;
    // A grid that had no normal row starts again at its first one.
    if (!currentIndex().isValid() && RowCount() > 1 && ColCount() > 1) {
        SetCurrentCell(std::min(FLastCol, ColCount() - 1), 1);
        FSelectPending = true;
    }
    if (std::exchange(FSelectPending, false))
        emit SelectCell(Col(), Row());
}

TGridDelegate *TDrawGrid::GridDelegate() const { return qobject_cast<TGridDelegate *>(itemDelegate()); }

int TDrawGrid::RowCount() const { return model() ? model()->rowCount() + 1 : 1; }

int TDrawGrid::ColCount() const { return model() ? model()->columnCount() + 1 : 1; }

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
    const QModelIndex index = model()->index(ARow - 1, ACol - 1);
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
    if (ARow < 1 || ARow >= RowCount() || ColCount() < 2)
        return;
    if (ARow == Row()) {
        if (!Extend)
            FAnchorRow = ARow;
        viewport()->update();
        return;
    }
    const int col = Col() > 0 ? Col() : std::min(FLastCol, ColCount() - 1);
    FExtend = Extend;
    setCurrentIndex(model()->index(ARow - 1, col - 1));
    FExtend = false;
}

void TDrawGrid::ScrollToCell(int ACol, int ARow)
{
    const QModelIndex index = model()->index(ARow - 1, ACol - 1);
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

QRect TDrawGrid::CellRect(int ACol, int ARow) const { return visualRect(model()->index(ARow - 1, ACol - 1)); }

void TDrawGrid::Invalidate()
{
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

void TDrawGrid::SetEditing(bool Value)
{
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
    if (!EditorMode())
        return;
    if (QWidget *editor = Editor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TDrawGrid::DrawFixedCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect)
{
    if (TGridDelegate *delegate = GridDelegate()) {
        Canvas.setPen(palette().color(QPalette::ButtonText));
        Canvas.setFont(font());
        delegate->DrawCell(Canvas, ACol, ARow, Rect, false);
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
