// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's saves on a failing disk: this test runs with the test
// library failing_disk preloaded, which makes write, fsync, rename or the
// space reservation fail for the files of one folder. Save and "Сохранить
// код" are clicked as a user clicks them; the error is shown, the document
// stays modified, and the old file is what it was, or the copy the message
// names holds it.

#include "AppTest.h"
#include "TestHelpers.h"

#include "FileNames.h"
#include "Format.h"
#include "ShownPath.h"
#include "Strings.h"

#include <unistd.h>

#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The disk fails as these variables say while it lives (see failing_disk.c).
class TFailingDisk {
public:
    TFailingDisk(const QString &Dir, const QString &Home, const char *Op, qsizetype After, bool Once, bool NoCreate)
    {
        static int run = 0;
        Set("QIR_FAIL_RUN", QByteArray::number(++run));
        Set("QIR_FAIL_OP", Op);
        Set("QIR_FAIL_AFTER", QByteArray::number(After));
        Set("QIR_FAIL_ONCE", Once ? "1" : "0");
        Set("QIR_FAIL_NOCREATE", NoCreate ? "1" : "0");
        Set("HOME", Home.toUtf8());
        Set("XDG_CONFIG_HOME", (Home + "/.config").toUtf8());
        Set("QIR_FAIL_DIR", Dir.toUtf8()); // last: from here on the folder fails
    }
    ~TFailingDisk()
    {
        qunsetenv("QIR_FAIL_DIR");
        for (const auto &[name, value] : FSaved)
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
    }

private:
    void Set(const char *Name, const QByteArray &Value)
    {
        FSaved.emplace_back(Name, qEnvironmentVariableIsSet(Name) ? std::optional(qgetenv(Name)) : std::nullopt);
        qputenv(Name, Value);
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> FSaved;
};

enum class TAfter { Kept, Copied };

} // namespace

class TstFrmMainSaveFaults : public QObject {
    Q_OBJECT

    static void cases()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("noCreate");
        QTest::addColumn<bool>("once");
        QTest::addColumn<int>("after");
        QTest::newRow("half-way") << "write" << false << false << int(TAfter::Kept);
        QTest::newRow("at the sync") << "fsync" << false << false << int(TAfter::Kept);
        QTest::newRow("at the rename") << "rename" << false << false << int(TAfter::Kept);
        QTest::newRow("in place, reserving") << "fallocate" << true << false << int(TAfter::Kept);
        QTest::newRow("in place, half-way, restored") << "write" << true << true << int(TAfter::Kept);
        QTest::newRow("in place, half-way, not restored") << "write" << true << false << int(TAfter::Copied);
        QTest::newRow("in place, at the sync, not restored") << "fsync" << true << false << int(TAfter::Copied);
    }

    // What the message and the files must be after a failed save of Name
    // whose old bytes were Old.
    static void CheckAfter(TAfter After, const QString &Message, const QString &WriteError, const QString &Name,
                           const QByteArray &Old, const QString &Home)
    {
        const QString copy = Home + "/Documents/" + QFileInfo(Name).completeBaseName() + ".backup."
                             + QFileInfo(Name).suffix();
        if (After == TAfter::Kept) {
            QVERIFY2(Message.startsWith(WriteError), qPrintable(Message));
            QCOMPARE(FileBytes(Name), Old);
            QCOMPARE(Entries(Home + "/Documents"), QStringList());
        } else {
            const QStringList parts = Format(Str::FileRestoreFailed, {Name, QStringLiteral("\x01"), copy}).split(u'\x01');
            QVERIFY2(Message.startsWith(parts[0]) && Message.endsWith(parts[1]), qPrintable(Message));
            QCOMPARE(FileBytes(copy), Old);
        }
        QCOMPARE(Entries(QFileInfo(Name).path()), QStringList{QFileInfo(Name).fileName()});
    }

