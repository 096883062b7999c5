// SPDX-License-Identifier: GPL-2.0-or-later
// The floor for start-up: a stock-widgets main window of the editor's shape
// (a toolbar of icons, two text tables holding what a new document shows,
// a status bar), ended by its first paint.

#include "FirstPaintQuit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>

namespace {

QTableWidget *Table(int Rows, int Cols, const QString &Text)
{
    auto *table = new QTableWidget(Rows, Cols);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            table->setItem(r, c, new QTableWidgetItem(Text));
    table->horizontalHeader()->setDefaultSectionSize(24);
    return table;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(854, 452);

    QToolBar *bar = window.addToolBar(QStringLiteral("tools"));
    const QStyle::StandardPixmap icons[] = {
        QStyle::SP_FileIcon,          QStyle::SP_DialogOpenButton, QStyle::SP_DialogSaveButton,
        QStyle::SP_DriveFDIcon,       QStyle::SP_FileDialogDetailedView, QStyle::SP_BrowserReload,
        QStyle::SP_DialogApplyButton, QStyle::SP_FileDialogContentsView, QStyle::SP_MessageBoxInformation,
        QStyle::SP_DialogCloseButton};
    for (const QStyle::StandardPixmap icon : icons)
        bar->addAction(window.style()->standardIcon(icon), QString());

    auto *central = new QWidget;
    auto *layout = new QHBoxLayout(central);
    QTableWidget *progs = Table(1, 1, QStringLiteral("Программа 1"));
    progs->horizontalHeader()->setDefaultSectionSize(180);
    layout->addWidget(progs);
    layout->addWidget(Table(8, 4, QStringLiteral("==")));
    window.setCentralWidget(central);

    window.statusBar()->showMessage(QStringLiteral("Без имени"));

    TFirstPaintQuit quit(&window);
    window.show();
    return app.exec();
}
