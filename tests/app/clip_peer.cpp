// One of two editors in separate processes sharing the desktop's clipboard,
// driven by real mouse and key events as a user would drive them:
//   clip_peer copy SET.qir READY   writes SET.qir, selects programs 1 to 3 and
//                                  steps 2 to 5 of program 3, presses Ctrl+C,
//                                  then creates READY and stays, owning the
//                                  clipboard, until it is ended
//   clip_peer paste SET.qir OUT.qir  opens SET.qir, presses Ctrl+V on step 1 of
//                                  program 1 and saves OUT.qir; prints the
//                                  clipboard's formats; exit 1 on any warning

#include "AppTest.h"
#include "TestHelpers.h"

#include "ProgDocument.h"

#include <QClipboard>
#include <QFile>
#include <QMimeData>

#include <cstdio>

namespace {

int Fail(const char *What)
{
    std::fprintf(stderr, "clip_peer: %s\n", What);
    return 2;
}

bool Activate(TEditor &Ed)
{
    return ActivateWindow(Ed.Form.get(), 30000);
}

void Key(TDrawGrid *Grid, int Key)
{
    Grid->setFocus();
    QTest::keyClick(Grid, Qt::Key(Key), Qt::ControlModifier);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QIR!Prog"));
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return Fail("usage: clip_peer copy SET.qir READY | paste SET.qir OUT.qir");
    TEditor ed;
    if (!Activate(ed))
        return Fail("the window did not become active");

    if (args[1] == u"copy") {
        ed.LoadSet(args[2], {{"P1", StepsOf("\x01\x01\x01")},
                             {"P2", StepsOf("\x02\x02\x02\x02")},
                             {"Третья", StepsOf("\x11\x22\x33\x44\x55\x66")}});
        TEditor::ClickCell(ed.Progs(), 1, 1);
        TEditor::ClickCell(ed.Progs(), 1, 3, Qt::ShiftModifier);
        TEditor::ClickCell(ed.Steps(), 2, 2);
        TEditor::ClickCell(ed.Steps(), 3, 5, Qt::ShiftModifier);
        Key(ed.Steps(), Qt::Key_C);
        QTest::qWait(300); // painted, for the screenshot
        QFile ready(args[3]);
        if (!ready.open(QIODevice::WriteOnly))
            return Fail("cannot create the ready file");
        ready.close();
        return app.exec(); // serves the clipboard until ended
    }
    if (args[1] == u"paste") {
        ed.Form->FileDoLoad(args[2]);
        TEditor::ClickCell(ed.Steps(), 1, 1);
        Key(ed.Steps(), Qt::Key_V);
        if (const QMimeData *mime = QGuiApplication::clipboard()->mimeData())
            std::printf("formats: %s\n", qPrintable(mime->formats().join(u' ')));
        for (const TScriptedDialogs::TCall &call : ed.Dialogs.Calls)
            std::printf("%s: %s\n", qPrintable(call.Kind), qPrintable(call.Text));
        ed.Form->Document().Save(args[3]);
        return ed.Dialogs.Calls.isEmpty() ? 0 : 1;
    }
    return Fail("unknown mode");
}
