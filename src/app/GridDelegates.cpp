// SPDX-License-Identifier: GPL-2.0-or-later
#include "GridDelegates.h"

#include "Ansi.h"
#include "ChannelColors.h"
#include "GridModels.h"
#include "ProgDocument.h"
#include "Strings.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QValidator>

namespace {

// The name editor takes only what the file can store: text composed as the
// document composes it, every character one of the code page's. A key or a
// paste with anything else is refused whole, so the editor shows what is kept.
class TAnsiValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &Input, int &Pos) const override
    {
        const QString composed = Input.normalized(QString::NormalizationForm_C);
        for (const QChar c : composed) {
            const QByteArray byte = ToAnsi(QString(c));
            if (byte.size() != 1 || (byte == "?" && c != u'?'))
                return Invalid;
        }
        if (composed != Input) {
            Pos = int(Input.left(Pos).normalized(QString::NormalizationForm_C).size());
            Input = composed;
        }
        return Acceptable;
    }
};

const QColor StepSelectedColor(255, 255, 0);

} // namespace

// ---------------------------------------------------------------- programs

TProgsDelegate::TProgsDelegate(TProgsModel &Model, QObject *parent) : TGridDelegate(parent), FModel(Model) {}

void TProgsDelegate::dgProgsDrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, bool) const
{
    const TProgList &list = FModel.Document().ProgList();
    if (ARow == 0)
        FTexts.Draw(Canvas, Rect, ACol == 0 ? Str::ProgsNumberHeader : Str::ProgsNameHeader, Qt::AlignHCenter);
    else if (ACol == 0)
        FTexts.Draw(Canvas, Rect, QString::number(ARow), Qt::AlignHCenter);
    else if (ARow <= list.Count())
        FTexts.Draw(Canvas, Rect.adjusted(2, 0, -2, 0), FromAnsi(list.Progs(ARow - 1)->Hint()), Qt::AlignLeft);
}

QWidget *TProgsDelegate::createEditor(QWidget *Parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *edit = new QLineEdit(Parent);
    edit->setFrame(false);
    // Whatever the code page holds is shown, in fallback faces where needed.
    QFont font = edit->font();
    font.setStyleStrategy(QFont::PreferDefault);
    edit->setFont(font);
    edit->setValidator(new TAnsiValidator(edit));
    // The model takes the text on every change, for the row the editor was opened on.
    auto *self = const_cast<TProgsDelegate *>(this);
    connect(edit, &QLineEdit::textEdited, self, [self, edit] { emit self->commitData(edit); });
    return edit;
}

void TProgsDelegate::setEditorData(QWidget *Editor, const QModelIndex &Index) const
{
    // dgProgsGetEditText: the editor opens on the program's name. The view
    // asks again after each change it hands over; the editor keeps its text.
    if (Editor->property("qirOpened").toBool())
        return;
    Editor->setProperty("qirOpened", true);
    FModel.StartRename();
    static_cast<QLineEdit *>(Editor)->setText(Index.data(Qt::EditRole).toString());
}

void TProgsDelegate::setModelData(QWidget *Editor, QAbstractItemModel *Model, const QModelIndex &Index) const
{
    // dgProgsSetEditText.
    Model->setData(Index, static_cast<QLineEdit *>(Editor)->text(), Qt::EditRole);
}

bool TProgsDelegate::eventFilter(QObject *Watched, QEvent *Event)
{
    auto *editor = qobject_cast<QWidget *>(Watched);
    if (editor && Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Escape) {
        emit commitData(editor);
        emit closeEditor(editor, NoHint);
        return true;
    }
    if (Event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(Event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
    }
    return TGridDelegate::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- steps

TStepsDelegate::TStepsDelegate(TStepsModel &Model, QObject *parent) : TGridDelegate(parent), FModel(Model) {}

// The step being played: a green frame around its four channel cells, unlike
// the yellow of a selection and the focus frame of the current cell.
static void DrawPlayMark(QPainter &Canvas, int ACol, const QRect &Rect)
{
    const QColor green(0, 160, 0);
    const int w = 2;
    Canvas.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), w), green);
    Canvas.fillRect(QRect(Rect.left(), Rect.bottom() - w + 1, Rect.width(), w), green);
    if (ACol == 1)
        Canvas.fillRect(QRect(Rect.left(), Rect.top(), w, Rect.height()), green);
    if (ACol == ChannelCount)
        Canvas.fillRect(QRect(Rect.right() - w + 1, Rect.top(), w, Rect.height()), green);
}

void TStepsDelegate::dgStepsDrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, bool Selected) const
{
    if (Selected)
        Canvas.fillRect(Rect, StepSelectedColor);
    if (ARow >= 1 && ACol >= 1 && ARow - 1 == FModel.MarkRow())
        DrawPlayMark(Canvas, ACol, Rect);
    if (ARow == 0) {
        FTexts.Draw(Canvas, Rect, ACol == 0 ? Str::StepsNumberHeader : QString::number(ACol), Qt::AlignHCenter);
        return;
    }
    if (ACol == 0) {
        FTexts.Draw(Canvas, Rect, QString::number(ARow), Qt::AlignHCenter);
        return;
    }
    // Painting never raises: without a program or a step there is nothing to draw.
    const TProg *prog = FModel.Prog();
    if (!prog || ACol > ChannelCount || ARow > prog->StepCount())
        return;
    const TChannelState state = ChannelState(prog->Steps(ARow - 1), ACol);
    const QFont gridFont = Canvas.font();
    if (FSymbolFont.pointSizeF() != gridFont.pointSizeF() || FSymbolFont.pixelSize() != gridFont.pixelSize()) {
        FSymbolFont = gridFont;
        FSymbolFont.setFamily(MonoFace());
        FSymbolFont.setBold(true);
        FSymbolFont.setStyleStrategy(QFont::NoFontMerging); // "==", "=>" and "<=" only
    }
    Canvas.setFont(FSymbolFont);
    Canvas.setPen(ChannelColor(state));
    FTexts.Draw(Canvas, Rect, ChannelSymbol(state), Qt::AlignHCenter);
    Canvas.setFont(gridFont);
}
