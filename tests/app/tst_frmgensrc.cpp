// SPDX-License-Identifier: GPL-2.0-or-later
// "Создать" with the generation settings dialog, and "Сохранить код": the
// dialog driven by real keys and clicks, files in a temporary folder, the
// file dialog answered by the test.

#include "AppTest.h"
#include "TestHelpers.h"

#include "Ansi.h"
#include "Format.h"
#include "MemoText.h"
#include "Progs.h"
#include "Strings.h"
#include "UfrmGenSrcOptions.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {

using TScript = std::function<void(TfrmGenSrcOptions *)>;

QPlainTextEdit *Memo(QWidget *Dialog, const char *Name) { return In<QPlainTextEdit>(Dialog, Name); }
QLineEdit *Edit(QWidget *Dialog, const char *Name) { return In<QLineEdit>(Dialog, Name); }
void ClickOk(QWidget *Dialog) { QTest::mouseClick(In<QPushButton>(Dialog, "btnOK"), Qt::LeftButton); }

// Clicks "Создать" and runs Script in the settings dialog.
bool Generate(TEditor &Ed, const TScript &Script)
{
    // The script is handed over before the click, because the flag is read as soon as the click
    // returns, with the dialog already closed. Callers must check the result: if no settings
    // dialog came up, the checks inside the script did not run either.
    const auto ran = WhenModal<TfrmGenSrcOptions>(Script);
    Ed.Click("btnGenerate");
    return *ran;
}

// A copy of the four generation settings. The defaulted comparison takes the lists line by line,
// so a header that gains or loses one empty line already counts as different.
struct TSettings {
    QStringList Header, Footer;
    QString LenDecl, StpDecl;
    bool operator==(const TSettings &) const = default;
};

// The values are copied into the struct's own lists and strings, so a snapshot stays as it was
// when the program list changes later.
TSettings Settings(const TProgList &List)
{
    return {List.SrcFileHeader(), List.SrcFileFooter(), List.SrcFilePrgLenDecl(), List.SrcFilePrgStpDecl()};
}

// The defaults are read from a fresh program list instead of being spelled out here, so the tests
// follow a change of the default texts. The list must be declared before the snapshot taken from
// it. Callers get a shared constant and copy it before altering a field.
const TSettings &Defaults()
{
    static const TProgList list;
    static const TSettings settings = Settings(list);
    return settings;
}

// The pane's text as the generator's lines put it there.
QString PaneText(const QStringList &Lines) { return HeaderFileText(Lines).replace(QStringLiteral("\r\n"), "\n"); }

// Read through MemoText and not toPlainText(), because Qt's toPlainText() turns a no-break space
// into a plain one, and the first program name of WriteSet contains such a byte.
QString Pane(const TEditor &Ed) { return MemoText(*Ed.Child<QPlainTextEdit>("memSrc")); }

// The expected lines come from the generator itself. Comparing the pane with them tests the way
// from generator to pane, not the wording of the generated code.
QStringList Generated(const TProgList &List)
{
    QStringList lines;
    List.GenSrc(lines);
    return lines;
}

// A set of two programs whose names and comment take the awkward bytes too:
// a no-break space, 0x98, a trailing backslash, a multi-line comment.
QString WriteSet(const QString &FileName)
{
    TProgList list;
    // This date and the version 7 below come back in the generated line "// Версия: 7;
    // 29.02.2020", which okRegenerates looks for.
    list.NewDocument(QDate(2020, 2, 29));
    list.ProgSetHeader().Version = 7;
    // The comment holds two kinds of line break: CR LF after the first line, and a lone CR
    // straight after a backslash.
    list.ProgSetHeader().SetComment(QByteArray("\xCA\xEE\xEC\xEC\xE5\xED\xF2\xE0\xF0\xE8\xE9\r\nline 2\\\rthree"));
    list.Clear();
    // Three steps, of which the first two get values here. With the two steps of the next program
    // the set has 3 + 2 = 5, the number settingsSurviveNewAndOpen expects in "steps[5]".
    auto a = std::make_unique<TProg>(3, QByteArray("\xCF\xE5\xF0\xE2\xE0\xFF\xA0\x98 dir\\"));
    a->SetSteps(0, 0x80);
    a->SetSteps(1, 0xC8);
    list.Add(std::move(a));
    // The name contains "%d" and "%s", so it would not come through unchanged if it were ever
    // taken for a format template.
    auto b = std::make_unique<TProg>(2, ToAnsi(QStringLiteral("Вторая %d %s")));
    b->SetSteps(0, 0x0F);
    b->SetSteps(1, 0xFF);
    list.Add(std::move(b));
    list.SaveToFile(FileName);
    return FileName;
}

