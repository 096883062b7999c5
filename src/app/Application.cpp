// SPDX-License-Identifier: GPL-2.0-or-later
#include "Application.h"

#include "Dialogs.h"
#include "Errors.h"
#include "Faces.h"
#include "QtSettingsSink.h"
#include "QtTextsAdded.h"
#include "Strings.h"

#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <csignal>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv), FDialogs(&TQtDialogs::Instance())
{
#ifdef SIGXFSZ
    // Past a file size limit a save's write fails with EFBIG and is
    // reported like a full disk, instead of the signal ending the editor,
    // and every unsaved edit with it, in the middle of a rewrite.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
    // A FIFO whose reader goes away mid-save: the write fails with EPIPE
    // and the save says so, instead of the signal ending the editor and
    // every unsaved edit with it.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // The icon of every window, the one the menu entry and the About box show too.
    // Only the frame's sizes: the X server is sent every size the icon holds,
    // for each window, and 128 and 256 pixels made that 725 KB before the
    // first paint. Menus and launchers take the large ones from the theme.
    // The sizes are the folders the build put in the resources.
    QIcon icon;
    const QDir sizes(QStringLiteral(":/appicon"));
    for (const QString &size : sizes.entryList(QDir::Dirs, QDir::Name))
        icon.addFile(sizes.filePath(size + QStringLiteral("/qirprog.png")));
    setWindowIcon(icon);
    // The menu entry's name, by which a Wayland desktop ties the windows to it.
    setDesktopFileName(QStringLiteral(QIR_APP_ID));

#ifdef Q_OS_WIN
    // The message boxes and lists keep the system's face, which Windows
    // names directly: where it is not installed (Wine, a stripped-down
    // system) their text would come out in a serif stand-in.
    setFont(WithInstalledFace(font()));
#endif

    // Qt's file dialog would keep its history in the user's settings.
    SendQtSettingsNowhere();

    // Qt's own dialogs, buttons and context menus speak the editor's
    // language, whatever the locale. Without the catalogue they stay in
    // English; the editor's own texts do not depend on it.
    auto *translator = new QTranslator(this);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    installTranslator(new TQtTextsAdded(this));
}

bool TApplication::notify(QObject *Receiver, QEvent *Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        ShowException(std::current_exception());
    }
    // The event counts as handled: the command ended at the error.
    return true;
}

void TApplication::ShowException(std::exception_ptr Error)
{
    QString message;
    try {
        std::rethrow_exception(Error);
    } catch (const EQirError &e) {
        message = e.message();
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = Str::UnknownError;
    }
    auto *app = qobject_cast<TApplication *>(QCoreApplication::instance());
    TDialogs &dialogs = app ? *app->FDialogs : TQtDialogs::Instance();
    dialogs.Error(QApplication::activeWindow(), message);
}
