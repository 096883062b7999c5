// SPDX-License-Identifier: GPL-2.0-or-later
// The floor for start-up: a bare Qt main window, ended by its first paint.

#include "FirstPaintQuit.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(854, 452);
    TFirstPaintQuit quit(&window);
    window.show();
    return app.exec();
}
