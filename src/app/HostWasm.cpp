// SPDX-License-Identifier: GPL-2.0-or-later
// A browser page: the editor fills the page, which holds its faces in its
// resources and asks the browser to ask before it is left with unsaved
// changes. A modal dialog waits as on the desktop: its loop is set aside by
// emscripten's asyncify until an event wakes it, and the page goes on
// meanwhile. Two things make that hold where Qt 6.4's page does not: a
// loop waits while only events for an outer loop are pending, and input
// that the browser hands over while a loop waits is handed on from that
// loop (see below).
#include "Host.h"

#include "ProgDocument.h"
#include "UfrmMain.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtCore/private/qeventdispatcher_wasm_p.h>
#include <qpa/qwindowsysteminterface.h>

#include <emscripten.h>

#include <deque>
#include <memory>
#include <utility>

// Qt's own way to set a waiting loop aside (qeventdispatcher_wasm.cpp);
// false when one is set aside already. Resuming one that is not is nothing.
bool qt_asyncify_suspend();
bool qt_asyncify_resume();

namespace {

// True while a loop is set aside and the browser's input comes in on top
// of it.
EM_JS(int, qir_loop_set_aside, (), { return typeof Asyncify !== "undefined" && Asyncify.currData !== null; });

// The page's before-unload question, asked while Unsaved is set: the
// browser's own words, as for any page with unsaved work.
EM_JS(void, qir_set_unsaved, (int unsaved), {
    if (!Module.qirLeaveQuestion) {
        Module.qirLeaveQuestion = (event) => {
            if (!Module.qirUnsaved)
                return;
            event.preventDefault();
            event.returnValue = "";
        };
        window.addEventListener("beforeunload", Module.qirLeaveQuestion);
    }
    Module.qirUnsaved = unsaved !== 0;
});

// The page's first paint on the browser's performance timeline, where a
// page's own moments are read (bench/web_bench.js reads this one).
EM_JS(void, qir_mark_first_paint, (), { performance.mark("qirprog-first-paint"); });

// Each dialog the page shows, and the text of each message, also goes to
// the browser's console, where a page's messages are looked for (a canvas
// holds no text a script could read).
EM_JS(void, qir_log_dialog, (const char *text), { console.info(UTF8ToString(text)); });

// Events handed to their receivers so far: a loop that hands on none has
// only events for an outer loop (a deleteLater made before a dialog).
quint64 Delivered = 0;

// Qt's dispatcher of the page with what its platform adds, the window
// system's events, and one change: where a loop is to wait for more events
// and nothing could be handed on now, it waits, instead of turning round
// at once for ever on an event that only an outer loop may deliver.
class TPageEventDispatcher : public QEventDispatcherWasm {
public:
    bool processEvents(QEventLoop::ProcessEventsFlags Flags) override
    {
        if (!(Flags & QEventLoop::WaitForMoreEvents))
            return QEventDispatcherWasm::processEvents(Flags);
        const quint64 before = Delivered;
        const bool more = QEventDispatcherWasm::processEvents(Flags & ~QEventLoop::WaitForMoreEvents);
        // Woken, it handles what woke it, as Qt's own wait does: the
        // kept input, the posted events, and a loop's quit, whose mark
        // would otherwise stay and make the next turn of the page's loop
        // skip the events posted meanwhile (a repaint after an open).
        if (Delivered == before && qt_asyncify_suspend())
            return QEventDispatcherWasm::processEvents(Flags & ~QEventLoop::WaitForMoreEvents);
        return more;
    }

    // What wakes the dispatcher (a post, a loop's quit from the browser's
    // answer to a file chooser) wakes the loop set aside above, too: Qt's
    // own wake-up knows only of the loops it set aside itself.
    void wakeUp() override
    {
        QEventDispatcherWasm::wakeUp();
        qt_asyncify_resume();
    }
    void interrupt() override
    {
        QEventDispatcherWasm::interrupt();
        qt_asyncify_resume();
    }

protected:
    void processWindowSystemEvents(QEventLoop::ProcessEventsFlags Flags) override
    {
        QWindowSystemInterface::sendWindowSystemEvents(Flags);
    }
};

// Input as the browser hands it to Qt: to a window, and the shortcuts Qt
// finds for keys. What Qt then sends on to widgets follows from these.
bool IsBrowserInput(const QObject *Receiver, const QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
        return Receiver->isWindowType();
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

// A dialog gone, the page activates no other window, and the keys the user
// presses would reach none until a click: the window a desktop would
// activate then (the modal dialog left, else the editor) is activated.
void ActivateNextWindow()
{
    if (QGuiApplication::focusWindow())
        return;
    QWidget *next = QApplication::activeModalWidget();
    if (!next) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && qobject_cast<TfrmMain *>(widget))
                next = widget;
        }
    }
    if (next)
        next->activateWindow();
}

