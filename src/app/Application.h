#pragma once
// The application object: whatever a command raises and leaves its event
// handler is shown here as the default error box, and the run goes on.

#include <QApplication>

class TDialogs;

class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *Receiver, QEvent *Event) override;

    // Where the error box goes; the desktop's dialogs unless set.
    void SetDialogs(TDialogs *Dialogs) { FDialogs = Dialogs; }
    void ShowException(const QString &Message);

private:
    TDialogs *FDialogs;
};
