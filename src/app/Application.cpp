#include "Application.h"

#include "Dialogs.h"
#include "Errors.h"

#include <exception>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv), FDialogs(&TQtDialogs::Instance()) {}

bool TApplication::notify(QObject *Receiver, QEvent *Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const EQirError &e) {
        ShowException(e.message());
    } catch (const std::exception &e) {
        ShowException(QString::fromLocal8Bit(e.what()));
    }
    // The event counts as handled: the command ended at the error.
    return true;
}

void TApplication::ShowException(const QString &Message)
{
    FDialogs->Error(activeWindow(), Message);
}
