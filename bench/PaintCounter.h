// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Waiting for the screen: a benchmark's step ends when the widgets it
// changes have been painted again.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <initializer_list>
#include <utility>

// Counts the paints a widget receives.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget *W) { W->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

// Runs the event loop until every counter has seen one more paint.
inline void WaitForPaint(std::initializer_list<std::pair<TPaintCounter *, int>> Before)
{
    for (;;) {
        QCoreApplication::processEvents();
        bool all = true;
        for (const auto &[counter, count] : Before)
            all = all && counter->Count > count;
        if (all)
            return;
    }
}
