// SPDX-License-Identifier: GPL-2.0-or-later
// A set brought back from a firmware in the editor: dropped, named on the
// command line or picked in the open dialog, a file told by what it holds,
// it becomes an untitled, modified document; among sets the firmware does
// not tell apart, or places it does not prove, the user chooses in a list
// that says why each is unsure; a file without a set is refused and
// changes nothing. The search runs off the window's thread: a busy cursor,
// the window painting on, a box whose Cancel stops it.

#include "AppTest.h"
#include "FirmwareFiles.h"
#include "TestHelpers.h"
#include "TestSets.h"

#include "Ansi.h"
#include "FirmwareFinder.h"
#include "FirmwareMessages.h"
#include "Format.h"
#include "ProgDocument.h"
#include "Progs.h"
#include "Strings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace firmware_files;

namespace {

// A 32-bit target's flash whose code reads the set: proved.
const TSetArrays Set = EditedSet(SomeLengths(24, 5), 6);

TWideImage SetImage()
{
    TWideLayout w;
    w.Objects = {Foreign(20, 7), Set.Lengths, Set.Steps, Foreign(30, 8)};
    return MakeWideImage(w);
}

bool Drop(QWidget *Target, const QString &FileName)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(FileName)});
    const QPoint at = Target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &drop);
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

std::vector<uint8_t> SecondProgram()
{
    return StepsOf(Set.Steps.mid(uchar(Set.Lengths[0]), uchar(Set.Lengths[1])));
}

// Counts one kind of event a widget gets.
struct TEventCounter : QObject {
    TEventCounter(QObject *Watched, QEvent::Type Type) : FType(Type) { Watched->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *Event) override
    {
        Count += Event->type() == FType;
        return false;
    }
    int Count = 0;
    QEvent::Type FType;
};

} // namespace

