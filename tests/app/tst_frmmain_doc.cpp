// SPDX-License-Identifier: GPL-2.0-or-later
// New, Open, Save and Save As of the main window through every branch of
// the save-changes question, with real files in a temporary folder and the
// dialogs answered by the test.

#include "AppTest.h"

#include "Ansi.h"
#include "Format.h"
#include "Progs.h"
#include "Strings.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

// Drives a TEditor by clicking its buttons and then compares the window, the document and the
// files on disk. Each test builds its own editor and queues the dialog replies first: Answers
// feeds the questions, Files the file dialogs, with nullopt standing for a cancelled one. The
// click runs the whole command, and Dialogs.Calls then holds what was asked, in order, so an index
// into it is a position in that conversation. Files are read back through a separate list, not
// through the editor under test. The metatype declaration lets TAnswer be a column of the data
// tables.
Q_DECLARE_METATYPE(TAnswer)

static QStringList NamesInFile(const QString &FileName)
{
    TProgList list;
    // A file that does not load becomes a one-entry list, so the caller's comparison fails and
    // prints the marker instead of an empty list.
    if (!list.LoadFromFile(FileName, {}))
        return {QStringLiteral("<rejected>")};
    return Names(list);
}

static QString Caption(const QString &Name) { return Format(Str::CaptionFormat, {Str::AppTitle, Name}); }

// Makes the document modified the way a user does: one more program.
static void Edit(TEditor &Ed) { Ed.Click("btnInsProg"); }

// Compares the document, both grids and the frame with the state after New. A failed check returns
// from this helper only: the test is recorded as failed, but its remaining lines still run.
static void CheckUntitledNew(TEditor &Ed)
{
    QCOMPARE(Ed.Names(), QStringList{"Программа 1"});
    QCOMPARE(Ed.Form->ProgList()->Progs(0)->StepBytes(), std::vector<uint8_t>(8, 0));
    // Row counts include the heading row: one program gives 1 + 1 = 2, and its eight steps give 8
    // + 1 = 9.
    QCOMPARE(Ed.Progs()->RowCount(), 2);
    QCOMPARE(Ed.Steps()->RowCount(), 9);
    QCOMPARE(TEditor::ShownRowCount(Ed.Progs()), 2);
    QCOMPARE(TEditor::ShownRowCount(Ed.Steps()), 9);
    // The document's own name is empty here; the word for an untitled set appears only in the
    // caption and the status bar.
    QCOMPARE(Ed.Form->FileName(), QString());
    QCOMPARE(Ed.Form->windowTitle(), Caption(Str::Untitled));
    QCOMPARE(Ed.Panel(0), QString());
    QCOMPARE(Ed.Panel(1), Str::Untitled);
    QVERIFY(!Ed.Form->Modified());
}

class TstFrmMainDoc : public QObject {
    Q_OBJECT

private slots:
    // Typing in the source pane must not count as a change to the program set, so New asks nothing
    // even though text was entered first.
    void newOnUnchangedDocument()
    {
        TEditor ed;
        auto *memSrc = ed.Child<QPlainTextEdit>("memSrc");
        QTest::keyClicks(memSrc, "int x;");
        ed.Click("btnFileNew");
        QVERIFY(ed.Dialogs.Calls.isEmpty());
        CheckUntitledNew(ed);
        const TProgSetHeader &header = ed.Form->ProgList()->ProgSetHeader();
        const QDate today = QDate::currentDate();
        QCOMPARE(QDate(header.Year(), header.Month, header.Day), today);
        // QCOMPARE wants the same type on both sides, hence the cast to int.
        QCOMPARE(int(header.ProgCount), 1);
        // The source pane keeps its text.
        QCOMPARE(memSrc->toPlainText(), QStringLiteral("int x;"));
    }