// Sees every event of the page. It counts them for the dispatcher, and
// keeps the browser's input while a loop is set aside: a command started
// on top of the waiting loop could not wait for a dialog in turn (the
// preview's Save As, a message from a dialog's button). The input is
// handed on in order from the waiting loop itself once it wakes, as a
// desktop hands it on. (Qt may hand on posted events while the loop waits,
// so the input is not posted.) It also echoes the dialogs to the console.
class TPageEvents : public QObject {
public:
    explicit TPageEvents(QObject *Parent) : QObject(Parent)
    {
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, &TPageEvents::HandOn);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        ++Delivered;
        // The editor's title names the document it holds: a script sees
        // a file opened by it.
        if (Event->type() == QEvent::WindowTitleChange && qobject_cast<TfrmMain *>(Watched))
            qir_log_dialog(static_cast<QWidget *>(Watched)->windowTitle().toUtf8().constData());
        // A window a modal dialog blocks is not activated, as on a desktop:
        // the page activates the window clicked as the click begins, and
        // that can come after the dialog the click opened.
        if (Event->type() == QEvent::WindowActivate && Watched->isWidgetType()) {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal != Watched && !modal->isAncestorOf(static_cast<QWidget *>(Watched))) {
                QTimer::singleShot(0, modal, [modal] {
                    modal->raise();
                    modal->activateWindow();
                });
            }
        }
        // A dialog is echoed once it is active, when the keys the user
        // presses reach it; once again each time it is shown anew.
        if (Event->type() == QEvent::WindowActivate || Event->type() == QEvent::Hide) {
            if (auto *dialog = qobject_cast<QDialog *>(Watched)) {
                if (Event->type() == QEvent::Hide) {
                    dialog->setProperty(EchoedProperty, QVariant());
                    QTimer::singleShot(0, qApp, &ActivateNextWindow);
                }
                else if (!dialog->property(EchoedProperty).toBool()) {
                    dialog->setProperty(EchoedProperty, true);
                    Echo(dialog);
                }
            }
        }
        if (Event->type() == QEvent::Expose && Watched->isWindowType() && IsExposedAlready(static_cast<QWindow *>(Watched)))
            return true;
        if (Event->type() == QEvent::Hide && Watched->isWindowType())
            Watched->setProperty(ExposedProperty, QVariant());
        if (!IsBrowserInput(Watched, Event))
            return false;
        // Not set aside: what is being handed on goes its way, and so does
        // new input unless earlier input is still kept.
        if (!qir_loop_set_aside() && (FHandingOn > 0 || FKept.empty()))
            return false;
        FKept.push_back({Watched, std::unique_ptr<QEvent>(Event->clone())});
        QAbstractEventDispatcher::instance()->wakeUp();
        return true;
    }

private:
    void HandOn()
    {
        while (!FKept.empty() && !qir_loop_set_aside()) {
            auto [receiver, event] = std::move(FKept.front());
            FKept.pop_front();
            if (!receiver)
                continue;
            // A command may start a dialog of its own here and wait in it;
            // input meanwhile is kept behind what is left.
            ++FHandingOn;
            QCoreApplication::sendEvent(receiver, event.get());
            --FHandingOn;
        }
    }

    // The page raises the window clicked and exposes it whole, twice, at
    // each click: each time all of the window went to the browser's canvas
    // again, which took the first click after an open 30 ms. Each window's
    // picture is kept apart from the others', so a raise loses nothing of
    // it: a window exposed already, at the same size and pixel ratio, needs
    // no second exposure (what changes in it is drawn as it changes).
    static bool IsExposedAlready(QWindow *Window)
    {
        if (!Window->isExposed()) {
            Window->setProperty(ExposedProperty, QVariant());
            return false;
        }
        const QVariant exposed = QVariantList{Window->size(), Window->devicePixelRatio()};
        if (Window->property(ExposedProperty) == exposed)
            return true;
        Window->setProperty(ExposedProperty, exposed);
        return false;
    }

    static void Echo(QObject *Shown)
    {
        if (const auto *box = qobject_cast<QMessageBox *>(Shown))
            qir_log_dialog((box->windowTitle() + QStringLiteral(": ") + box->text()).toUtf8().constData());
        else if (const auto *dialog = qobject_cast<QDialog *>(Shown))
            qir_log_dialog(dialog->windowTitle().toUtf8().constData());
    }

    static constexpr const char *EchoedProperty = "qirEchoed";
    static constexpr const char *ExposedProperty = "qirExposed";
    std::deque<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> FKept;
    int FHandingOn = 0;
};

// The editor is there for the user once it is drawn and active (the keys
// pressed reach it): the page's first paint is marked then.
class TFirstPaintMark : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            FPainted = true;
        if (FPainted && static_cast<QWidget *>(Watched)->isActiveWindow()) {
            qir_mark_first_paint();
            Watched->removeEventFilter(this);
        }
        return false;
    }

private:
    bool FPainted = false;
};

} // namespace

void PrepareHostEventLoop() { QCoreApplication::setEventDispatcher(new TPageEventDispatcher); }

void PrepareHost(QApplication &App)
{
    // The faces the windows were designed with, in metric twins: the page
    // has no system faces, and the diagram must measure as on the desktop.
    const QDir faces(QStringLiteral(":/webfonts"));
    for (const QString &face : faces.entryList(QDir::Files))
        QFontDatabase::addApplicationFont(faces.filePath(face));
    // The faces named in the diagram and the panes stand for their twins,
    // as a desktop's font configuration has them: the picture's text is
    // measured as the desktop measures it.
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    App.installEventFilter(new TPageEvents(&App));
}

void ShowOnHost(TfrmMain &Form)
{
    QObject::connect(&Form.Document(), &TProgDocument::ModifiedChanged, &Form,
                     [](bool Modified) { qir_set_unsaved(Modified); });
    qir_set_unsaved(Form.Modified());
    Form.installEventFilter(new TFirstPaintMark(&Form));
    Form.showFullScreen();
    // Active from the start, as a desktop makes a program's first window:
    // the keys pressed before any click reach it.
    Form.activateWindow();
}

bool HostHas(THostCommand Command)
{
    switch (Command) {
    case THostCommand::Exit:
        return false;
    }
    return false;
}
