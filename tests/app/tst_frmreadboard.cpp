// SPDX-License-Identifier: GPL-2.0-or-later
// "Прочитать из устройства…" driven as a user drives it, by real keys and
// clicks: Ctrl+Shift+O opens the dialog, the port is typed, "Прочитать"
// reads a Uno simulated with Debian's optiboot while the window goes on,
// and the set opens as an untitled, modified document. Cancel stops a
// read within a second; a refused read says why and the dialog stays; a
// board whose firmware does not prove its set asks; the save-changes
// question comes first; the texts, the fixed frame, and the board kind
// and port kept for the run.

#include "AppTest.h"
#include "TestHelpers.h"

#include "Ansi.h"
#include "BoardKinds.h"
#include "BoardSim.h"
#include "FakeBoard.h"
#include "Format.h"
#include "ProgDocument.h"
#include "RecoverSets.h"
#include "Strings.h"
#include "UfrmReadBoard.h"

#include <QComboBox>
#include <QProgressBar>
#include <QTemporaryDir>

using namespace board_sim;
using namespace recover_sets;

namespace {

// Opens the dialog by its key, and runs Script in it once it is up.
std::shared_ptr<bool> WithDialog(TEditor &Ed, std::function<void(TfrmReadBoard *)> Script)
{
    auto ran = WhenModal<TfrmReadBoard>(std::move(Script));
    if (!ActivateWindow(Ed.Form.get()))
        qWarning("window not active");
    QTest::keyClick(Ed.Form.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    return ran;
}

// The port typed over whatever the box shows, then "Прочитать" clicked.
void TypePortAndRead(TfrmReadBoard *Dialog, const QString &Port)
{
    Retype(In<QComboBox>(Dialog, "cbPort")->lineEdit(), Port);
    QTest::mouseClick(In<QPushButton>(Dialog, "btnRead"), Qt::LeftButton);
}

const QByteArray Atmega328p("\x1E\x95\x0F", 3);

} // namespace

class TstFrmReadBoard : public QObject {
    Q_OBJECT
private slots:
    void readsTheSimulatedUno()
    {
        TProgList list;
        StateSet(list, SomeLengths(10, 21), 5);
        QTemporaryDir dir;
        const QString built = BuildFirmware(list, QStringLiteral("atmega328p"), dir.path());
        QVERIFY2(built.isEmpty(), qPrintable(built));
        TSimulatedBoard board(QStringLiteral("atmega328p"), Bootloaders + QStringLiteral("optiboot/optiboot_atmega328.hex"),
                              dir.filePath(QStringLiteral("fw.hex")));
        QVERIFY2(!board.Port().isEmpty(), qPrintable(board.Report()));

        TEditor ed;
        int ticks = 0;
        QTimer window;
        QObject::connect(&window, &QTimer::timeout, [&] { ++ticks; });
        QList<int> shown;
        QString status;
        auto read = WithDialog(ed, [&](TfrmReadBoard *d) {
            QTest::keyClick(In<QComboBox>(d, "cbKind"), Qt::Key_Home);
            auto *bar = In<QProgressBar>(d, "pbRead");
            QObject::connect(bar, &QProgressBar::valueChanged, [&](int Value) { shown << Value; });
            window.start(20);
            TypePortAndRead(d, board.Port());
            status = In<QLabel>(d, "lblStatus")->text();
            QVERIFY(!In<QPushButton>(d, "btnRead")->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 60000);
        });
        QVERIFY(*read);
        window.stop();
        QCOMPARE(status, Str::ReadBoardConnecting);
        // The bar counted the bytes up to the whole flash while the window
        // went on with its own events.
        QVERIFY(shown.size() > 10);
        QCOMPARE(shown.last(), 32 * 1024);
        QVERIFY(std::is_sorted(shown.begin(), shown.end()));
        QVERIFY(ticks > 20);
        QCOMPARE(ed.Dialogs.Kinds(), QStringList());
        QCOMPARE(ArraysOf(*ed.Form->ProgList()), ArraysOf(list));
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Form->FileName(), QString());
        QVERIFY(FromAnsi(ed.Form->ProgList()->ProgSetHeader().Comment())
                    .startsWith(Format(Str::BoardComment, {QStringLiteral("uno"), board.Port(), QString(), QString()})
                                    .section(u'(', 0, 0)));
        QCOMPARE(ed.Panel(0), Str::Modified);
    }

