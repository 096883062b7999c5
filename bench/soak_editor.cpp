// SPDX-License-Identifier: GPL-2.0-or-later
// A long random soak of the real main window, driven by real key and mouse
// events on the offscreen platform: every grid command, range selections,
// both clipboard forms and typed text, renames, the file properties and
// generator dialogs, undo and redo, Save, Save As and Open with the dialogs
// answered by script. After every save the file is read back by the core
// reader on its own and must hold exactly the set the editor holds; after
// every opening the editor must hold exactly the file.
//
//   soak_editor [ACTIONS [SEED]]      (defaults: 1000 actions, a seed from the clock)
//
// QIR_SOAK_TRACE=1 prints each action's number and kind as it ends.
//
// On the first fault it prints the seed, the action's number and kind and
// what differs, and exits with 1; otherwise it prints a summary and exits 0.

#include "Application.h"
#include "Ansi.h"
#include "ProgDocument.h"
#include "ProgsClipboard.h"
#include "RandomUserAction.h"
#include "Strings.h"
#include "TestHelpers.h"
#include "UfrmFileOptions.h"
#include "UfrmGenSrcOptions.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

// The fault that ends the soak.
struct ESoakFault {
    QString What;
};

QString Describe(const std::vector<TProgDef> &Set)
{
    QStringList out;
    for (const TProgDef &p : Set)
        out << QStringLiteral("\"%1\"/%2").arg(FromAnsi(p.Hint)).arg(p.Steps.size());
    return QString::number(Set.size()) + QStringLiteral(" programs [") + out.join(QStringLiteral(", ")) + u']';
}

// Where two sets first differ, in words.
QString Difference(const std::vector<TProgDef> &Editor, const std::vector<TProgDef> &File)
{
    if (Editor.size() != File.size())
        return QStringLiteral("editor %1, file %2").arg(Describe(Editor), Describe(File));
    for (size_t k = 0; k < Editor.size(); ++k) {
        if (Editor[k].Hint != File[k].Hint)
            return QStringLiteral("program %1: name \"%2\" in the editor, \"%3\" in the file")
                .arg(k + 1)
                .arg(FromAnsi(Editor[k].Hint), FromAnsi(File[k].Hint));
        if (Editor[k].Steps != File[k].Steps) {
            const auto &a = Editor[k].Steps;
            const auto &b = File[k].Steps;
            size_t i = 0;
            while (i < a.size() && i < b.size() && a[i] == b[i])
                ++i;
            return QStringLiteral("program %1: %2 steps in the editor, %3 in the file, first difference at step %4")
                .arg(k + 1)
                .arg(a.size())
                .arg(b.size())
                .arg(i + 1);
        }
    }
    return {};
}

class TSoak {
public:
    explicit TSoak(quint32 Seed) : FSeed(Seed), FRng(Seed)
    {
        if (!ActivateWindow(FEd.Form.get()))
            std::fprintf(stderr, "soak: the main window did not become active\n");
        // Counted as done: an action triggers only while it is enabled.
        QObject::connect(FEd.Child<QAction>("actUndo"), &QAction::triggered, [this] { ++FUndos; });
        QObject::connect(FEd.Child<QAction>("actRedo"), &QAction::triggered, [this] { ++FRedos; });
    }

