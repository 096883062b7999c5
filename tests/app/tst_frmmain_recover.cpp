// SPDX-License-Identifier: GPL-2.0-or-later
// A set brought back from a firmware in the editor: dropped, named on the
// command line or picked in the open dialog, it becomes an untitled,
// modified document; among equal candidates the user chooses in a list;
// a file without a set is refused and changes nothing.

#include "AppTest.h"
#include "FirmwareFiles.h"
#include "TestHelpers.h"

#include "Ansi.h"
#include "FirmwareFinder.h"
#include "Format.h"
#include "ProgDocument.h"
#include "Progs.h"
#include "Strings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace firmware_files;

namespace {

// Three programs of state bytes, as the firmware holds them.
const QByteArray Lengths("\x04\x03\x05", 3);
const QByteArray Steps("\x80\x88\x00\xC0\x44\x11\x22\xF0\x10\x00\xCC\x80", 12);

QByteArray SetImage(int Copies)
{
    QByteArray image = Foreign(400, 1);
    for (int k = 0; k < Copies; ++k)
        image += Lengths + Steps + Foreign(300, unsigned(k) + 2);
    return image;
}

// Lengths of a set with 24 steps: the two steps arrays after each other.
const QByteArray Lengths24("\x04\x03\x05\x04\x03\x05", 6);

QByteArray SetBytes()
{
    return Foreign(400, 1) + Lengths24 + Steps + Steps + Foreign(300, 2);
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

} // namespace

class TstFrmMainRecover : public QObject {
    Q_OBJECT
private slots:
    void dropAndCommandLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("HEX dropped") << "board.hex" << MakeHex(SetBytes(), 0) << true;
        QTest::newRow("binary on the command line") << "image.bin" << SetBytes() << false;
        TElfLayout elf;
        elf.Code = Foreign(300, 7);
        elf.Data = SetBytes();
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
        QCOMPARE(ed.Names(), QStringList({"Программа 1", "Программа 2", "Программа 3", "Программа 4",
                                          "Программа 5", "Программа 6"}));
        QCOMPARE(ed.Form->ProgList()->Progs(1)->StepBytes(), std::vector<uint8_t>({0x44, 0x11, 0x22}));
        QCOMPARE(ed.Form->FileName(), QString());
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Panel(0), Str::Modified);
        QVERIFY(ed.Form->ProgList()->ProgSetHeader().Comment().startsWith(ToAnsi(QStringLiteral("Восстановлен из прошивки ") + name)));
    }

    // No set, or a malformed file: the reason, and the document as it was.
    void refusals()
    {
        QTemporaryDir dir;
        const QString none = WriteFile(dir.filePath("random.bin"), Foreign(5000, 9));
        const QString cut = WriteFile(dir.filePath("cut.hex"), MakeHex(SetBytes(), 0).left(100));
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

    // Two equal sets: the list of both; Cancel changes nothing, a choice
    // takes that set.
    void chooseAmongEqual()
    {
        QTemporaryDir dir;
        const QString file = WriteFile(dir.filePath("two.bin"), SetImage(2));
        const TFirmwareSearch search = SearchFirmwareFile(file);
        QCOMPARE(search.Candidates.size(), size_t(2));
        TEditor ed;
        ed.Dialogs.Choices = {std::nullopt};
        ed.Form->OpenAtStart({file});
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"choose"});
        QCOMPARE(ed.Dialogs.Calls[0].Text, Format(Str::FirmwareChooseText, {Shown(file)}) + u'\n'
                                               + CandidateText(search.Candidates[0]) + u'\n'
                                               + CandidateText(search.Candidates[1]));
        QCOMPARE(ed.Names(), QStringList{"Программа 1"});
        QVERIFY(!ed.Form->Modified());

        ed.Dialogs.Choices = {1};
        ed.Form->OpenAtStart({file});
        QVERIFY(ed.Dialogs.AllUsed());
        QCOMPARE(ed.Names().size(), 3);
        QVERIFY(ed.Form->ProgList()->ProgSetHeader().Comment().contains(
            QByteArray::number(search.Candidates[1].LengthsAddress, 16).toUpper()));
    }

    // The open dialog offers firmwares after the program-set files, then headers.
    void openDialogOffersFirmware()
    {
        QTemporaryDir dir;
        const QString file = WriteFile(dir.filePath("fw.hex"), MakeHex(SetBytes(), 0x100));
        TEditor ed;
        ed.Dialogs.Files = {file};
        ed.Click("btnFileOpen");
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"open"});
        const QString filter = ed.Dialogs.Calls[0].Request.Filter;
        QCOMPARE(filter, Str::QirFileFilter + u'|' + Str::FirmwareFileFilter + u'|' + Str::HeaderFileFilter);
        QCOMPARE(QtFileFilter(filter), QStringLiteral("Программы аппарата QIR (*.qir);;Прошивки аппарата QIR (*.elf "
                                                      "*.hex *.bin);;Зоголовочные файлы C++ (*.h)"));
        QCOMPARE(ed.Names().size(), 6);
        QVERIFY(ed.Form->Modified());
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
        const QStringList items = {CandidateText(first), CandidateText(second)};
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
