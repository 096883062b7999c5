// SPDX-License-Identifier: GPL-2.0-or-later
// What the editor's saves refuse, as the ordinary user (CI, which runs as
// root, runs this as one): a file of the user's own that the user may not
// write is not replaced by Save, Save As, "Сохранить код" or the picture's
// Save As, though its folder is the user's: the error names the file and
// the system's reason, and the file keeps its bytes and mode. A FIFO that
// nobody reads is reported at once, and the window goes on. A file name
// with "[*]" in it shows whole in the title.

#include "AppTest.h"
#include "TestHelpers.h"

#include "Format.h"
#include "Strings.h"
#include "UfrmPreview.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Saves through the editor's command of that name to Name, as the user
// picks it in the dialog; the messages the editor showed.
QStringList SaveWith(TEditor &Ed, const QString &Command, const QString &Name)
{
    Ed.Dialogs.Calls.clear();
    if (Command == u"save") {
        Ed.Click("btnFileSave");
    } else if (Command == u"saveas") {
        Ed.Dialogs.Files = {Name};
        Ed.Click("btnFileSaveAs");
    } else if (Command == u"header") {
        Ed.Child<QPlainTextEdit>("memSrc")->setPlainText(QStringLiteral("// код\n"));
        Ed.Dialogs.Files = {Name};
        Ed.Click("btnSaveHeader");
    } else {
        // The preview's context menu command, as the preview runs it: its
        // error goes to the application's error report.
        TfrmPreview preview(Ed.Dialogs, Ed.Form.get());
        preview.Prepare(*Ed.Form->ProgList());
        Ed.Dialogs.Files = {Name};
        try {
            preview.pmSaveAsClick();
        } catch (const EQirError &e) {
            Ed.Dialogs.Error(nullptr, e.message());
        }
    }
    QStringList messages;
    for (const auto &call : Ed.Dialogs.Calls)
        if (call.Kind == u"error" || call.Kind == u"warning")
            messages << call.Text;
    return messages;
}

bool IsDocumentCommand(const QString &Command) { return Command == u"save" || Command == u"saveas"; }

} // namespace

class TstFrmMainSaveRefusals : public QObject {
    Q_OBJECT

    static void commands()
    {
        QTest::addColumn<QString>("command");
        for (const char *c : {"save", "saveas", "header", "picture"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }

private slots:
    void initTestCase() { QVERIFY2(geteuid() != 0, "runs as the ordinary user (tests/common/as_user.sh)"); }

    void readOnlyFile_data() { commands(); }
    void readOnlyFile()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        TEditor ed;
        const QString name = dir.filePath(IsDocumentCommand(command) ? "set.qir" : "out.h");
        if (command == u"save")
            ed.LoadSet(name, {{"p", {1, 2}}});
        else
            QVERIFY(WriteBytes(name, "old"));
        const QByteArray old = FileBytes(name);
        QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        ed.Click("btnInsProg");

        const QStringList messages = SaveWith(ed, command, name);
        const QString reason = qt_error_string(EACCES);
        QCOMPARE(messages, QStringList{IsDocumentCommand(command)
                                           ? Format(Str::FileErrorWithReason, {Format(Str::FileCreateError, {name}), reason})
                                           : Format(Str::PictureFileError, {name, reason})});
        QCOMPARE(FileBytes(name), old);
        struct stat st {};
        QCOMPARE(stat(QFile::encodeName(name).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0444));
        QCOMPARE(Entries(dir.path()), QStringList{QFileInfo(name).fileName()});
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Panel(0), Str::Modified);
    }

    // The window does not wait for a reader: the message comes at once
    // (a blocked save would never return), and the FIFO is still a FIFO.
    void fifoWithoutReader_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *c : {"saveas", "header", "picture"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void fifoWithoutReader()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        const QString name = dir.filePath("pipe");
        QCOMPARE(mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        TEditor ed;
        ed.Click("btnInsProg");
        QCOMPARE(SaveWith(ed, command, name), QStringList{Format(Str::SaveFifoNoReader, {name})});
        struct stat st {};
        QCOMPARE(lstat(QFile::encodeName(name).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Form->FileName(), QString());
    }

    // "[*]" is Qt's mark for the modified state in a title; in a file's
    // name it is part of the name.
    void titleShowsNameWhole()
    {
        QTemporaryDir dir;
        TEditor ed;
        const QString name = dir.filePath("set[*].qir");
        QCOMPARE(SaveWith(ed, "saveas", name), QStringList());
        QCOMPARE(ed.Form->windowHandle()->title(), Format(Str::CaptionFormat, {Str::AppTitle, "set[*].qir"}));
        ed.Click("btnInsProg");
        QCOMPARE(ed.Form->windowHandle()->title(), Format(Str::CaptionFormat, {Str::AppTitle, "set[*].qir"}));
    }
};

QIR_APP_TEST_MAIN(TstFrmMainSaveRefusals)
#include "tst_frmmain_saverefusals.moc"