    int Run(qint64 Actions)
    {
        QElapsedTimer clock;
        clock.start();
        // A start with a few programs of varied steps, from a file.
        const QString first = NextFileName();
        FEd.LoadSet(first, {{"P1", StepsOf("\x01\x02\x03\x04")}, {"P2", {}}, {"Огни", StepsOf("\x10\x20\x40\x80\x0f")}});
        FSaved << first;
        try {
            CheckEditorHolds(first, "the first opening");
            for (FAction = 1; FAction <= Actions; ++FAction) {
                OneAction();
                if (FAction % 1000 == 0) {
                    std::printf("soak: %lld actions, %lld saves, %lld reopenings, %.0f s\n", FAction, FSaves,
                                FReopenings, double(clock.elapsed()) / 1000);
                    std::fflush(stdout);
                }
            }
            // The last state is saved and checked too.
            FKind = QStringLiteral("final save");
            Activate();
            Save(false);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "soak: FAILED with seed %u at action %lld (%s): exception: %s\n", FSeed, FAction,
                         qPrintable(FKind), e.what());
            return 1;
        } catch (const ESoakFault &f) {
            std::fprintf(stderr, "soak: FAILED with seed %u at action %lld (%s): %s\n", FSeed, FAction,
                         qPrintable(FKind), qPrintable(f.What));
            std::fprintf(stderr, "soak: rerun with: soak_editor %lld %u\n", FAction, FSeed);
            return 1;
        }
        std::printf("soak: seed %u, %lld actions in %.1f s; %lld saves (each read back), %lld reopenings of a "
                    "saved file, %lld undos, %lld redos, %lld warnings shown\n",
                    FSeed, Actions, double(clock.elapsed()) / 1000, FSaves, FReopenings, FUndos, FRedos, FWarnings);
        for (const auto &[kind, count] : FKinds)
            std::printf("  %-28s %lld\n", qPrintable(kind), count);
        return 0;
    }

