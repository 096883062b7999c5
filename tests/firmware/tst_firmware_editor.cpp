// SPDX-License-Identifier: GPL-2.0-or-later
// The header as the editor saves it: a set opened in the editor, its comment
// typed into the file properties, "Создать", "Сохранить код"; the saved file
// then goes through the firmware's compilers and the simulator.

#include "../app/AppTest.h"

#include "Ansi.h"
#include "FirmwareDocuments.h"
#include "FirmwareHarness.h"
#include "UfrmFileOptions.h"
#include "UfrmGenSrcOptions.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Names that would end a "//" comment early or splice the next line into it.
QString WriteSet(const QString &FileName)
{
    TProgList list;
    firmware_docs::hostileNames(list);
    list.SaveToFile(FileName);
    return FileName;
}

} // namespace

class TstFirmwareEditor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { checkTools(); }

    void savedHeaderBuilds_data()
    {
        QTest::addColumn<QString>("compiler"); // "avr" for avr-gcc and simavr
        QTest::addColumn<QStringList>("flags");
        QTest::newRow("gcc c99") << "gcc" << QStringList{"-std=c99"};
        QTest::newRow("g++ c++17") << "g++" << QStringList{"-std=c++17", "-x", "c++"};
        QTest::newRow("avr-gcc, simavr") << "avr" << QStringList{};
    }
    void savedHeaderBuilds()
    {
        QFETCH(QString, compiler);
        QFETCH(QStringList, flags);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TEditor ed;
        ed.Form->FileDoLoad(WriteSet(dir.filePath("set.qir")));

        const auto propertiesSet = WhenModal<TfrmFileOptions>([](TfrmFileOptions *dlg) {
            auto *memo = dlg->findChild<QPlainTextEdit *>("memComment");
            memo->setFocus();
            QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
            TypeText(memo, QStringLiteral("Первая строка\\\n100% %s %d ?\?/\n\nпоследняя\\"));
            QTest::mouseClick(dlg->findChild<QPushButton *>("btnOk"), Qt::LeftButton);
        });
        ed.Click("btnFileOptions");
        QVERIFY(*propertiesSet);
        const auto generated = WhenModal<TfrmGenSrcOptions>([](TfrmGenSrcOptions *dlg) {
            QTest::mouseClick(dlg->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        });
        ed.Click("btnGenerate");
        QVERIFY(*generated);
        ed.Dialogs.Files = {dir.filePath("qir_prog.h")};
        ed.Click("btnSaveHeader");
        QVERIFY(ed.Dialogs.AllUsed());
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"saveas"});
        QFile saved(dir.filePath("qir_prog.h"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains(ToAnsi(QStringLiteral("// Первая строка\\.\r\n// 100% %s %d ?\?/.\r\n"))));

        const TProgList &list = *ed.Form->ProgList();
        if (compiler == "avr")
            checkAvr(list, dir.path());
        else
            checkHost(list, dir.path(), compiler, flags);
    }
};

QIR_APP_TEST_MAIN(TstFirmwareEditor)
#include "tst_firmware_editor.moc"