class TstFrmMainRecover : public QObject {
    Q_OBJECT
private slots:
    // A firmware by what it holds, whatever its name; a set file named as
    // a firmware opens as a set.
    void dropAndCommandLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("dropped");
        const TWideImage image = SetImage();
        QTest::newRow("HEX dropped") << "board.hex" << MakeHex(image.Bytes, 0) << true;
        QTest::newRow("HEX named .txt, dropped") << "board.txt" << MakeHex(image.Bytes, 0) << true;
        QTest::newRow("binary on the command line") << "image.bin" << image.Bytes << false;
        TElfLayout elf;
        elf.CodeAddress = elf.DataAddress = Esp8266Flash;
        elf.Code = image.Bytes;
        QTest::newRow("ELF without extension, dropped") << "firmware" << MakeElf(elf) << true;
    }
    void dropAndCommandLine()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, dropped);
        QTemporaryDir dir;
        const QString file = WriteFile(dir.filePath(name), bytes);
        TEditor ed;
        if (dropped)
            QVERIFY(Drop(ed.Form.get(), file));
        else
            ed.Form->OpenAtStart({file});
        QCOMPARE(ed.Dialogs.Kinds(), QStringList());
        QCOMPARE(ed.Names().size(), 24);
        QCOMPARE(ed.Names().front(), QStringLiteral("Программа 1"));
        QCOMPARE(ed.Form->ProgList()->Progs(1)->StepBytes(), SecondProgram());
        QCOMPARE(ed.Form->FileName(), QString());
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Panel(0), Str::Modified);
        QVERIFY(ed.Form->ProgList()->ProgSetHeader().Comment().startsWith(ToAnsi(QStringLiteral("Восстановлен из прошивки ") + name)));
    }

    void setNamedAsFirmware()
    {
        QTemporaryDir dir;
        TProgList list;
        FillSet(list, 3, 5);
        list.SaveToFile(dir.filePath("set.hex"));
        TEditor ed;
        ed.Form->OpenAtStart({dir.filePath("set.hex")});
        QCOMPARE(ed.Dialogs.Kinds(), QStringList());
        QCOMPARE(ed.Names().size(), 3);
        QCOMPARE(ed.Form->FileName(), QFileInfo(dir.filePath("set.hex")).absoluteFilePath());
        QVERIFY(!ed.Form->Modified());
    }

    // No set, or a malformed file: the reason, and the document as it was.
    void refusals()
    {
        QTemporaryDir dir;
        const QString none = WriteFile(dir.filePath("random.bin"), Foreign(5000, 9));
        const QString cut = WriteFile(dir.filePath("cut.hex"), MakeHex(SetImage().Bytes, 0).left(100));
        TEditor ed;
        ed.Form->Document().InsertSteps(0, 0, {0xFF});
        for (const QString &file : {none, cut}) {
            ed.Dialogs.Calls.clear();
            ed.Dialogs.Answers = {TAnswer::No};
            QVERIFY(Drop(ed.Form.get(), file));
            QCOMPARE(ed.Dialogs.Kinds(), QStringList({"question", "warning"}));
            QCOMPARE(ed.Dialogs.Calls[1].Text, FirmwareRefusal(SearchFirmwareFile(file), file));
            QCOMPARE(ed.Names(), QStringList{"Программа 1"});
            QCOMPARE(ed.Form->ProgList()->Progs(0)->Steps(0), 0xFF);
            QCOMPARE(ed.Form->Document().UndoStack().count(), 1);
        }
        QVERIFY(ed.Dialogs.Calls[1].Text.startsWith(QStringLiteral("Файл ") + Shown(cut) + QStringLiteral(" не прочитан как прошивка: строка ")));
    }

    // Two sets the code reads: the list of both, each with why; Cancel
    // changes nothing, a choice takes that set. A set too small for the
    // firmware to prove is offered the same way, under why it is unsure.
    void chooseCandidates_data()
    {
        QTest::addColumn<bool>("twoSets");
        QTest::newRow("two sets") << true;
        QTest::newRow("a set too small to prove") << false;
    }
    void chooseCandidates()
    {
        QFETCH(bool, twoSets);
        const TSetArrays other = EditedSet(SomeLengths(21, 9), 10);
        const TSetArrays wanted = twoSets ? Set : EditedSet({5, 9}, 11);
        TWideLayout w;
        w.Objects = {wanted.Lengths, wanted.Steps, Foreign(40, 11), Foreign(12, 12)};
        if (twoSets)
            w.Objects = {Set.Lengths, Set.Steps, Foreign(40, 11), other.Lengths, other.Steps, Foreign(12, 12)};
        QTemporaryDir dir;
        const QString file = WriteFile(dir.filePath("two.bin"), MakeWideImage(w).Bytes);
        const TFirmwareSearch search = SearchFirmwareFile(file);
        QVERIFY(!search.Candidates.empty());
        QStringList lines;
        for (const TFirmwareCandidate &c : search.Candidates)
            lines << CandidateItem(c);
        const QString text = twoSets ? Format(Str::FirmwareChooseText, {Shown(file)})
                                     : Format(Str::FirmwareChooseUnsure, {Shown(file), search.Why});

        TEditor ed;
        ed.Dialogs.Choices = {std::nullopt};
        ed.Form->OpenAtStart({file});
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"choose"});
        QCOMPARE(ed.Dialogs.Calls[0].Text, text + u'\n' + lines.join(u'\n'));
        QCOMPARE(ed.Names(), QStringList{"Программа 1"});
        QVERIFY(!ed.Form->Modified());

        int pick = -1;
        for (size_t k = 0; k < search.Candidates.size(); ++k)
            if (search.Candidates[k].Lengths == wanted.Lengths && search.Candidates[k].Steps == wanted.Steps)
                pick = int(k);
        QVERIFY2(pick >= 0, qPrintable(lines.join(u'\n')));
        ed.Dialogs.Choices = {pick};
        ed.Form->OpenAtStart({file});
        QVERIFY(ed.Dialogs.AllUsed());
        QCOMPARE(ed.Names().size(), wanted.Lengths.size());
        QCOMPARE(ed.Form->ProgList()->Progs(1)->StepBytes(),
                 StepsOf(wanted.Steps.mid(uchar(wanted.Lengths[0]), uchar(wanted.Lengths[1]))));
    }

    // The open dialog offers firmwares after the program-set files, then headers.
    void openDialogOffersFirmware()
    {
        QTemporaryDir dir;
        const QString file = WriteFile(dir.filePath("fw.hex"), MakeHex(SetImage().Bytes, 0));
        TEditor ed;
        ed.Dialogs.Files = {file};
        ed.Click("btnFileOpen");
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"open"});
        const QString filter = ed.Dialogs.Calls[0].Request.Filter;
        QCOMPARE(filter, Str::QirFileFilter + u'|' + Str::FirmwareFileFilter + u'|' + Str::HeaderFileFilter);
        QCOMPARE(QtFileFilter(filter), QStringLiteral("Программы аппарата QIR (*.qir);;Прошивки аппарата QIR (*.elf "
                                                      "*.hex *.bin);;Зоголовочные файлы C++ (*.h)"));
        QCOMPARE(ed.Names().size(), 24);
        QVERIFY(ed.Form->Modified());
    }

    // A search long enough to see: the busy cursor, the box, the window
    // painting on meanwhile and taking no input; Cancel (or Esc) stops it
    // and changes nothing.
    void searchOffTheWindowsThread_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Esc") << true;
    }
    void searchOffTheWindowsThread()
    {
        QFETCH(bool, escape);
        QTemporaryDir dir;
        const QString file = WriteFile(dir.filePath("big.bin"), Foreign(60 * 1024 * 1024, 13));
        TEditor ed;
        ed.Form->Document().InsertSteps(0, 0, {0x11});
        ed.Dialogs.Answers = {TAnswer::No};
        const int delay = TDialogs::WaitBoxDelayMs;
        TDialogs::WaitBoxDelayMs = 0;
        TEventCounter paints(ed.Form.get(), QEvent::Paint);
        bool busy = false, painted = false;
        const auto ran = WhenModal<QProgressDialog>([&](QProgressDialog *box) {
            QCOMPARE(box->objectName(), QStringLiteral("dlgBusy"));
            QCOMPARE(box->windowTitle(), Str::AppTitle);
            QCOMPARE(box->labelText(), Format(Str::FirmwareSearching, {Shown(file)}));
            busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
            const int before = paints.Count;
            ed.Form->update();
            QTest::qWait(100);
            painted = paints.Count > before;
            // The window takes no keys meanwhile: Ctrl+N would ask whether
            // to save the document.
            QTest::keyClick(ed.Form.get(), Qt::Key_N, Qt::ControlModifier);
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(box->findChild<QPushButton *>(), Qt::LeftButton);
        });
        ed.Form->OpenAtStart({file});
        TDialogs::WaitBoxDelayMs = delay;
        QVERIFY(*ran);
        QVERIFY(busy);
        QVERIFY(painted);
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"question"});
        QCOMPARE(ed.Form->ProgList()->Progs(0)->Steps(0), 0x11);
        QCOMPARE(ed.Form->Document().UndoStack().count(), 1);
    }

    // The real list: the label, the candidates read whole, the first one
    // current; Down and Enter take the second.
    void realChooseDialog()
    {
        TFirmwareCandidate first, second;
        first.LengthsAddress = 0x190, first.StepsAddress = 0x193;
        second.LengthsAddress = 0x1002CB, second.StepsAddress = 0x1002CE;
        first.Lengths = second.Lengths = QByteArray(99, 99);
        first.Steps = second.Steps = QByteArray(99 * 99, 0);
        first.Doubt = second.Doubt = Str::DoubtRival;
        const QStringList items = {CandidateItem(first), CandidateItem(second)};
        const auto ran = WhenModal<QDialog>([&](QDialog *dlg) {
            QCOMPARE(dlg->windowTitle(), Str::AppTitle);
            QCOMPARE(In<QLabel>(dlg, "lblChoose")->text(), QStringLiteral("Какой?"));
            auto *list = In<QListWidget>(dlg, "lstChoose");
            QCOMPARE(list->count(), 2);
            QCOMPARE(list->currentRow(), 0);
            QVERIFY(!list->horizontalScrollBar()->isVisible());
            for (int row = 0; row < list->count(); ++row)
                QVERIFY2(list->viewport()->rect().contains(list->visualItemRect(list->item(row))),
                         qPrintable(list->item(row)->text()));
            auto *buttons = dlg->findChild<QDialogButtonBox *>();
            QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        });
        QCOMPARE(TQtDialogs::Instance().ChooseItem(nullptr, QStringLiteral("Какой?"), items), std::optional<int>(1));
        QVERIFY(*ran);
        const auto cancelled = WhenModal<QDialog>([](QDialog *dlg) { QTest::keyClick(dlg, Qt::Key_Escape); });
        QCOMPARE(TQtDialogs::Instance().ChooseItem(nullptr, QStringLiteral("Какой?"), items), std::optional<int>());
        QVERIFY(*cancelled);
    }
};

QIR_APP_TEST_MAIN(TstFrmMainRecover)
#include "tst_frmmain_recover.moc"