// Clicks "Сохранить код" and answers the file dialog with FileName.
void SaveHeader(TEditor &Ed, const QString &FileName)
{
    // The answer has to be in place before the click, since the file dialog is asked for while the
    // click is being handled.
    Ed.Dialogs.Files = {FileName};
    Ed.Click("btnSaveHeader");
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". Every test builds its own TEditor, so settings, pane text and recorded dialogs do
// not carry over from one test to the next.
class TstFrmGenSrc : public QObject {
    Q_OBJECT

private slots:
    void dialogLayout()
    {
        TEditor ed;
        const bool ran = Generate(ed, [&](TfrmGenSrcOptions *dlg) {
            CheckFixedLayout(dlg, ed.Form.get(), Str::GenSrcOptionsCaption, QSize(649, 342),
                             {{"lblSrcFileHeader", {8, 12, 0, 0}},
                              {"lblSrcFileFooter", {327, 12, 0, 0}},
                              {"memSrcFileHeader", {8, 27, 313, 209}},
                              {"memSrcFileFooter", {327, 27, 313, 209}},
                              {"lblSrcFilePrgLenDecl", {8, 246, 0, 0}},
                              {"edSrcFilePrgLenDecl", {8, 263, 545, 22}},
                              {"lblSrcFilePrgStpDecl", {8, 294, 0, 0}},
                              {"edSrcFilePrgStpDecl", {8, 309, 545, 22}},
                              {"btnOK", {566, 261, 75, 25}},
                              {"btnCancel", {566, 307, 75, 25}}});
            // The first memo has the focus once the dialog is active.
            dlg->activateWindow();
            // Activation arrives through the event loop, so the focus is polled instead of being
            // compared once.
            QTRY_COMPARE(dlg->focusWidget(), Memo(dlg, "memSrcFileHeader"));
            const QStringList labels = {In<QLabel>(dlg, "lblSrcFileHeader")->text(),
                                        In<QLabel>(dlg, "lblSrcFileFooter")->text(),
                                        In<QLabel>(dlg, "lblSrcFilePrgLenDecl")->text(),
                                        In<QLabel>(dlg, "lblSrcFilePrgStpDecl")->text()};
            QCOMPARE(labels, (QStringList{"Верхний колонтитул:", "Нижний колонтитул:",
                                          "Заголовок массива длин программ:", "Заголовок массива шагов программ:"}));
            // The caption is written as escapes because its two letters are Cyrillic. Latin "OK"
            // looks the same but would not compare equal.
            QCOMPARE(In<QPushButton>(dlg, "btnOK")->text(), QStringLiteral("\u041E\u041A"));
            QCOMPARE(In<QPushButton>(dlg, "btnCancel")->text(), QStringLiteral("Отмена"));
            // Being the default button is what lets Enter in a one-line box accept the dialog, as
            // okRegenerates does.
            QVERIFY(In<QPushButton>(dlg, "btnOK")->isDefault());
            for (const char *name : {"memSrcFileHeader", "memSrcFileFooter"}) {
                QPlainTextEdit *memo = Memo(dlg, name);
                // The face, or its metric twin where the system lacks it.
                QVERIFY2(QStringList({"Courier New", "Liberation Mono"}).contains(memo->font().family()),
                         qPrintable(memo->font().family()));
                // pointSize() gives -1 for a font set in pixels, so this also holds the memos to a
                // size in points.
                QCOMPARE(memo->font().pointSize(), 8);
                QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
                QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
                QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            }
            for (const char *name : {"edSrcFilePrgLenDecl", "edSrcFilePrgStpDecl"})
                QVERIFY(QStringList({"Courier New", "Liberation Mono"}).contains(Edit(dlg, name)->font().family()));

            QCOMPARE(TabOrder(dlg, Memo(dlg, "memSrcFileHeader"), 6),
                     (QStringList{"memSrcFileHeader", "memSrcFileFooter", "edSrcFilePrgLenDecl", "edSrcFilePrgStpDecl",
                                  "btnOK", "btnCancel"}));
            QVERIFY(SaveShot(dlg, "gensrcoptions.png"));
        });
        // A failing check inside the lambda leaves the lambda and not the test, and without a
        // dialog no check runs at all. This line catches the second case.
        QVERIFY(ran);
    }

    // Esc, the Cancel button and the close box leave pane and settings as they were.
    void cancelChangesNothing_data() { AddCancelRows(); }
    void cancelChangesNothing()
    {
        QFETCH(QString, how);
        TEditor ed;
        auto *memSrc = ed.Child<QPlainTextEdit>("memSrc");
        // Text typed by hand differs from anything generated, so a regeneration after cancelling
        // would show in the comparison below.
        QTest::keyClicks(memSrc, "int x;");
        const bool ran = Generate(ed, [&](TfrmGenSrcOptions *dlg) {
            // Both a memo and a one-line box are changed first, so that cancelling has something
            // to discard in each kind of field.
            TypeText(Memo(dlg, "memSrcFileHeader"), QStringLiteral("// мой заголовок\n"));
            Retype(Edit(dlg, "edSrcFilePrgLenDecl"), QStringLiteral("x[%d]"));
            CancelDialog(dlg, how, Edit(dlg, "edSrcFilePrgLenDecl"));
            // The script is still running here, so the dialog object exists and can be asked
            // whether cancelling has hidden it.
            QVERIFY(dlg->isHidden());
        });
        QVERIFY(ran);
        QCOMPARE(memSrc->toPlainText(), QStringLiteral("int x;"));
        QCOMPARE(Settings(*ed.Form->ProgList()), Defaults());
        QVERIFY(!ed.Form->Modified());
        QVERIFY(ed.Dialogs.Calls.isEmpty());
    }

    // OK without a change: the memos give back the same lists (the default
    // header's empty last line included) and the pane is generated anew.
    void okRegenerates()
    {
        QTemporaryDir dir;
        TEditor ed;
        // Loading by name goes round the file dialog, which keeps the record of dialogs empty for
        // the check further down.
        ed.Form->FileDoLoad(WriteSet(dir.filePath("set.qir")));
        auto *memSrc = ed.Child<QPlainTextEdit>("memSrc");
        // This text must be gone after OK: generation replaces the pane's content and does not
        // append to it.
        QTest::keyClicks(memSrc, "old text");
        QString headerMemo;
        const bool ran = Generate(ed, [&](TfrmGenSrcOptions *dlg) {
            headerMemo = Memo(dlg, "memSrcFileHeader")->toPlainText();
            // Enter in a memo starts a line; in a one-line box it is the default button.
            QTest::keyClick(Memo(dlg, "memSrcFileFooter"), Qt::Key_Return);
            QVERIFY(dlg->isVisible());
            // Takes back the line break typed above, so the footer equals the default again when
            // OK reads it.
            QTest::keyClick(Memo(dlg, "memSrcFileFooter"), Qt::Key_Backspace);
            QTest::keyClick(Edit(dlg, "edSrcFilePrgStpDecl"), Qt::Key_Return);
        });
        QVERIFY(ran);
        // Each line of the list is followed by a break in the memo. "#endif" and the empty last
        // line therefore end the text with two breaks, one for each of them.
        QVERIFY(headerMemo.endsWith(QStringLiteral("#endif\n\n")));
        QCOMPARE(Settings(*ed.Form->ProgList()), Defaults());
        // The break that closes the twelfth line must not be read back as a thirteenth, empty
        // line. Otherwise each OK would lengthen the header by one line.
        QCOMPARE(ed.Form->ProgList()->SrcFileHeader().size(), 12);
        QCOMPARE(Pane(ed), PaneText(Generated(*ed.Form->ProgList())));
        QVERIFY(Pane(ed).contains(QStringLiteral("// Версия: 7; 29.02.2020\n\n")));
        QVERIFY(!ed.Form->Modified());
        QVERIFY(ed.Dialogs.Calls.isEmpty());

        // Editing the pane does not mark the document either.
        QTest::keyClicks(memSrc, "x");
        QVERIFY(!ed.Form->Modified());
    }

    void settingsSurviveNewAndOpen()
    {
        QTemporaryDir dir;
        const QString file = WriteSet(dir.filePath("set.qir"));
        TEditor ed;
        QVERIFY(Generate(ed, [](TfrmGenSrcOptions *dlg) {
            QPlainTextEdit *footer = Memo(dlg, "memSrcFileFooter");
            footer->setFocus();
            // The default footer ends with a line break, so Ctrl+End puts the cursor on a fresh
            // line and the typed text becomes a line of its own.
            QTest::keyClick(footer, Qt::Key_End, Qt::ControlModifier);
            TypeText(footer, QStringLiteral("// конец\n"));
            Retype(Edit(dlg, "edSrcFilePrgStpDecl"), QStringLiteral("static const char steps[%d] ="));
            ClickOk(dlg);
        }));
        TSettings changed = Defaults();
        // One line is expected, not two: the break typed after "// конец" closes that line and
        // adds no empty one.
        changed.Footer << QStringLiteral("// конец");
        changed.StpDecl = QStringLiteral("static const char steps[%d] =");
        QCOMPARE(Settings(*ed.Form->ProgList()), changed);
        const QString pane = Pane(ed);

        ed.Click("btnFileNew");
        ed.Dialogs.Files = {file};
        ed.Click("btnFileOpen");
        QCOMPARE(ed.Form->FileName(), file);
        // The settings belong to the session and not to the document: New and Open replace the
        // programs but keep the changed footer and declaration.
        QCOMPARE(Settings(*ed.Form->ProgList()), changed);
        // New and Open leave the pane alone.
        QCOMPARE(Pane(ed), pane);

        // The dialog shows them, and the generation uses them.
        QString footerMemo;
        QVERIFY(Generate(ed, [&](TfrmGenSrcOptions *dlg) {
            footerMemo = Memo(dlg, "memSrcFileFooter")->toPlainText();
            ClickOk(dlg);
        }));
        // The footer list is an empty line, the #endif and the added line, each closed by a break.
        // That is why the text both starts and ends with one.
        QCOMPARE(footerMemo, QStringLiteral("\n#endif // _QIR_PROG_H_\n// конец\n"));
        QVERIFY(Pane(ed).endsWith(QStringLiteral("#endif // _QIR_PROG_H_\n// конец\n")));
        // The "%d" of the template has become the total number of steps, 3 + 2 = 5 for the opened
        // set, and the generator has added its own comment after the declaration.
        QVERIFY(Pane(ed).contains(QStringLiteral("static const char steps[5] = // Шаги программ\n")));

        // A new run starts with the defaults.
        TEditor next;
        QCOMPARE(Settings(*next.Form->ProgList()), Defaults());
    }

    void removeEmptyLineAfterEndif()
    {
        TEditor ed;
        QVERIFY(Generate(ed, [](TfrmGenSrcOptions *dlg) {
            QPlainTextEdit *header = Memo(dlg, "memSrcFileHeader");
            QTest::keyClick(header, Qt::Key_End, Qt::ControlModifier);
            // The cursor stands after the last break, so Backspace removes just that one. The text
            // then ends "#endif\n" and is read back as 11 lines instead of 12.
            QTest::keyClick(header, Qt::Key_Backspace);
            QVERIFY(header->toPlainText().endsWith(QStringLiteral("#endif\n")));
            ClickOk(dlg);
        }));
        const QStringList header = ed.Form->ProgList()->SrcFileHeader();
        QCOMPARE(header.size(), 11);
        QCOMPARE(header.last(), QStringLiteral("#endif"));
        // With the empty line gone from the header, the generator's own first comment follows the
        // #endif directly.
        QVERIFY(Pane(ed).contains(QStringLiteral("#endif\n// Файл создан программой \"QIR!Prog\"\n")));
    }

    // A template that cannot be formatted: stored anyway, reported by the
    // error box, the pane keeps the lines before it, and the dialog shows it again.
    void badTemplate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("message");
        // The generator's comment is joined to the template before formatting, so the message
        // quotes both. The quote stops after 31 characters: "char len[%s] = // Длины програм" and
        // "char s[%d][%d] = // Шаги програ" are cut there, while the 22 characters of the "x %f"
        // row appear whole.
        QTest::newRow("text in lengths") << "edSrcFilePrgLenDecl" << "char len[%s] ="
                                         << "Format 'char len[%s] = // Длины програм' invalid or "
                                            "incompatible with argument";
        QTest::newRow("two numbers in steps") << "edSrcFilePrgStpDecl" << "char s[%d][%d] ="
                                              << "No argument for format 'char s[%d][%d] = // Шаги програ'";
        QTest::newRow("float in lengths") << "edSrcFilePrgLenDecl" << "x %f"
                                          << "Format 'x %f // Длины программ' invalid or incompatible with "
                                             "argument";
    }
    void badTemplate()
    {
        QFETCH(QString, field);
        QFETCH(QString, templ);
        QFETCH(QString, message);
        TEditor ed;
        QVERIFY(Generate(ed, [&](TfrmGenSrcOptions *dlg) {
            // The temporary Latin-1 bytes live until the end of the full expression, long enough
            // for the lookup by name.
            Retype(Edit(dlg, field.toLatin1()), templ);
            ClickOk(dlg);
        }));
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"error"});
        QCOMPARE(ed.Dialogs.Calls[0].Text, message);
        const TProgList &list = *ed.Form->ProgList();
        QCOMPARE(field == "edSrcFilePrgLenDecl" ? list.SrcFilePrgLenDecl() : list.SrcFilePrgStpDecl(), templ);

        // The pane: exactly the lines made before the failing declaration.
        const QStringList lines = SplitLines(Pane(ed));
        // The text ends with a line break, so splitting leaves an empty last entry, and the last
        // real line is the one before it.
        QCOMPARE(lines.last(), QString());
        // The lengths array is generated before the steps array. If its template fails, the last
        // line is the #define above it; if the steps template fails, the lengths array is already
        // complete and closed by "};".
        const QString failing = field == "edSrcFilePrgLenDecl" ? QStringLiteral("#define MIN_PROG 0")
                                                               : QStringLiteral("};");
        QCOMPARE(lines[lines.size() - 2], failing);
        QVERIFY(!Pane(ed).contains(QStringLiteral("progSteps")));

        QString shown;
        QVERIFY(Generate(ed, [&](TfrmGenSrcOptions *dlg) {
            shown = Edit(dlg, field.toLatin1())->text();
            // Escape closes the dialog without generating, so the bad template is shown but not
            // formatted a second time.
            QTest::keyClick(dlg, Qt::Key_Escape);
        }));
        QCOMPARE(shown, templ);
    }

    void saveBeforeGenerating()
    {
        QTemporaryDir dir;
        TEditor ed;
        // The pane is still empty. Saving is not refused in that case but makes a file of zero
        // bytes.
        SaveHeader(ed, dir.filePath("empty.h"));
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"saveas"});
        const TFileDialogRequest &r = ed.Dialogs.Calls[0].Request;
        QCOMPARE(r.Filter, QStringLiteral("Зоголовочные файлы C++ (*.h)|*.h"));
        QCOMPARE(r.DefaultSuffix, QStringLiteral("h"));
        QCOMPARE(r.FileName, QStringLiteral("qir_prog.h"));
        QCOMPARE(r.Directory, UntitledDialogFolder());
        // Existence is checked first, because QFile::size() is 0 for a missing file too.
        QVERIFY(QFile::exists(dir.filePath("empty.h")));
        QCOMPARE(QFile(dir.filePath("empty.h")).size(), 0);
        QVERIFY(!ed.Form->Modified());

        // After Save As the dialog opens in the document's folder, still
        // offering "qir_prog.h".
        QDir(dir.path()).mkdir("sets");
        ed.Dialogs.Files = {dir.filePath("sets/lights.qir")};
        ed.Click("btnFileSaveAs");
        // Drops the records of the earlier dialogs, so that index 0 below is the request of the
        // next save.
        ed.Dialogs.Calls.clear();
        SaveHeader(ed, dir.filePath("sets/a.h"));
        QCOMPARE(ed.Dialogs.Calls[0].Request.Directory, dir.filePath("sets"));
        QCOMPARE(ed.Dialogs.Calls[0].Request.FileName, QStringLiteral("qir_prog.h"));

        // Cancel writes nothing.
        ed.Dialogs.Files = {std::nullopt};
        ed.Click("btnSaveHeader");
        QCOMPARE(QDir(dir.filePath("sets")).entryList(QDir::Files), (QStringList{"a.h", "lights.qir"}));
    }

    // The real file dialog made from that request: overwrite prompt, suffix, filter.
    void realSaveDialog()
    {
        TEditor ed;
        // The cancelled dialog still leaves its request in the record, and that request is what
        // the test needs.
        ed.Dialogs.Files = {std::nullopt};
        ed.Click("btnSaveHeader");
        auto dlg = TQtDialogs::CreateFileDialog(ed.Form.get(), ed.Dialogs.Calls[0].Request);
        QCOMPARE(dlg->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(!dlg->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(dlg->defaultSuffix(), QStringLiteral("h"));
        // The request keeps name and pattern apart with "|", while Qt takes the pattern from the
        // brackets. The part after the bar must therefore not show up in the dialog's filter.
        QCOMPARE(dlg->nameFilters(), QStringList{"Зоголовочные файлы C++ (*.h)"});
        QCOMPARE(dlg->directory().absolutePath(), QDir(UntitledDialogFolder()).absolutePath());
        QVERIFY(dlg->isSizeGripEnabled());
    }

    // The bytes of a generated pane saved unchanged are what "qirtool gen"
    // writes for the same file.
    void savedPaneEqualsQirtoolGen()
    {
        QTemporaryDir dir;
        const QString set = WriteSet(dir.filePath("set.qir"));
        TEditor ed;
        ed.Form->FileDoLoad(set);
        QVERIFY(Generate(ed, [](TfrmGenSrcOptions *dlg) { ClickOk(dlg); }));
        SaveHeader(ed, dir.filePath("qir_prog.h"));
        // The queued file name was used, so the save dialog was really asked for before the files
        // are compared.
        QVERIFY(ed.Dialogs.AllUsed());

        QProcess gen;
        gen.start(QStringLiteral(QIRTOOL_PATH), {"gen", set, "-o", dir.filePath("gen.h")});
        // The exit code and the output file mean something only after the process has ended. This
        // also fails if the tool could not be started.
        QVERIFY(gen.waitForFinished());
        QCOMPARE(gen.exitCode(), 0);
        const QByteArray saved = FileBytes(dir.filePath("qir_prog.h"));
        QCOMPARE(saved, FileBytes(dir.filePath("gen.h")));
        QVERIFY(saved.endsWith("#endif // _QIR_PROG_H_\r\n"));
        // The program name ends in a backslash and the file has a dot after it. A backslash as the
        // last character of a // comment would join the next source line to the comment.
        QVERIFY(saved.contains("\xCF\xE5\xF0\xE2\xE0\xFF\xA0\x98 dir\\.\r\n"));
    }

    // The pane as edited: line breaks as CR LF, composed letters, "?" for
    // what Windows-1251 lacks.
    void savedPaneAsEdited()
    {
        QTemporaryDir dir;
        TEditor ed;
        auto *memSrc = ed.Child<QPlainTextEdit>("memSrc");
        memSrc->setFocus();
        TypeText(memSrc, QStringLiteral("// и\u0306 Ё \u4E2D\u00A0\u20AC\nint x;"));
        SaveHeader(ed, dir.filePath("edited.h"));
        // The letter typed as two characters, base and breve, is saved as the single byte E9. The
        // Chinese character becomes "?", the no-break space stays A0 and the euro sign is 88. No
        // line break is added after the last line.
        QCOMPARE(FileBytes(dir.filePath("edited.h")), QByteArray("// \xE9 \xA8 ?\xA0\x88\r\nint x;"));
        QVERIFY(!ed.Form->Modified());
    }

    // A write that fails half-way (here the file-size limit) reports the
    // error and leaves the old file as it was.
    void failedSaveKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("qir_prog.h");
        const QByteArray old(3000, 'o');
        {
            // The inner scope closes the file, so its 3000 bytes are on disk before the limit is
            // lowered.
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        TEditor ed;
        auto *memSrc = ed.Child<QPlainTextEdit>("memSrc");
        memSrc->setPlainText(QString(5000, u'n'));

        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with an error that the program can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Just the soft limit is lowered, as an unprivileged process may raise it again up to the
        // hard limit. With 1024 bytes allowed, writing the 5000 characters has to fail part of the
        // way.
        small.rlim_cur = 1024;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        SaveHeader(ed, target);
        // The limit holds for the whole process, so it is put back before the checks below, any of
        // which may leave the function early.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(ed.Dialogs.Kinds(), (QStringList{"saveas", "error"}));
        // The run time's file error: the name, then the system's reason.
        const QString prefix = QStringLiteral("Cannot create file \"%1\". ").arg(target);
        QVERIFY2(ed.Dialogs.Calls[1].Text.startsWith(prefix), qPrintable(ed.Dialogs.Calls[1].Text));
        // The reason is worded by the system, so the test asks for some text after the prefix
        // without comparing it.
        QVERIFY(ed.Dialogs.Calls[1].Text.size() > prefix.size());
        QCOMPARE(FileBytes(target), old);
        // Hidden files are listed too, so a leftover temporary file of the failed save would be
        // noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"qir_prog.h"});
        QCOMPARE(memSrc->toPlainText(), QString(5000, u'n'));
    }
};

QIR_APP_TEST_MAIN(TstFrmGenSrc)
#include "tst_frmgensrc.moc"
