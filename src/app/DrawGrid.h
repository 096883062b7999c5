// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A grid that holds no data of its own: a fixed header row (row 0) and a
// fixed number column (column 0) around the normal cells, every cell drawn
// by its owner's callback. Rows and columns are counted as the owner sees
// them, fixed ones included; the view's headers stand for the fixed cells,
// so they stay in place while the normal cells scroll.

#include <QPointer>
#include <QTableView>

#include <functional>

class TDrawGridModel;
class TDrawGridDelegate;

class TDrawGrid : public QTableView {
    Q_OBJECT

public:
    using TDrawCellEvent =
        std::function<void(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, bool Selected)>;

    explicit TDrawGrid(QWidget *parent = nullptr);
    ~TDrawGrid() override;

    int RowCount() const;
    void SetRowCount(int Value); // at least the fixed row
    int ColCount() const;
    void SetColCount(int Value);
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

    // Per-cell drawing; an empty function detaches it.
    TDrawCellEvent OnDrawCell;

    // In-place editing of the normal cells.
    void SetEditing(bool Value);
    std::function<QString(int ACol, int ARow)> OnGetEditText;
    std::function<void(int ACol, int ARow, const QString &Value)> OnSetEditText;
    // A key pressed in the grid or its editor; true when handled.
    std::function<bool(int Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
    bool EditorMode() const;
    QWidget *Editor() const;
    // Hands the editor's text over and closes it.
    void CloseEditor();

    void DrawFixedCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect);

signals:
    // After a click, a key or a smaller row count has made another cell current.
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

    TDrawGridModel *FModel;
    TDrawGridDelegate *FDelegate;
    QPointer<QWidget> FCorner;
    bool FSilent = false;
    bool FPressSeen = false;
    int FLastCol = 1;
    int FAnchorRow = 1;
    bool FExtend = false;   // the current cell is moving with the anchor kept
    bool FRowDrag = false;  // the left button went down on the number column
};
