// SPDX-License-Identifier: GPL-2.0-or-later
// Shows one of the editor's secondary windows the way a user sees it, for
// the screenshots of smoke_windows.sh:
//   shot_windows preview FILE.qir   the preview of a 99 x 99 set, saved to
//                                   FILE.qir and opened from there,
//                                   scrolled to the middle of the picture
//   shot_windows print FILE.qir     the same set's print preview, opened
//                                   from the preview with "Печать..."
//   shot_windows about              the About box
// Runs until it is ended.

#include "Application.h"
#include "Dialogs.h"
#include "Progs.h"
#include "UfrmAbout.h"
#include "UfrmPreview.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QIR!Prog"));
    QApplication::setApplicationDisplayName(QString());
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    if (mode == u"about") {
        TfrmAbout form;
        form.show();
        return app.exec();
    }
    if ((mode != u"preview" && mode != u"print") || argc < 3) {
        std::fputs("usage: shot_windows preview|print FILE.qir | about\n", stderr);
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[2]);
    TProgList list;
    list.NewDocument(QDate(2026, 12, 15));
    list.Clear();
    for (int k = 0; k < 99; ++k) {
        auto p = std::make_unique<TProg>(99, QByteArray("p"));
        for (int i = 0; i < 99; ++i)
            p->SetSteps(i, uint8_t(k * 31 + i * 7));
        list.Add(std::move(p));
    }
    list.SaveToFile(name);
    if (!list.LoadFromFile(name, {}))
        return 1;
    TfrmPreview form(TQtDialogs::Instance(), nullptr);
    form.Prepare(list);
    form.show();
    auto *scroll = form.findChild<QScrollArea *>(QStringLiteral("ScrollBox1"));
    for (QScrollBar *bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()})
        bar->setValue(bar->maximum() / 2);
    if (mode == u"print")
        QTimer::singleShot(0, &form, [&form] { form.pmPrintClick(); });
    return app.exec();
}