    void cancelStopsTheRead()
    {
        TFakeBoard board(TBootProtocol::Stk500, QByteArray(32 * 1024, char(0xFF)), Atmega328p,
                         TFakeBoard::TFault::Slow);
        TEditor ed;
        qint64 closing = -1;
        auto cancelled = WithDialog(ed, [&](TfrmReadBoard *d) {
            TypePortAndRead(d, board.Port());
            QTRY_VERIFY_WITH_TIMEOUT(In<QProgressBar>(d, "pbRead")->value() > 0, 30000);
            QElapsedTimer clock;
            clock.start();
            QTest::mouseClick(In<QPushButton>(d, "btnCancel"), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 5000);
            closing = clock.elapsed();
        });
        QVERIFY(*cancelled);
        QVERIFY2(closing >= 0 && closing < 1000, qPrintable(QString::number(closing)));
        QVERIFY(!ed.Form->Modified());
        QCOMPARE(ed.Dialogs.Kinds(), QStringList());
    }

    // A port that is not there: the reason, and the dialog stays for
    // another try; Esc then leaves the document as it was.
    void refusedReadKeepsTheDialog()
    {
        TEditor ed;
        const QString missing = QStringLiteral("/dev/ttyNoSuchPort9");
        bool stayed = false, enabled = false;
        auto ran = WithDialog(ed, [&](TfrmReadBoard *d) {
            TypePortAndRead(d, missing);
            QTRY_VERIFY_WITH_TIMEOUT(In<QPushButton>(d, "btnRead")->isEnabled(), 5000);
            stayed = d->isVisible();
            enabled = In<QComboBox>(d, "cbPort")->isEnabled() && In<QComboBox>(d, "cbKind")->isEnabled();
            QTest::keyClick(In<QComboBox>(d, "cbPort"), Qt::Key_Escape);
        });
        QVERIFY(*ran);
        QVERIFY(stayed && enabled);
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"warning"});
        QCOMPARE(ed.Dialogs.Calls[0].Text, Format(Str::BoardNoPort, {missing}));
        QVERIFY(!ed.Form->Modified());
    }

    // What the board holds decides as a firmware file's content does: a
    // set too small for its firmware to prove is offered with why it is
    // not sure; erased flash is refused and changes nothing.
    void choiceAndRefusal()
    {
        {
            TProgList list;
            StateSet(list, {3, 2}, 6);
            QTemporaryDir dir;
            const QString built = BuildFirmware(list, QStringLiteral("atmega328p"), dir.path());
            QVERIFY2(built.isEmpty(), qPrintable(built));
            TFakeBoard board(TBootProtocol::Stk500,
                             ExpectedFlash(32 * 1024, {dir.filePath(QStringLiteral("fw.hex")),
                                                       Bootloaders + QStringLiteral("optiboot/optiboot_atmega328.hex")}),
                             Atmega328p);
            TEditor ed;
            ed.Dialogs.Choices = {0};
            auto ran = WithDialog(ed, [&](TfrmReadBoard *d) {
                TypePortAndRead(d, board.Port());
                QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 30000);
            });
            QVERIFY(*ran);
            QCOMPARE(ed.Dialogs.Kinds(), QStringList{"choose"});
            const QString text = ed.Dialogs.Calls[0].Text;
            QVERIFY2(text.startsWith(Format(Str::BoardChooseUnsure, {board.Port(), Str::FirmwareNotProved})), qPrintable(text));
            QCOMPARE(ArraysOf(*ed.Form->ProgList()), ArraysOf(list));
        }
        {
            // A board without a firmware.
            TFakeBoard board(TBootProtocol::Stk500, QByteArray(32 * 1024, char(0xFF)), Atmega328p);
            TEditor ed;
            const std::vector<uint8_t> before = ed.Bytes(0);
            auto ran = WithDialog(ed, [&](TfrmReadBoard *d) {
                TypePortAndRead(d, board.Port());
                QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 30000);
            });
            QVERIFY(*ran);
            QCOMPARE(ed.Dialogs.Kinds(), QStringList{"warning"});
            QCOMPARE(ed.Dialogs.Calls[0].Text, Format(Str::BoardNoSet, {board.Port(), Str::FirmwareNoArrays}));
            QCOMPARE(ed.Bytes(0), before);
            QVERIFY(!ed.Form->Modified());
        }
    }

    // A modified document is offered for saving first; Cancel there
    // brings up no dialog at all.
    void asksToSaveFirst()
    {
        TEditor ed;
        ed.Form->SetModified(true);
        ed.Dialogs.Answers = {TAnswer::Cancel};
        // A dialog that came up anyway is noted and closed, by this test alone.
        bool shown = false;
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<TfrmReadBoard *>(QApplication::activeModalWidget())) {
                shown = true;
                d->reject();
            }
        });
        guard.start(10);
        QVERIFY(ActivateWindow(ed.Form.get()));
        QTest::keyClick(ed.Form.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::qWait(100);
        guard.stop();
        QVERIFY(!shown);
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"question"});
        QVERIFY(ed.Form->Modified());
    }

    // The texts, the frame, and the kind and port kept from the last
    // dialog of the run.
    void textsAndMemory()
    {
        TEditor ed;
        auto first = WithDialog(ed, [&](TfrmReadBoard *d) {
            CheckFixedLayout(d, ed.Form.get(), Str::ReadBoardDialogCaption, QSize(433, 217),
                             {{"cbKind", QRect(56, 8, 369, 21)}, {"cbPort", QRect(56, 36, 281, 21)},
                              {"btnRefresh", QRect(344, 34, 81, 25)}, {"pbRead", QRect(8, 140, 417, 21)},
                              {"btnRead", QRect(262, 184, 75, 25)}, {"btnCancel", QRect(350, 184, 75, 25)}});
            QCOMPARE(In<QLabel>(d, "lblKind")->text(), QStringLiteral("Плата:"));
            QCOMPARE(In<QLabel>(d, "lblPort")->text(), QStringLiteral("Порт:"));
            QCOMPARE(In<QPushButton>(d, "btnRefresh")->text(), QStringLiteral("Обновить"));
            QCOMPARE(In<QPushButton>(d, "btnRead")->text(), QStringLiteral("Прочитать"));
            QCOMPARE(In<QPushButton>(d, "btnCancel")->text(), QStringLiteral("Отмена"));
            QVERIFY(In<QLabel>(d, "lblEsp")->text().contains(QStringLiteral("read_flash 0 0x100000 board.bin")));
            auto *kind = In<QComboBox>(d, "cbKind");
            QStringList titles;
            for (int k = 0; k < kind->count(); ++k)
                titles << kind->itemText(k);
            QCOMPARE(titles, QStringList({Str::BoardUnoTitle, Str::BoardNanoOldTitle, Str::BoardMegaTitle}));
            QCOMPARE(In<QProgressBar>(d, "pbRead")->format(), QStringLiteral("%v из %m байт"));
            // The second kind by the arrow key, a port typed, then Esc.
            kind->setFocus();
            QTest::keyClick(kind, Qt::Key_Home);
            QTest::keyClick(kind, Qt::Key_Down);
            Retype(In<QComboBox>(d, "cbPort")->lineEdit(), QStringLiteral("/dev/ttyUSB7"));
            QTest::keyClick(kind, Qt::Key_Escape);
        });
        QVERIFY(*first);
        auto second = WithDialog(ed, [&](TfrmReadBoard *d) {
            QCOMPARE(In<QComboBox>(d, "cbKind")->currentData().toString(), QStringLiteral("nano-old"));
            QCOMPARE(In<QComboBox>(d, "cbPort")->currentText(), QStringLiteral("/dev/ttyUSB7"));
            // The third kind, a read that fails, then Esc.
            QTest::keyClick(In<QComboBox>(d, "cbKind"), Qt::Key_End);
            TypePortAndRead(d, QStringLiteral("/dev/ttyNoSuchPort8"));
            QTRY_VERIFY_WITH_TIMEOUT(In<QPushButton>(d, "btnRead")->isEnabled(), 5000);
            QTest::keyClick(In<QComboBox>(d, "cbKind"), Qt::Key_Escape);
        });
        QVERIFY(*second);
        auto third = WithDialog(ed, [&](TfrmReadBoard *d) {
            QCOMPARE(In<QComboBox>(d, "cbKind")->currentData().toString(), QStringLiteral("mega"));
            QCOMPARE(In<QComboBox>(d, "cbPort")->currentText(), QStringLiteral("/dev/ttyNoSuchPort8"));
            // A port listed as "name — description" is read as its name.
            QCOMPARE(TfrmReadBoard::PortOf(QStringLiteral("/dev/ttyUSB0 — USB2.0-Serial")), QStringLiteral("/dev/ttyUSB0"));
        });
        QVERIFY(*third);
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"warning"});
    }
};

QIR_APP_TEST_MAIN(TstFrmReadBoard)
#include "tst_frmreadboard.moc"
