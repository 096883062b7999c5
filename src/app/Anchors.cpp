// SPDX-License-Identifier: GPL-2.0-or-later
#include "Anchors.h"

#include <QEvent>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

namespace {

// Design is the geometry at the time of adding; each layout starts from it, so repeated resizes do
// not add up.
struct TAnchored {
    QWidget *Control;
    QRect Design;
    bool Left, Top, Right, Bottom;
};

class TAnchorFilter : public QObject {
public:
    TAnchorFilter(QWidget *Parent, const QSize &DesignSize) : QObject(Parent), FParent(Parent), FDesign(DesignSize) {}

    void Add(QWidget *Control, const QString &Anchors)
    {
        // The control must still be at its design position here. Edge names are matched as
        // case-sensitive substrings: "left,right" sets Left and Right.
        FItems.push_back({Control, Control->geometry(), Anchors.contains(QLatin1String("left")),
                          Anchors.contains(QLatin1String("top")), Anchors.contains(QLatin1String("right")),
                          Anchors.contains(QLatin1String("bottom"))});
    }

    void Apply()
    {
        // Design width 400, parent now 500: dw is 100, so a left-and-right control 80 wide becomes
        // 180 and a right-only one moves 100 right.
        const int dw = FParent->width() - FDesign.width();
        const int dh = FParent->height() - FDesign.height();
        for (const TAnchored &a : FItems) {
            QRect r = a.Design;
            // Anchored to both edges: stretch; to the far edge only: follow it.
            if (a.Right && a.Left)
                r.setWidth(r.width() + dw);
            else if (a.Right)
                r.translate(dw, 0);
            if (a.Bottom && a.Top)
                r.setHeight(r.height() + dh);
            else if (a.Bottom)
                r.translate(0, dh);
            a.Control->setGeometry(r);
        }
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == FParent && Event->type() == QEvent::Resize)
            Apply();
        // False lets the parent still handle its own resize.
        return false;
    }

private:
    QWidget *FParent;
    QSize FDesign;
    std::vector<TAnchored> FItems;
};

} // namespace

void AnchorChildren(QWidget *Parent, const QSize &DesignSize)
{
    // The parent owns the filter and deletes it.
    auto *filter = new TAnchorFilter(Parent, DesignSize);
    // Direct children only; the filter is already among them, but the cast drops it as no widget.
    for (QObject *child : Parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && w->property("anchors").isValid())
            filter->Add(w, w->property("anchors").toString());
    }
    Parent->installEventFilter(filter);
    // Covers a parent whose size already differs from DesignSize, without waiting for a resize.
    filter->Apply();
}