    void saveUntitledAsksForName()
    {
        QTemporaryDir dir;
        TEditor ed;
        Edit(ed);
        const QString file = dir.filePath("new set.qir");
        // The reply has to be queued before the click, because the dialog is answered while the
        // click is still being handled.
        ed.Dialogs.Files = {file};
        ed.Click("btnFileSave");
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"saveas"});
        const TFileDialogRequest &r = ed.Dialogs.Calls[0].Request;
        QCOMPARE(r.Kind, TFileDialogKind::SaveAs);
        QCOMPARE(r.Filter, QStringLiteral("Программы аппарата QIR (*.qir)|*.qir"));
        QCOMPARE(r.DefaultSuffix, QStringLiteral("qir"));
        // An untitled document starts the dialog in the program's own folder; once it has a name,
        // the request carries an empty directory instead, as checked further down.
        QCOMPARE(r.Directory, QCoreApplication::applicationDirPath());
        QCOMPARE(r.FileName, Str::Untitled);

        // The inserted program lands in front of the current one, so "Программа 2" comes before
        // "Программа 1" in the file as well.
        QCOMPARE(NamesInFile(file), QStringList({"Программа 2", "Программа 1"}));
        QCOMPARE(ed.Form->FileName(), file);
        QCOMPARE(ed.Form->windowTitle(), QStringLiteral("QIR!Prog - new set.qir"));
        QCOMPARE(ed.Panel(1), Shown(file));
        QCOMPARE(ed.Panel(0), QString());
        QVERIFY(!ed.Form->Modified());

        // Named now: Save writes without asking, Save As proposes the bare name.
        Edit(ed);
        ed.Click("btnFileSave");
        // Calls is not cleared in between, so a count still at 1 means the second Save opened no
        // dialog.
        QCOMPARE(ed.Dialogs.Calls.size(), 1);
        QCOMPARE(NamesInFile(file).size(), 3);
        QVERIFY(!ed.Form->Modified());
        ed.Dialogs.Files = {std::nullopt};
        ed.Click("btnFileSaveAs");
        QCOMPARE(ed.Dialogs.Calls.size(), 2);
        QCOMPARE(ed.Dialogs.Calls[1].Request.FileName, QStringLiteral("new set.qir"));
        QCOMPARE(ed.Dialogs.Calls[1].Request.Directory, QString());
        QCOMPARE(ed.Form->FileName(), file);
    }

    // After Save As the editor belongs to the new file: b.qir receives the edited set, while a.qir
    // keeps the single program it was loaded with.
    void saveAsWritesNewFile()
    {
        QTemporaryDir dir;
        TEditor ed;
        const QString a = WriteSet(dir.filePath("a.qir"), ProgsNamed({"Один"}, 3));
        // Loads without the Open dialog, so nothing is recorded in Calls and no queued file is
        // used up.
        ed.Form->FileDoLoad(a);
        Edit(ed);
        const QString b = dir.filePath("b.qir");
        ed.Dialogs.Files = {b};
        ed.Click("btnFileSaveAs");
        QCOMPARE(NamesInFile(b), QStringList({"Программа 2", "Один"}));
        QCOMPARE(NamesInFile(a), QStringList{"Один"});
        QCOMPARE(ed.Form->FileName(), b);
        QCOMPARE(ed.Form->windowTitle(), Caption("b.qir"));
        QCOMPARE(ed.Panel(1), Shown(b));
        QVERIFY(!ed.Form->Modified());
    }

    // Opens from an unchanged untitled document, so no question precedes the dialog. The text of
    // the source pane belongs to the window and must survive the load.
    void openAsksForFile()
    {
        QTemporaryDir dir;
        TEditor ed;
        auto *memSrc = ed.Child<QPlainTextEdit>("memSrc");
        memSrc->setPlainText("kept");
        const QString a = WriteSet(dir.filePath("a.qir"), ProgsNamed({"Один", "Два"}, 3));
        ed.Dialogs.Files = {a};
        ed.Click("btnFileOpen");
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"open"});
        // A copy rather than a reference, since the same variable later takes the second request.
        TFileDialogRequest r = ed.Dialogs.Calls[0].Request;
        QCOMPARE(r.Kind, TFileDialogKind::Open);
        QCOMPARE(r.Filter, Str::QirFileFilter + u'|' + Str::FirmwareFileFilter + u'|' + Str::HeaderFileFilter);
        QCOMPARE(r.DefaultSuffix, QStringLiteral("qir"));
        QCOMPARE(r.Directory, QCoreApplication::applicationDirPath());
        QCOMPARE(r.FileName, Str::Untitled);

        QCOMPARE(ed.Names(), QStringList({"Один", "Два"}));
        // Two programs of three steps each: 2 + 1 = 3 rows and 3 + 1 = 4 rows with the headings.
        // The current row is 1 because row 0 is the heading.
        QCOMPARE(ed.Progs()->RowCount(), 3);
        QCOMPARE(ed.Progs()->Row(), 1);
        QCOMPARE(ed.Steps()->RowCount(), 4);
        QCOMPARE(TEditor::ShownRowCount(ed.Progs()), 3);
        QCOMPARE(TEditor::ShownRowCount(ed.Steps()), 4);
        QCOMPARE(ed.Form->windowTitle(), Caption("a.qir"));
        QCOMPARE(ed.Panel(1), Shown(a));
        QVERIFY(!ed.Form->Modified());
        QCOMPARE(memSrc->toPlainText(), QStringLiteral("kept"));
        const TProgSetHeader &header = ed.Form->ProgList()->ProgSetHeader();
        // The date must come from the file, whereas New stamps the current day.
        QCOMPARE(QDate(header.Year(), header.Month, header.Day), QDate(2024, 5, 17));

        // A named document proposes its full path; cancelling changes nothing.
        ed.Dialogs.Files = {std::nullopt};
        ed.Click("btnFileOpen");
        r = ed.Dialogs.Calls[1].Request;
        QCOMPARE(r.FileName, a);
        QCOMPARE(r.Directory, QString());
        QCOMPARE(ed.Names(), QStringList({"Один", "Два"}));
        QCOMPARE(ed.Form->FileName(), a);
    }

    void openMalformedFromUnchanged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The bytes start with "QIR!" and the block has its full 256 bytes, yet the load must
        // still fail with the same message as for an empty file.
        QByteArray wrongSignature(256, '\0');
        wrongSignature.replace(0, 4, "QIR!");
        wrongSignature[255] = 0x0D;
        wrongSignature[10] = 1;
        QTest::newRow("signature") << wrongSignature << Str::FileFormatError1;
        QTest::newRow("empty file") << QByteArray() << Str::FileFormatError1;
    }

    // A rejected file does not bring the previous document back: with nothing unsaved to lose, the
    // editor ends up with a new untitled set, although a.qir was open before.
    void openMalformedFromUnchanged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        TEditor ed;
        const QString a = WriteSet(dir.filePath("a.qir"), ProgsNamed({"Один"}, 3));
        ed.Form->FileDoLoad(a);
        const QString bad = dir.filePath("bad.qir");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes the bytes to disk before the editor reads the file.
        f.close();
        ed.Dialogs.Files = {bad};
        ed.Click("btnFileOpen");
        QCOMPARE(ed.Dialogs.Kinds(), QStringList({"open", "warning"}));
        QCOMPARE(ed.Dialogs.Calls[1].Text, Format(message, {Shown(bad)}));
        CheckUntitledNew(ed);
    }

    void openMalformedAfterNo_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<TAnswer>("second");
        // Empty means that no Save As dialog is expected, "cancel" that it is dismissed, and
        // anything else is the file name to save under.
        QTest::addColumn<QString>("saveAs");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("replaced");
        // The part common to all rows. Only an untitled document answered with Yes adds a Save As
        // dialog; a named one is saved straight to its own file.
        const QStringList base{"question", "open", "warning", "question"};
        QTest::newRow("untitled, Cancel") << false << TAnswer::Cancel << "" << base << false;
        QTest::newRow("untitled, No") << false << TAnswer::No << "" << base << true;
        QTest::newRow("untitled, Yes, Save As cancelled")
            << false << TAnswer::Yes << "cancel" << base + QStringList{"saveas"} << false;
        QTest::newRow("untitled, Yes, saved") << false << TAnswer::Yes << "saved.qir"
                                              << base + QStringList{"saveas"} << true;
        QTest::newRow("named, Cancel") << true << TAnswer::Cancel << "" << base << false;
        QTest::newRow("named, Yes") << true << TAnswer::Yes << "" << base << true;
    }

    // The first No only allows choosing a file. When that file turns out malformed, the old
    // document is still there and the user is asked again before it is replaced by an empty one.
    // Cancel, or a cancelled Save As, must leave it fully intact.
    void openMalformedAfterNo()
    {
        QFETCH(bool, named);
        QFETCH(TAnswer, second);
        QFETCH(QString, saveAs);
        QFETCH(QStringList, asked);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        TEditor ed;
        const QString a = WriteSet(dir.filePath("a.qir"), ProgsNamed({"Один"}, 3));
        if (named)
            ed.Form->FileDoLoad(a);
        Edit(ed);
        const QStringList before = ed.Names();
        const QString name = ed.Form->FileName();
        // Its header is fine, its program block is cut short.
        const QString bad = dir.filePath("bad.qir");
        // Writes a valid set and reads it back. The QFile inside the lambda is closed on return,
        // before the same path is opened again for writing.
        QByteArray bytes = [&] {
            QFile f(WriteSet(bad, ProgsNamed({"Чужая", "Вторая"}, 3)));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // Only the tail is lost, so the load gets past the header and fails with FileFormatError2
        // instead of FileFormatError1.
        bytes.chop(5);
        QFile f(bad);
        // WriteOnly alone truncates, so none of the old tail stays behind the shortened data.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();

        ed.Dialogs.Answers = {TAnswer::No, second};
        ed.Dialogs.Files = {bad};
        if (saveAs == "cancel")
            ed.Dialogs.Files << std::nullopt;
        else if (!saveAs.isEmpty())
            ed.Dialogs.Files << dir.filePath(saveAs);
        ed.Click("btnFileOpen");

        QCOMPARE(ed.Dialogs.Kinds(), asked);
        // Catches replies that were queued but never asked for, such as a Save As that did not
        // open.
        QVERIFY(ed.Dialogs.AllUsed());
        QCOMPARE(ed.Dialogs.Calls[2].Text, Format(Str::FileFormatError2, {Shown(bad)}));
        // The second question is about the document that was open before.
        QCOMPARE(ed.Dialogs.Calls[3].Text, Format(Str::SaveChangesQuestion, {name.isEmpty() ? Str::Untitled : Shown(name)}));
        if (replaced) {
            CheckUntitledNew(ed);
        } else {
            QCOMPARE(ed.Names(), before);
            QCOMPARE(ed.Form->FileName(), name);
            QVERIFY(ed.Form->Modified());
            // For the named case before is "Программа 2" and "Один", so the grid has 2 + 1 = 3
            // rows.
            QCOMPARE(ed.Progs()->RowCount(), before.size() + 1);
        }
        // What was saved is the previous document, nothing of the rejected file.
        if (named && second == TAnswer::Yes)
            QCOMPARE(NamesInFile(a), before);
        if (saveAs == "saved.qir")
            QCOMPARE(NamesInFile(dir.filePath(saveAs)), before);
    }

    // Unlike a malformed file, a missing one leads to no second question: the document stays and
    // remains modified, even though the user answered No to saving it.
    void openMissingFile()
    {
        QTemporaryDir dir;
        TEditor ed;
        Edit(ed);
        const QString missing = dir.filePath("missing.qir");
        ed.Dialogs.Answers = {TAnswer::No};
        ed.Dialogs.Files = {missing};
        ed.Click("btnFileOpen");
        // Reported by the default error box; the editor goes on as it was.
        QCOMPARE(ed.Dialogs.Kinds(), QStringList({"question", "open", "error"}));
        QCOMPARE(ed.Dialogs.Calls[2].Text, Format(Str::FileOpenError, {Shown(missing)}));
        QCOMPARE(ed.Names(), QStringList({"Программа 2", "Программа 1"}));
        QCOMPARE(ed.Form->FileName(), QString());
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Panel(0), Str::Modified);
        QCOMPARE(ed.Progs()->RowCount(), 3);
        // A click with Ctrl on the first step sets its highest bit, 0x80, which proves that grid
        // and document still work together after the error.
        TEditor::ClickCell(ed.Steps(), 1, 1, Qt::ControlModifier);
        QCOMPARE(ed.Form->ProgList()->Progs(0)->Steps(0), uint8_t(0x80));
    }

    void saveFails()
    {
        QTemporaryDir dir;
        TEditor ed;
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        const QString a = WriteSet(dir.filePath("sub/a.qir"), ProgsNamed({"Один"}, 3));
        ed.Form->FileDoLoad(a);
        // With its folder gone the file cannot be created, whatever the user's rights; permission
        // bits would not stop root.
        QVERIFY(QDir(dir.filePath("sub")).removeRecursively());
        Edit(ed);
        ed.Click("btnFileSave");
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"error"});
        QCOMPARE(ed.Dialogs.Calls[0].Text, Format(Str::FileCreateError, {Shown(a)}));
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Panel(0), Str::Modified);
        QCOMPARE(ed.Form->FileName(), a);
    }

    void saveAsFailsKeepsName_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("named") << true;
        QTest::newRow("untitled") << false;
    }

    // A failed Save As must change nothing in the window, and the next Save must follow the old
    // name: a.qir without a dialog if named, otherwise a new Save As dialog.
    void saveAsFailsKeepsName()
    {
        QFETCH(bool, named);
        QTemporaryDir dir;
        TEditor ed;
        const QString a = WriteSet(dir.filePath("a.qir"), ProgsNamed({"Один"}, 3));
        if (named)
            ed.Form->FileDoLoad(a);
        Edit(ed);
        const QString name = ed.Form->FileName();
        const QString caption = ed.Form->windowTitle();
        // A folder where the file should go cannot be written.
        const QString target = dir.filePath("folder.qir");
        QVERIFY(QDir(dir.path()).mkdir("folder.qir"));
        ed.Dialogs.Files = {target};
        ed.Click("btnFileSaveAs");
        QCOMPARE(ed.Dialogs.Kinds(), QStringList({"saveas", "error"}));
        // The failure may be reported at creation or at writing, so both messages pass; the first
        // may be followed by more text.
        QVERIFY(ed.Dialogs.Calls[1].Text.startsWith(Format(Str::FileCreateError, {Shown(target)})) ||
                ed.Dialogs.Calls[1].Text == Format(Str::FileWriteError, {Shown(target)}));
        // Name, caption, status bar and modified mark are as they were...
        QCOMPARE(ed.Form->FileName(), name);
        QCOMPARE(ed.Form->windowTitle(), caption);
        QCOMPARE(ed.Panel(1), name.isEmpty() ? Str::Untitled : Shown(name));
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Panel(0), Str::Modified);
        // ...so a later Save goes where the window says.
        ed.Dialogs.Calls.clear();
        const QString b = dir.filePath("b.qir");
        if (!named)
            ed.Dialogs.Files = {b};
        ed.Click("btnFileSave");
        QCOMPARE(ed.Dialogs.Kinds(), named ? QStringList{} : QStringList{"saveas"});
        QCOMPARE(NamesInFile(named ? a : b), QStringList({"Программа 2", named ? "Один" : "Программа 1"}));
        QVERIFY(!ed.Form->Modified());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this .cpp; without it
// the meta-object code would be missing at link time.
QIR_APP_TEST_MAIN(TstFrmMainDoc)
#include "tst_frmmain_doc.moc"