private slots:
    void initTestCase() { QVERIFY2(qEnvironmentVariable("LD_PRELOAD").contains("failing_disk"), "not preloaded"); }

    void saveSet_data() { cases(); }
    void saveSet()
    {
        QFETCH(QString, op);
        QFETCH(bool, noCreate);
        QFETCH(bool, once);
        QFETCH(int, after);
        QTemporaryDir top;
        QVERIFY(QDir(top.path()).mkpath("out") && QDir(top.path()).mkpath("home/Documents"));
        TEditor ed;
        std::vector<TProgDef> progs;
        for (int k = 0; k < 30; ++k)
            progs.push_back({QStringLiteral("Программа %1").arg(k + 1), std::vector<uint8_t>(40, uint8_t(k))});
        const QString name = top.filePath("out/set.qir");
        ed.LoadSet(name, progs);
        const QByteArray old = FileBytes(name);
        ed.Click("btnDelProg"); // the new file is shorter, so the old one is longer than the limit
        QVERIFY(ed.Form->Modified());
        const qsizetype newSize = ed.Form->ProgList()->FileBytes().size();
        {
            TFailingDisk disk(top.filePath("out"), top.filePath("home"), qPrintable(op), newSize / 2, once, noCreate);
            ed.Click("btnFileSave");
        }
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"error"});
        CheckAfter(TAfter(after), ed.Dialogs.Calls[0].Text, Format(Str::FileWriteError, {name}), name, old,
                   top.filePath("home"));
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Panel(0), Str::Modified);
        QCOMPARE(ed.Form->FileName(), name);

        // Once the disk works again, Save writes the set.
        ed.Dialogs.Calls.clear();
        ed.Click("btnFileSave");
        QCOMPARE(ed.Dialogs.Kinds(), QStringList());
        QVERIFY(!ed.Form->Modified());
        QCOMPARE(FileBytes(name), ed.Form->ProgList()->FileBytes());
    }

    // The new file is in place, and only the folder's sync failed: the
    // user is told just that, by a warning and not an error box, and the
    // document counts as saved; so too the header and the picture.
    void savedFolderNotSynced_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file");
        QTest::newRow("Save") << "save" << "set.qir";
        QTest::newRow("Сохранить код") << "header" << "qir_prog.h";
        QTest::newRow("the picture's Save As") << "picture" << "diagram.emf";
    }
    void savedFolderNotSynced()
    {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QTemporaryDir top;
        QVERIFY(QDir(top.path()).mkpath("out") && QDir(top.path()).mkpath("home/Documents"));
        TEditor ed;
        const QString set = top.filePath("out/set.qir");
        ed.LoadSet(set, {{"p", {1, 2, 3}}, {"q", {4}}});
        ed.Click("btnDelProg");
        QVERIFY(ed.Form->Modified());
        const QString name = top.filePath("out/" + file);
        QStringList messages;
        {
            TFailingDisk disk(top.filePath("out"), top.filePath("home"), "dirsync", 0, false, false);
            messages = SaveWith(ed, command, name);
        }
        QCOMPARE(ed.Dialogs.Kinds().filter(QRegularExpression("error|warning")), QStringList{"warning"});
        const QStringList parts = Format(Str::SaveFolderNotSynced, {name, QStringLiteral("\x01")}).split(u'\x01');
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(parts[0]) && messages[0].endsWith(parts[1])
                     && messages[0].size() > parts.join("").size(),
                 qPrintable(messages[0]));
        QCOMPARE(ed.Form->Modified(), command != u"save");
        QVERIFY(FileBytes(name).size() > 0);
        if (command == u"save")
            QCOMPARE(FileBytes(name), ed.Form->ProgList()->FileBytes());
        QStringList entries{"set.qir"};
        if (file != u"set.qir")
            entries << file;
        entries.sort();
        QCOMPARE(Entries(top.filePath("out")), entries);
    }

    // A copy that could not be written is removed by its own name: a name
    // that is not UTF-8 is not taken for another one that Qt reads alike.
    void copyCleanupByBytes()
    {
        QTemporaryDir top;
        QVERIFY(QDir(top.path()).mkpath("out") && QDir(top.path()).mkpath("home/Documents"));
        const QByteArray out = QFile::encodeName(top.filePath("out"));
        TEditor ed;
        std::vector<TProgDef> progs;
        for (int k = 0; k < 30; ++k)
            progs.push_back({QStringLiteral("Программа %1").arg(k + 1), std::vector<uint8_t>(40, uint8_t(k))});
        ed.LoadSet(top.filePath("home/in.qir"), progs);
        const QString name = FileNameFromBytes(out + "/set\xff.qir");
        ed.Dialogs.Files = {name};
        ed.Click("btnFileSaveAs");
        const QByteArray old = ed.Form->ProgList()->FileBytes();
        // Another name of the file: it is rewritten in place.
        QCOMPARE(::link((out + "/set\xff.qir").constData(), (out + "/other.qir").constData()), 0);
        // The names Qt would make of the copy's.
        const QStringList lookalikes = {top.filePath("out/set\uFFFD.backup.qir"), top.filePath("out/set?.backup.qir")};
        for (const QString &f : lookalikes)
            QVERIFY(WriteBytes(f, "unrelated"));
        ed.Click("btnDelProg");
        ed.Dialogs.Calls.clear();
        {
            TFailingDisk disk(top.filePath("out"), top.filePath("home"), "write", old.size() / 4, false, false);
            ed.Click("btnFileSave");
        }
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"error"});
        // Kept in the documents folder, under the file's own bytes, as the
        // message says; the names that only look like it are untouched.
        const QByteArray copy = QFile::encodeName(top.filePath("home/Documents")) + "/set\xff.backup.qir";
        QVERIFY2(ed.Dialogs.Calls[0].Text.endsWith(ShownPath(FileNameFromBytes(copy))),
                 qPrintable(ed.Dialogs.Calls[0].Text));
        QFile kept;
        QVERIFY(OpenForReading(kept, FileNameFromBytes(copy)));
        QCOMPARE(kept.readAll(), old);
        for (const QString &f : lookalikes)
            QCOMPARE(FileBytes(f), QByteArray("unrelated"));
        // Qt cannot remove what it cannot name.
        QCOMPARE(::unlink(copy.constData()), 0);
        QCOMPARE(::unlink((out + "/set\xff.qir").constData()), 0);
    }

    void saveHeader_data() { cases(); }
    void saveHeader()
    {
        QFETCH(QString, op);
        QFETCH(bool, noCreate);
        QFETCH(bool, once);
        QFETCH(int, after);
        QTemporaryDir top;
        QVERIFY(QDir(top.path()).mkpath("out") && QDir(top.path()).mkpath("home/Documents"));
        TEditor ed;
        const QString name = top.filePath("out/qir_prog.h");
        QByteArray old(9000, 0);
        QRandomGenerator rng(7);
        for (char &c : old)
            c = char(rng.bounded(256));
        {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
        }
        ed.Click("btnInsProg");
        auto *memo = ed.Child<QPlainTextEdit>("memSrc");
        memo->setPlainText(QStringLiteral("// строка исходного кода\n").repeated(300));
        const qsizetype newSize = memo->toPlainText().size() * 2; // about: CR LF and two bytes a letter at most
        {
            TFailingDisk disk(top.filePath("out"), top.filePath("home"), qPrintable(op), std::min<qsizetype>(newSize / 4, 3000),
                              once, noCreate);
            ed.Dialogs.Files = {name};
            ed.Click("btnSaveHeader");
        }
        QCOMPARE(ed.Dialogs.Kinds(), QStringList({"saveas", "error"}));
        CheckAfter(TAfter(after), ed.Dialogs.Calls[1].Text, Format(Str::PictureFileError, {name, QString()}), name,
                   old, top.filePath("home"));
        QVERIFY(ed.Form->Modified()); // the set's own changes are still unsaved
        QCOMPARE(ed.Panel(0), Str::Modified);
    }
};

QIR_APP_TEST_MAIN(TstFrmMainSaveFaults)
#include "tst_frmmain_savefaults.moc"
