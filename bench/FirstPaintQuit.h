// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Ends the application once a window has been painted for the first time.

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

class TFirstPaintQuit : public QObject {
public:
    explicit TFirstPaintQuit(QWidget *Window)
    {
        Window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        // Queued, so the paint itself completes first.
        if (Event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }
};
