// SPDX-License-Identifier: GPL-2.0-or-later
// qirtool's standard streams and arguments. A stream opened in text mode
// still gets the data byte for byte (Windows would turn LF into CR LF and
// stop reading at Ctrl+Z), and messages to a file are UTF-8.

#include "TestHelpers.h"
#include "ToolConsole.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

// Runs Write on Name opened as a text stream; the bytes it left.
template <class F>
QByteArray ThroughTextStream(const QString &Name, F Write)
{
    FILE *stream = std::fopen(QFile::encodeName(Name).constData(), "w");
    if (!stream)
        return "(not opened)";
    Write(stream);
    std::fclose(stream);
    return FileBytes(Name);
}

} // namespace

class TstToolConsole : public QObject {
    Q_OBJECT

private slots:
    void dataKeepsItsBytes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("header lines") << QByteArray("#define A 1\n#define B 2\n");
        QTest::newRow("CR LF and lone CR") << QByteArray("a\r\nb\rc\n");
        QTest::newRow("Ctrl+Z, NUL and high bytes") << QByteArray("\x01\x1a\x00\xff\n\x1a", 6);
    }
    void dataKeepsItsBytes()
    {
        QFETCH(QByteArray, data);
        QTemporaryDir dir;
        bool ok = false;
        const QByteArray written = ThroughTextStream(dir.filePath("out"), [&](FILE *s) { ok = WriteStreamBytes(s, data); });
        QVERIFY(ok);
        QCOMPARE(written, data);
    }

    // A file is no console: the message arrives as UTF-8, with LF only.
    void textToFileIsUtf8()
    {
        QTemporaryDir dir;
        const QString text = QStringLiteral("qirtool: Ошибка создания файла «набор.qir»\n");
        bool ok = false;
        QCOMPARE(ThroughTextStream(dir.filePath("err"), [&](FILE *s) { ok = WriteStreamText(s, text); }), text.toUtf8());
        QVERIFY(ok);
    }

    // A console takes the text in pieces; a surrogate pair never parts.
    void consoleChunks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("length");
        const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // outside the basic plane: two units
        QTest::newRow("shorter than a piece") << QStringLiteral("набор") << 8 << 5;
        QTest::newRow("longer") << QStringLiteral("набор программ") << 8 << 8;
        QTest::newRow("pair at the cut") << (QStringLiteral("abc") + clef + "d") << 4 << 3;
        QTest::newRow("pair before the cut") << (QStringLiteral("ab") + clef + "d") << 4 << 4;
        QTest::newRow("pair first, piece of two") << (clef + clef) << 2 << 2;
        QTest::newRow("piece of one widened") << (clef + "a") << 1 << 2;
    }
    void consoleChunks()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(int, length);
        QCOMPARE(ConsoleChunkLength(text, max), qsizetype(length));
    }

    // Text that cannot be written is reported, as data is.
    void textToClosedStreamFails()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("ro");
        QVERIFY(WriteBytes(name, "x"));
        FILE *stream = std::fopen(QFile::encodeName(name).constData(), "r");
        QVERIFY(stream);
        QVERIFY(!WriteStreamText(stream, QStringLiteral("набор\n")));
        std::fclose(stream);
        QCOMPARE(FileBytes(name), QByteArray("x"));
    }

    void closedStreamFails()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("ro");
        QVERIFY(WriteBytes(name, "x"));
        FILE *stream = std::fopen(QFile::encodeName(name).constData(), "r");
        QVERIFY(stream);
        QVERIFY(!WriteStreamBytes(stream, "data"));
        std::fclose(stream);
        QCOMPARE(FileBytes(name), QByteArray("x"));
    }

    // Where arguments come in argv, they are the locale's (UTF-8) bytes.
    // Windows reads its own Unicode command line instead: the real tool
    // run with a Cyrillic name (tst_qirtool) is the test there.
    void argumentsFromArgv()
    {
#ifdef Q_OS_WIN
        QSKIP("the arguments come from the process's command line");
#endif
        QByteArray program("qirtool"), command("new"), name("набор 1.qir");
        char *argv[] = {program.data(), command.data(), name.data(), nullptr};
        QCOMPARE(ToolArguments(3, argv), (QStringList{"new", QStringLiteral("набор 1.qir")}));
        QCOMPARE(ToolArguments(1, argv), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstToolConsole)
#include "tst_toolconsole.moc"
