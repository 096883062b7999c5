// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The two grids' delegates: each paints its grid's cells, the fixed ones
// included, through the drawing handler of its grid (dgProgsDrawCell,
// dgStepsDrawCell). The programs' delegate also runs the name editor.

#include "CellTexts.h"
#include "DrawGrid.h"
#include "Faces.h"

class TProgsModel;
class TStepsModel;

class TProgsDelegate : public TGridDelegate {
    Q_OBJECT

public:
    TProgsDelegate(TProgsModel &Model, QObject *parent);

    void DrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, bool Selected) const override
    {
        dgProgsDrawCell(Canvas, ACol, ARow, Rect, Selected);
    }
    void dgProgsDrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, bool Selected) const;

    // The name editor: it hands its text to the model on every change and
    // once more when it closes (dgProgsGetEditText, dgProgsSetEditText).
    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &Option,
                          const QModelIndex &Index) const override;
    void setEditorData(QWidget *Editor, const QModelIndex &Index) const override;
    void setModelData(QWidget *Editor, QAbstractItemModel *Model, const QModelIndex &Index) const override;

protected:
    // Esc closes the editor and keeps its text (dgProgsKeyDown); the
    // editor stays open behind a message box or a menu.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TProgsModel &FModel;
    mutable TCellTexts FTexts;
};

class TStepsDelegate : public TGridDelegate {
    Q_OBJECT

public:
    TStepsDelegate(TStepsModel &Model, QObject *parent);

    void DrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, bool Selected) const override
    {
        dgStepsDrawCell(Canvas, ACol, ARow, Rect, Selected);
    }
    void dgStepsDrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, bool Selected) const;

private:
    TStepsModel &FModel;
    mutable TCellTexts FTexts;
    mutable QFont FSymbolFont; // the grid's size in the mono face, bold
};
