// SPDX-License-Identifier: GPL-2.0-or-later
// The save-changes question, asked once for every command that gives a
// document up: what each answer does, on a document and the scripted
// dialogs without the main window, and then one row per command that asks
// it, by real clicks and keys in the main window.

#include "AppTest.h"
#include "TestHelpers.h"

#include "DocController.h"
#include "Format.h"
#include "ProgDocument.h"
#include "Strings.h"

#include <QTemporaryDir>

Q_DECLARE_METATYPE(TAnswer)

class TstDocController : public QObject {
    Q_OBJECT

private slots:
    void checkFileSave_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<TAnswer>("answer");
        QTest::addColumn<QString>("saveAs"); // "", "cancel", "fail" or a file name
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("result"); // "true", "false" or "error"
        QTest::newRow("unchanged") << false << false << TAnswer::Cancel << "" << QStringList{} << "true";
        QTest::newRow("Cancel") << false << true << TAnswer::Cancel << "" << QStringList{"question"} << "false";
        QTest::newRow("No") << true << true << TAnswer::No << "" << QStringList{"question"} << "true";
        QTest::newRow("untitled, Yes, Save As cancelled")
            << false << true << TAnswer::Yes << "cancel" << QStringList{"question", "saveas"} << "false";
        QTest::newRow("untitled, Yes, saved")
            << false << true << TAnswer::Yes << "b.qir" << QStringList{"question", "saveas"} << "true";
        QTest::newRow("untitled, Yes, save fails")
            << false << true << TAnswer::Yes << "fail" << QStringList{"question", "saveas"} << "error";
        QTest::newRow("named, Yes") << true << true << TAnswer::Yes << "" << QStringList{"question"} << "true";
    }

    void checkFileSave()
    {
        QFETCH(bool, named);
        QFETCH(bool, modified);
        QFETCH(TAnswer, answer);
        QFETCH(QString, saveAs);
        QFETCH(QStringList, asked);
        QFETCH(QString, result);
        QTemporaryDir dir;
        TScriptedDialogs dialogs;
        TProgDocument doc;
        TDocController commands(doc, dialogs, nullptr);
        const QString a = WriteSet(dir.filePath("a.qir"), ProgsNamed({"Один"}, 3));
        if (named)
            commands.FileDoLoad(a);
        else
            commands.FileDoNew();
        if (modified)
            doc.InsertSteps(0, 0, {0x80});
        const QString name = doc.FileName();
        if (modified)
            dialogs.Answers = {answer};
        if (saveAs == "cancel")
            dialogs.Files = {std::nullopt};
        else if (saveAs == "fail")
            dialogs.Files = {dir.path()}; // a folder cannot be written as a file
        else if (!saveAs.isEmpty())
            dialogs.Files = {dir.filePath(saveAs)};

        QString got;
        try {
            got = commands.CheckFileSave() ? "true" : "false";
        } catch (const std::exception &) {
            got = "error";
        }
        QCOMPARE(got, result);
        QCOMPARE(dialogs.Kinds(), asked);
        QVERIFY(dialogs.AllUsed());
        if (!asked.isEmpty())
            QCOMPARE(dialogs.Calls[0].Text, Format(Str::SaveChangesQuestion, {name.isEmpty() ? Str::Untitled : Shown(name)}));
        // Only a written file makes the document unchanged; the name follows the file written.
        const bool written = answer == TAnswer::Yes && result == "true";
        QCOMPARE(doc.Modified(), modified && !written);
        QCOMPARE(doc.FileName(), written && !named ? dir.filePath(saveAs) : name);
        if (written) {
            const std::vector<TProgDef> set = SetIn(doc.FileName());
            QVERIFY(!set.empty() && !set.front().Steps.empty());
            QCOMPARE(set.front().Steps.front(), uint8_t(0x80));
        }
    }

    // Every command that gives the document up asks first; Cancel keeps
    // it, No lets the command go on.
    void callers_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<TAnswer>("answer");
        for (const char *caller : {"New", "Open", "open from outside", "Exit", "close box", "rejected file"}) {
            QTest::newRow(qPrintable(QString::fromLatin1(caller) + ", Cancel")) << caller << TAnswer::Cancel;
            QTest::newRow(qPrintable(QString::fromLatin1(caller) + ", No")) << caller << TAnswer::No;
        }
        // The save fails: the error is shown and the window stays open.
        QTest::newRow("close box, Yes, save fails") << "close box" << TAnswer::Yes;
    }

    void callers()
    {
        QFETCH(QString, caller);
        QFETCH(TAnswer, answer);
        QTemporaryDir dir;
        const QString other = WriteSet(dir.filePath("other.qir"), ProgsNamed({"Другая"}, 2));
        const QString bad = WriteFile(dir.filePath("bad.qir"), "!QIR");
        TEditor ed;
        ed.Click("btnInsProg");
        const QStringList before = ed.Names();
        ed.Dialogs.Answers = {answer};
        QStringList asked{"question"};
        if (caller == "New") {
            ed.Click("btnFileNew");
        } else if (caller == "Open") {
            ed.Dialogs.Files = {other};
            ed.Click("btnFileOpen");
            if (answer == TAnswer::No)
                asked << "open";
            else
                ed.Dialogs.Files.clear();
        } else if (caller == "open from outside") {
            ed.Form->OpenAtStart({other});
        } else if (caller == "Exit") {
            ed.Click("btnExit");
        } else if (caller == "close box") {
            if (answer == TAnswer::Yes) {
                ed.Dialogs.Files = {dir.path()}; // a folder cannot be written as a file
                asked << "saveas" << "error";
            }
            ed.Form->close();
        } else {
            // The reader's warning, then New's question about the document as it was.
            ed.Dialogs.Answers = {TAnswer::No, answer};
            ed.Dialogs.Files = {bad};
            ed.Click("btnFileOpen");
            asked = QStringList{"question", "open", "warning", "question"};
        }
        QCOMPARE(ed.Dialogs.Kinds(), asked);
        QVERIFY(ed.Dialogs.AllUsed());
        const bool gaveUp = answer == TAnswer::No;
        if (!gaveUp) {
            QCOMPARE(ed.Names(), before);
            QVERIFY(ed.Form->Modified());
            QVERIFY(ed.Form->isVisible());
        } else if (caller == "Exit" || caller == "close box") {
            QVERIFY(!ed.Form->isVisible());
        } else {
            QVERIFY(ed.Names() != before);
            QVERIFY(!ed.Form->Modified());
        }
    }

private:
    static std::vector<TProgDef> SetIn(const QString &FileName)
    {
        TProgList list;
        if (!list.LoadFromFile(FileName, {}))
            return {};
        return ProgsOf(list);
    }
};

QIR_APP_TEST_MAIN(TstDocController)
#include "tst_doccontroller.moc"