private:
    // Keys reach only the active window; after a dialog it may not be yet.
    void Activate()
    {
        if (!FEd.Form->isActiveWindow() && !ActivateWindow(FEd.Form.get()))
            Fail(QStringLiteral("the main window cannot be made active"));
    }

    void OneAction()
    {
        auto &dialogs = FEd.Dialogs;
        dialogs.Calls.clear();
        dialogs.Answers.clear();
        dialogs.Files.clear();
        dialogs.Unexpected = false;
        Activate();
        FKind.clear();
        const quint32 pick = FRng.bounded(100);
        if (pick < 50) {
            const QString failed = RandomUserAction(FEd, FRng, &FKind);
            if (!failed.isEmpty())
                Fail(failed);
        } else if (pick < 56)
            SelectRange();
        else if (pick < 68)
            Clipboard();
        else if (pick < 71)
            PasteText(false);
        else if (pick < 75)
            PasteText(true);
        else if (pick < 81)
            Save(false);
        else if (pick < 85)
            Save(true);
        else if (pick < 90)
            Open();
        else if (pick < 93)
            FileOptions();
        else if (pick < 95)
            Generate();
        else if (pick < 96)
            New();
        else
            UndoRedoRun();
        ++FKinds[FKind];
        if (FTrace) {
            std::printf("%lld %s\n", FAction, qPrintable(FKind));
            std::fflush(stdout);
        }
        // Every message is one of the system's: a warning (a limit, a bad
        // paste) is the user's due; an error here means a save or an
        // opening failed.
        for (const auto &call : dialogs.Calls) {
            if (call.Kind == QLatin1String("error"))
                Fail(QStringLiteral("error shown: ") + call.Text);
            if (call.Kind == QLatin1String("warning"))
                ++FWarnings;
        }
        if (dialogs.Unexpected)
            Fail(QStringLiteral("a dialog nobody expected: ") + dialogs.Kinds().join(u','));
        CheckGrids();
    }

    [[noreturn]] void Fail(const QString &What) const { throw ESoakFault{What}; }

    void Kind(const char *Name) { FKind = QLatin1String(Name); }

    // The grids show the set as it is.
    void CheckGrids() const
    {
        const TProgList &list = *FEd.Form->ProgList();
        if (FEd.Progs()->RowCount() != list.Count() + 1)
            Fail(QStringLiteral("programs grid shows %1 rows for %2 programs")
                     .arg(FEd.Progs()->RowCount() - 1)
                     .arg(list.Count()));
        const int row = FEd.Progs()->Row();
        if (row < 1 || row > list.Count())
            Fail(QStringLiteral("programs grid's current row %1 of %2").arg(row).arg(list.Count()));
        if (FEd.Steps()->RowCount() != list.Progs(row - 1)->StepCount() + 1)
            Fail(QStringLiteral("steps grid shows %1 rows for %2 steps")
                     .arg(FEd.Steps()->RowCount() - 1)
                     .arg(list.Progs(row - 1)->StepCount()));
        for (const TDrawGrid *grid : {FEd.Progs(), FEd.Steps()})
            if (TEditor::ShownRowCount(grid) != grid->RowCount())
                Fail(QStringLiteral("%1 draws %2 rows for %3")
                         .arg(grid->objectName())
                         .arg(TEditor::ShownRowCount(grid) - 1)
                         .arg(grid->RowCount() - 1));
    }

    // The file, read by the core reader on its own, holds exactly the set
    // the editor holds: programs, names, steps and header.
    void CheckEditorHolds(const QString &File, const char *After)
    {
        TProgList read;
        QStringList warnings;
        bool loaded = false;
        try {
            loaded = read.LoadFromFile(File, [&warnings](const QString &W) { warnings << W; });
        } catch (const std::exception &e) {
            warnings << QString::fromUtf8(e.what());
        }
        if (!loaded)
            Fail(QStringLiteral("%1: %2 does not read back: %3").arg(QLatin1String(After), File, warnings.join(u' ')));
        const TProgList &held = *FEd.Form->ProgList();
        const QString diff = Difference(ProgsOf(held), ProgsOf(read));
        if (!diff.isEmpty())
            Fail(QStringLiteral("%1: %2 differs: %3").arg(QLatin1String(After), File, diff));
        if (std::memcmp(&held.ProgSetHeader(), &read.ProgSetHeader(), sizeof(TProgSetHeader)) != 0)
            Fail(QStringLiteral("%1: %2: the header differs").arg(QLatin1String(After), File));
        if (FEd.Form->FileName() != File)
            Fail(QStringLiteral("%1: the editor names %2, not %3").arg(QLatin1String(After), FEd.Form->FileName(), File));
        if (FEd.Form->Modified())
            Fail(QStringLiteral("%1: the document is still marked modified").arg(QLatin1String(After)));
    }

    QString NextFileName() { return FDir.filePath(QStringLiteral("set%1.qir").arg(++FFiles)); }

    // The grid a clipboard command goes to, its current row chosen by a click
    // and at times stretched to a range by Shift+click.
    TDrawGrid *PickGrid(bool Range)
    {
        TDrawGrid *grid = FRng.bounded(2) ? FEd.Progs() : FEd.Steps();
        const int rows = grid->RowCount() - 1;
        if (rows < 1)
            grid = FEd.Progs();
        const int count = grid->RowCount() - 1;
        ClickVisibleCell(grid, 1, 1 + int(FRng.bounded(count)));
        if (Range && count > 1 && FRng.bounded(2))
            ClickVisibleCell(grid, 1, 1 + int(FRng.bounded(count)), Qt::ShiftModifier);
        return grid;
    }

    void Press(int Key, Qt::KeyboardModifiers Mods = {})
    {
        if (!PressKey(Key, Mods))
            Fail(QStringLiteral("no widget has the focus for a key"));
    }

    // A range of rows by click and Shift+click, then a command on all of them.
    void SelectRange()
    {
        Kind("range command");
        PickGrid(true);
        static const int keys[][2] = {{Qt::Key_Delete, 0},
                                      {Qt::Key_Insert, 0},
                                      {Qt::Key_Up, int(Qt::ControlModifier)},
                                      {Qt::Key_Down, int(Qt::ControlModifier)},
                                      {Qt::Key_Space, 0}};
        const auto &key = keys[FRng.bounded(5)];
        Press(key[0], Qt::KeyboardModifiers(key[1]));
    }

    // Copy, cut, paste or duplicate by the desktop's keys.
    void Clipboard()
    {
        static const struct {
            const char *Kind;
            int Key;
        } commands[] = {{"copy", Qt::Key_C}, {"cut", Qt::Key_X}, {"paste", Qt::Key_V}, {"duplicate", Qt::Key_D}};
        const auto &c = commands[FRng.bounded(4)];
        Kind(c.Kind);
        PickGrid(true);
        Press(c.Key, Qt::ControlModifier);
    }

    // Text on the clipboard, then Ctrl+V: the text form of the last copy
    // alone, or text the user typed elsewhere (well formed or not).
    void PasteText(bool Typed)
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        QString text;
        if (!Typed) {
            Kind("paste of the text form");
            const QMimeData *mime = clipboard->mimeData();
            if (!mime || !mime->hasText())
                return;
            text = mime->text();
        } else {
            Kind("paste of typed text");
            text = TypedClipText();
        }
        auto *mime = new QMimeData;
        mime->setText(text);
        clipboard->setMimeData(mime);
        PickGrid(false);
        Press(Qt::Key_V, Qt::ControlModifier);
    }

    QString RandomName()
    {
        static const QString letters = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяABC xyz019-№\\\t");
        QString name;
        for (int n = int(FRng.bounded(32)); n > 0; --n)
            name += letters[int(FRng.bounded(int(letters.size())))];
        return name;
    }

    std::vector<uint8_t> RandomSteps(int Max)
    {
        std::vector<uint8_t> steps(FRng.bounded(Max + 1));
        for (auto &b : steps)
            b = uint8_t(FRng.bounded(256));
        return steps;
    }

    // What a user may paste from elsewhere: a clip's text, at times broken.
    QString TypedClipText()
    {
        TClip clip;
        if (FRng.bounded(2)) {
            clip.Kind = TClipKind::Steps;
            while (clip.Steps.empty())
                clip.Steps = RandomSteps(FRng.bounded(10) ? 8 : 255);
        } else {
            clip.Kind = TClipKind::Progs;
            for (int n = 1 + int(FRng.bounded(FRng.bounded(10) ? 3 : 40)); n > 0; --n)
                clip.Progs.push_back({ToAnsi(RandomName()).left(TProgList::HintMax), RandomSteps(FRng.bounded(10) ? 6 : 255)});
        }
        QString text = ClipToText(clip);
        switch (FRng.bounded(6)) {
        case 0: // a character dropped
            if (!text.isEmpty())
                text.remove(int(FRng.bounded(int(text.size()))), 1);
            break;
        case 1: // a line of junk
            text.insert(int(FRng.bounded(int(text.size()) + 1)), QStringLiteral("\n?? junk %1\n").arg(FRng.generate()));
            break;
        case 2: // Windows line ends
            text.replace(u'\n', QStringLiteral("\r\n"));
            break;
        default:
            break;
        }
        return text;
    }

    // Save (Ctrl+S), or Save As (Ctrl+Shift+S) to a new or an earlier file;
    // now and then the file dialog is cancelled.
    void Save(bool As)
    {
        auto &dialogs = FEd.Dialogs;
        const bool named = !FEd.Form->FileName().isEmpty();
        const bool asks = As || !named;
        if (FKind.isEmpty())
            Kind(As ? "save as" : "save");
        const bool cancel = asks && FKind != QLatin1String("final save") && FRng.bounded(8) == 0;
        QString target = FEd.Form->FileName();
        if (asks) {
            target = !FSaved.isEmpty() && FRng.bounded(3) == 0 ? FSaved[int(FRng.bounded(int(FSaved.size())))]
                                                                : NextFileName();
            dialogs.Files = {cancel ? std::optional<QString>() : std::optional<QString>(target)};
        }
        const auto before = ProgsOf(*FEd.Form->ProgList());
        const bool wasModified = FEd.Form->Modified();
        const QString wasName = FEd.Form->FileName();
        Press(Qt::Key_S, As ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        if (asks && dialogs.Kinds() != QStringList{QStringLiteral("saveas")})
            Fail(QStringLiteral("Save As asked: ") + dialogs.Kinds().join(u','));
        if (ProgsOf(*FEd.Form->ProgList()) != before)
            Fail(QStringLiteral("saving changed the set"));
        if (cancel) {
            if (FEd.Form->Modified() != wasModified || FEd.Form->FileName() != wasName)
                Fail(QStringLiteral("a cancelled Save As changed the mark or the name"));
            return;
        }
        ++FSaves;
        if (!FSaved.contains(target))
            FSaved << target;
        CheckEditorHolds(target, "after the save");
    }

    // Ctrl+O with a random answer to the save question, then an earlier
    // saved file or a cancelled file dialog.
    void Open()
    {
        Kind("open");
        auto &dialogs = FEd.Dialogs;
        const bool modified = FEd.Form->Modified();
        const TAnswer answer = modified ? TAnswer(FRng.bounded(3)) : TAnswer::No;
        const bool cancelFile = FRng.bounded(10) == 0;
        const QString file = FSaved[int(FRng.bounded(int(FSaved.size())))];
        QString savedTo;
        if (modified) {
            dialogs.Answers = {answer};
            if (answer == TAnswer::Yes && FEd.Form->FileName().isEmpty()) {
                savedTo = NextFileName();
                dialogs.Files << savedTo;
            } else if (answer == TAnswer::Yes)
                savedTo = FEd.Form->FileName();
        }
        if (answer != TAnswer::Cancel)
            dialogs.Files << (cancelFile ? std::optional<QString>() : std::optional<QString>(file));
        const auto before = ProgsOf(*FEd.Form->ProgList());
        Press(Qt::Key_O, Qt::ControlModifier);
        if (!dialogs.AllUsed())
            Fail(QStringLiteral("Open asked: ") + dialogs.Kinds().join(u','));
        if (!savedTo.isEmpty()) {
            // The answer Yes saved the set first: the file holds it.
            TProgList read;
            bool loaded = false;
            try {
                loaded = read.LoadFromFile(savedTo, [](const QString &) {});
            } catch (const std::exception &) {
            }
            if (!loaded || ProgsOf(read) != before)
                Fail(QStringLiteral("Yes to the save question did not save %1").arg(savedTo));
            ++FSaves;
            if (!FSaved.contains(savedTo))
                FSaved << savedTo;
        }
        if (answer == TAnswer::Cancel || cancelFile) {
            if (ProgsOf(*FEd.Form->ProgList()) != before)
                Fail(QStringLiteral("a cancelled opening changed the set"));
            return;
        }
        ++FReopenings;
        CheckEditorHolds(file, "after the opening");
        if (FEd.Form->Document().UndoStack().count() != 0)
            Fail(QStringLiteral("the opened file came with a history"));
    }

    // Ctrl+N, answering the save question No or Cancel.
    void New()
    {
        Kind("new");
        auto &dialogs = FEd.Dialogs;
        if (FEd.Form->Modified())
            dialogs.Answers = {FRng.bounded(2) ? TAnswer::No : TAnswer::Cancel};
        Press(Qt::Key_N, Qt::ControlModifier);
        if (!dialogs.AllUsed())
            Fail(QStringLiteral("New asked: ") + dialogs.Kinds().join(u','));
    }

    // "Параметры файла": a new version number, at times a comment typed,
    // then OK or Esc.
    void FileOptions()
    {
        Kind("file properties");
        const bool ok = FRng.bounded(4) != 0;
        // A number above 255 is no version: the old one stays.
        const int typed = int(FRng.bounded(300));
        const QString version = QString::number(typed);
        const QString comment = FRng.bounded(2) ? RandomName() : QString();
        const QByteArray before(reinterpret_cast<const char *>(&FEd.Form->ProgList()->ProgSetHeader()), 256);
        const auto ran = WhenModal<TfrmFileOptions>([&](TfrmFileOptions *dlg) {
            auto *edVersion = In<QLineEdit>(dlg, "edVersion");
            Retype(edVersion, version);
            if (!comment.isEmpty())
                Retype(In<QPlainTextEdit>(dlg, "memComment"), comment);
            if (ok)
                QTest::mouseClick(In<QPushButton>(dlg, "btnOk"), Qt::LeftButton);
            else
                QTest::keyClick(edVersion, Qt::Key_Escape);
        });
        FEd.Click("btnFileOptions");
        if (!*ran)
            Fail(QStringLiteral("the file properties dialog did not open"));
        const TProgSetHeader &h = FEd.Form->ProgList()->ProgSetHeader();
        const int expected = typed <= 255 ? typed : uint8_t(before[4]);
        if (ok && h.Version != expected)
            Fail(QStringLiteral("version %1 typed, %2 kept").arg(version).arg(h.Version));
        if (!ok && QByteArray(reinterpret_cast<const char *>(&h), 256) != before)
            Fail(QStringLiteral("a cancelled file properties dialog changed the header"));
    }

    // "Создать": the generator's dialog, OK or Cancel.
    void Generate()
    {
        Kind("generate");
        const bool ok = FRng.bounded(3) != 0;
        const auto before = ProgsOf(*FEd.Form->ProgList());
        const auto ran = WhenModal<TfrmGenSrcOptions>([ok](TfrmGenSrcOptions *dlg) {
            QTest::mouseClick(In<QPushButton>(dlg, ok ? "btnOK" : "btnCancel"), Qt::LeftButton);
        });
        FEd.Click("btnGenerate");
        if (!*ran)
            Fail(QStringLiteral("the generator's dialog did not open"));
        if (ProgsOf(*FEd.Form->ProgList()) != before)
            Fail(QStringLiteral("generating changed the set"));
        if (ok && FEd.Child<QPlainTextEdit>("memSrc")->toPlainText().isEmpty())
            Fail(QStringLiteral("generating left the source pane empty"));
    }

    // A run of Ctrl+Z, then of Ctrl+Shift+Z, from the programs grid.
    void UndoRedoRun()
    {
        Kind("undo/redo run");
        FEd.Progs()->setFocus();
        for (int n = int(FRng.bounded(20)); n > 0; --n)
            Press(Qt::Key_Z, Qt::ControlModifier);
        for (int n = int(FRng.bounded(20)); n > 0; --n)
            Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }

    const quint32 FSeed;
    QRandomGenerator FRng;
    QTemporaryDir FDir;
    TEditor FEd;
    QStringList FSaved; // every file saved or opened so far
    int FFiles = 0;
    qint64 FAction = 0;
    const bool FTrace = qEnvironmentVariableIsSet("QIR_SOAK_TRACE"); // each action's kind, as it ends
    QString FKind;
    std::map<QString, qint64> FKinds;
    qint64 FSaves = 0, FReopenings = 0, FUndos = 0, FRedos = 0, FWarnings = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QIR!Prog"));
    bool ok = true;
    const qint64 actions = argc > 1 ? QByteArray(argv[1]).toLongLong(&ok) : 1000;
    if (!ok || actions < 0) {
        std::fprintf(stderr, "usage: soak_editor [ACTIONS [SEED]]\n");
        return 2;
    }
    const quint32 seed = argc > 2 ? QByteArray(argv[2]).toUInt(&ok) : quint32(QDateTime::currentMSecsSinceEpoch());
    if (!ok) {
        std::fprintf(stderr, "usage: soak_editor [ACTIONS [SEED]]\n");
        return 2;
    }
    std::printf("soak: %lld actions, seed %u\n", actions, seed);
    std::fflush(stdout);
    TSoak soak(seed);
    return soak.Run(actions);
}
