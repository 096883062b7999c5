// SPDX-License-Identifier: GPL-2.0-or-later
// The generated header against its real consumers: the saved .h file is
// compiled by gcc (C99, trigraphs on) and g++ (C++17) into a host program,
// and by avr-gcc into a firmware for the atmega328p that runs in simavr and
// prints both arrays over its UART. What each prints must be the model.
// A hand-edited header is imported as the compilers read it.

#include "Ansi.h"
#include "FirmwareDocuments.h"
#include "FirmwareHarness.h"
#include "Format.h"
#include "Progs.h"
#include "Strings.h"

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

// The same header as hand-edited: Lines put after the first program's first
// line of steps. Empty when it could not be written.
QString writeEditedHeader(const TProgList &list, const QString &dir, const QByteArray &lines)
{
    QStringList items;
    list.GenSrc(items);
    QByteArray bytes = HeaderFileBytes(items);
    const qsizetype steps = bytes.indexOf("progSteps");
    const qsizetype firstLine = bytes.indexOf("\r\n", bytes.indexOf("0x", steps));
    if (steps < 0 || firstLine < 0)
        return {};
    bytes.insert(firstLine + 2, lines);
    const QString name = dir + QStringLiteral("/qir_prog.h");
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush() ? name : QString();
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

    // A comment line that ends in a backslash (spaces may follow it) takes
    // the next line into the comment: the compilers drop the line of steps
    // after it, and the import must read the set they read. A trigraph
    // "??/" there is read so by C99 only, and the import refuses it.
    void importReadsAsCompiled_data()
    {
        QTest::addColumn<QString>("compiler");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QByteArray>("ending");
        for (const auto &[name, ending] : {std::pair{"backslash", QByteArray("\\")}, {"backslash, spaces", "\\ \t "}}) {
            QTest::addRow("%s, gcc c99", name) << "gcc" << QStringList{"-std=c99", "-Wno-comment"} << ending;
            QTest::addRow("%s, g++ c++17", name)
                << "g++" << QStringList{"-std=c++17", "-x", "c++", "-Wno-comment"} << ending;
        }
    }
    void importReadsAsCompiled()
    {
        QFETCH(QString, compiler);
        QFETCH(QStringList, flags);
        QFETCH(QByteArray, ending);
        TProgList list;
        builder(QStringLiteral("two programs"))(list);
        // The edited comment, and steps that only a reader without splicing
        // would see.
        QTemporaryDir dir;
        const QString name = writeEditedHeader(list, dir.path(), "  // note" + ending + "\r\n  0x55, 0x66, 0x77,\r\n");
        QVERIFY(!name.isEmpty());
        TProgList imported;
        QStringList warnings;
        QVERIFY(imported.ImportHeader(name, [&](const QString &W) { warnings << W; }));
        QCOMPARE(warnings, QStringList());
        QCOMPARE(imported.Count(), list.Count());
        for (int k = 0; k < list.Count(); ++k)
            QCOMPARE(imported.Progs(k)->StepBytes(), list.Progs(k)->StepBytes());
        checkHost(imported, dir.path(), compiler, flags);
    }

    void importRefusesTrigraphSplice()
    {
        TProgList list;
        builder(QStringLiteral("two programs"))(list);
        QTemporaryDir dir;
        const QString name = writeEditedHeader(list, dir.path(), "  // note ?\?/\r\n  0x55,\r\n");
        QVERIFY(!name.isEmpty());
        TProgList imported;
        QStringList warnings;
        QVERIFY(!imported.ImportHeader(name, [&](const QString &W) { warnings << W; }));
        QCOMPARE(warnings, QStringList{Format(Str::ImportError, {name, Str::ImportTrigraphSplice})});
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
