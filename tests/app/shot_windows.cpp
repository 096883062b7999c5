// SPDX-License-Identifier: GPL-2.0-or-later
// Shows one of the editor's secondary windows the way a user sees it, for
// the screenshots of smoke_windows.sh:
//   shot_windows preview FILE.qir   the preview of a 99 x 99 set, saved to
//                                   FILE.qir and opened from there,
//                                   scrolled to the middle of the picture
//   shot_windows print FILE.qir     the same set's print preview, opened
//                                   from the preview with "Печать..."
//   shot_windows about              the About box
//   shot_windows player             the playback window, paused on a step
//                                   with all three channel states
// Runs until it is ended.

#include "Application.h"
#include "Dialogs.h"
#include "ProgDocument.h"
#include "ProgPlayer.h"
#include "Progs.h"
#include "UfrmAbout.h"
#include "UfrmPlayer.h"
#include "UfrmPreview.h"

#include <QScrollArea>
#include <QTemporaryDir>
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
    if (mode == u"player") {
        TProgList list;
        list.NewDocument(QDate(2026, 12, 15));
        auto prog = std::make_unique<TProg>(12, QByteArray("\xc1\xe5\xe3\xf3\xf9\xe8\xe9 \xee\xe3\xee\xed\xfc"));
        const uint8_t steps[12] = {0x80, 0x40, 0x20, 0x10, 0xB2, 0x4C, 0xF0, 0xFF, 0x00, 0x88, 0x44, 0x33};
        for (int i = 0; i < 12; ++i)
            prog->SetSteps(i, steps[i]);
        list.SetProg(0, std::move(prog));
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("player.qir"));
        list.SaveToFile(name);
        TProgDocument doc;
        if (!doc.Load(name, {}))
            return 1;
        TProgPlayer player(doc);
        TfrmPlayer form(player, nullptr);
        player.Start(0, 4);
        player.Pause();
        form.show();
        return app.exec();
    }
    if ((mode != u"preview" && mode != u"print") || argc < 3) {
        std::fputs("usage: shot_windows preview|print FILE.qir | about | player\n", stderr);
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
