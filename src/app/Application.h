// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The application object and its default error box: whatever a command
// raises is shown as a message box with the error's message, and the run
// goes on with the state the command had reached.

#include <QApplication>

#include <exception>

class TDialogs;

class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    // The last resort for an error that leaves an event handler.
    bool notify(QObject *Receiver, QEvent *Event) override;

    // Where the error box goes; the desktop's dialogs unless set.
    void SetDialogs(TDialogs *Dialogs) { FDialogs = Dialogs; }

    // Shows the error in flight (called from a catch block).
    static void ShowException(std::exception_ptr Error);

private:
    TDialogs *FDialogs;
};

// Runs one command of the user's. Its error is caught here, before it could
// unwind through the toolkit's own frames, and shown by the default error
// box. False when it raised.
template <class TCommand> bool RunCommand(TCommand &&Command)
{
    try {
        Command();
        return true;
    } catch (...) {
        TApplication::ShowException(std::current_exception());
    }
    return false;
}
