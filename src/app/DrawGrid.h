// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A grid over an item model: a fixed header row (row 0) and a fixed number
// column (column 0) around the model's cells, every cell drawn by the
// grid's delegate (TGridDelegate). Rows and columns are counted as the
// owner sees them, fixed ones included, so grid row r is model row r - 1;
// the view's headers stand for the fixed cells, so they stay in place
// while the normal cells scroll. The grid keeps no data of its own.

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

// Paints every cell of a TDrawGrid, the fixed ones included, through DrawCell.
class TGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The cell's text (and any mark) on Canvas; the grid has painted its
    // background, and has set the pen and font of a normal or fixed cell.
    virtual void DrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, bool Selected) const = 0;

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
};

class TDrawGrid : public QTableView {
    Q_OBJECT

public:
    explicit TDrawGrid(QWidget *parent = nullptr);
    ~TDrawGrid() override;

    // Connects the grid to the model's changes before the view does, so
    // that SelectCell comes only once the model is consistent again.
    void setModel(QAbstractItemModel *Model) override;

    int RowCount() const;
    int ColCount() const;
    void SetColWidth(int ACol, int Width);
    int ColWidth(int ACol) const;
    void SetRowHeight(int Height);

    // The current cell; 0, 0 while the grid has no normal cell.
    int Col() const;
    int Row() const;
    // Makes the cell the current and only selected one, without raising
    // SelectCell and without scrolling.
    void SetCurrentCell(int ACol, int ARow);

    // The selected rows, first to last: from the anchor row to the current
    // row. A plain click, a plain arrow key or SetCurrentCell puts the
    // anchor on the current row; Shift with either, and dragging with the
    // left button (over the cells or the number column), keep it.
    int SelFirst() const;
    int SelLast() const;
    // Makes ARow current (in the current column) and AnchorRow the other end
    // of the selection, without raising SelectCell and without scrolling.
    void SetSelection(int AnchorRow, int ARow);
    // Leaves the current row alone selected.
    void CollapseSelection();

    // Scrolls as little as needed to show the normal cell.
    void ScrollToCell(int ACol, int ARow);
    // The cell at a position of the viewport; false where there is none.
    bool MouseToCell(const QPoint &Pos, int &ACol, int &ARow) const;
    // A normal cell's rectangle in viewport coordinates.
    QRect CellRect(int ACol, int ARow) const;
    void Invalidate();

    // In-place editing of the normal cells that the model lets edit.
    void SetEditing(bool Value);
    bool EditorMode() const;
    QWidget *Editor() const;
    // Hands the open editor's text over and closes it; nothing when none is open.
    void CloseEditor();

    void DrawFixedCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect);

signals:
    // After a click, a key or a change of the model has made another cell
    // current (0, 0: none); a change of the model tells it once the change
    // is complete.
    void SelectCell(int ACol, int ARow);
    // A mouse button pressed anywhere in the grid, headers included; the
    // current cell has already moved. ACol and ARow are -1 where there is no cell.
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ACol, int ARow);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &Index,
                                                         const QEvent *Event = nullptr) const override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void EmitMouseDown(const QMouseEvent *Event, int ACol, int ARow);
    // Makes ARow current in the current column; Extend keeps the anchor.
    void MoveToRow(int ARow, bool Extend);
    void ModelChangeBegins();
    void ModelChangeEnds();
    TGridDelegate *GridDelegate() const;

    QPointer<QWidget> FCorner;
    bool FSilent = false;
    bool FPressSeen = false;
    int FLastCol = 1;
    int FAnchorRow = 1;
    bool FExtend = false;    // the current cell is moving with the anchor kept
    bool FRowDrag = false;   // the left button went down on the number column
    int FModelChanging = 0;  // inside a change of the model's rows
    bool FSelectPending = false;
};
