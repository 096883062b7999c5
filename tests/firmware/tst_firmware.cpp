// SPDX-License-Identifier: GPL-2.0-or-later
// The generated header against its real consumers: the saved .h file is
// compiled by gcc (C99, trigraphs on) and g++ (C++17) into a host program,
// and by avr-gcc into a firmware for the atmega328p that runs in simavr and
// prints both arrays over its UART. What each prints must be the model.

#include "Ansi.h"
#include "FirmwareDocuments.h"
#include "FirmwareHarness.h"
#include "Progs.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace firmware_docs;

// Generates the document and saves the lines as the ".h" command would.
bool writeHeader(const TProgList &list, const QString &dir)
{
    QStringList items;
    list.GenSrc(items);
    QFile f(dir + QStringLiteral("/qir_prog.h"));
    return f.open(QIODevice::WriteOnly) && f.write(HeaderFileBytes(items)) >= 0 && f.flush();
}

} // namespace

class TstFirmware : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { checkTools(); }

    void hostCompilers_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("compiler");
        QTest::addColumn<QStringList>("flags");
        for (const TDocument &d : Documents) {
            QTest::addRow("%s, gcc c99", d.Name) << QString::fromLatin1(d.Name) << "gcc" << QStringList{"-std=c99"};
            QTest::addRow("%s, g++ c++17", d.Name)
                << QString::fromLatin1(d.Name) << "g++" << QStringList{"-std=c++17", "-x", "c++"};
        }
    }
    void hostCompilers()
    {
        QFETCH(QString, document);
        QFETCH(QString, compiler);
        QFETCH(QStringList, flags);
        TProgList list;
        builder(document)(list);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeHeader(list, dir.path()));

        checkHost(list, dir.path(), compiler, flags);
    }

    void avrFirmware_data()
    {
        QTest::addColumn<QString>("document");
        for (const TDocument &d : Documents)
            if (d.FitsFlash)
                QTest::newRow(d.Name) << QString::fromLatin1(d.Name);
    }
    void avrFirmware()
    {
        QFETCH(QString, document);
        TProgList list;
        builder(document)(list);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeHeader(list, dir.path()));

        checkAvr(list, dir.path());
    }
};

QTEST_GUILESS_MAIN(TstFirmware)
#include "tst_firmware.moc"
