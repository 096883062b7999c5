// SPDX-License-Identifier: GPL-2.0-or-later
// The template formatter: the fixed templates and user-edited ones.

#include "Errors.h"
#include "Format.h"

#include <QtTest>

// Checks Format against tables of templates, each with the text it must return or the
// EConvertError message it must raise. Qt Test runs each _data slot first, then calls the slot of
// the same base name once per row, where QFETCH reads the columns by name. The slots share no
// state, so a row can be added without touching the others.
class TstFormat : public QObject {
    Q_OBJECT
private slots:
    void formats_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain d") << "a[%d] b" << 99 << "a[99] b";
        QTest::newRow("no conversion") << "no number" << 5 << "no number";
        // The doubled percent sign uses up no argument, so 7 is still there for %d.
        QTest::newRow("percent") << "100%% [%d]" << 7 << "100% [7]";
        QTest::newRow("precision") << "%.2d" << 5 << "05";
        QTest::newRow("precision 4") << "%.4d" << 987 << "0987";
        // Precision is a minimum digit count: 5 under .2 becomes 05, but 123 keeps its three
        // digits.
        QTest::newRow("precision shorter") << "%.2d" << 123 << "123";
        QTest::newRow("negative") << "%d" << -1 << "-1";
        // The sign is not counted as a digit, so -7 under .3 gets two zeros and becomes -007.
        QTest::newRow("negative precision") << "%.3d" << -7 << "-007";
        QTest::newRow("width") << "[%5d]" << 42 << "[   42]";
        QTest::newRow("left") << "[%-5d]" << 42 << "[42   ]";
        // Unlike C's printf, lowercase %x gives uppercase digits here.
        QTest::newRow("hex") << "%x" << 255 << "FF";
        QTest::newRow("unsigned") << "%u" << 3 << "3";
        // An explicit index may name the same argument twice, so one value fills both places,
        // while "%d %d" below fails with one.
        QTest::newRow("index 0") << "%0:d/%0:d" << 3 << "3/3";
    }
    void formats()
    {
        QFETCH(QString, templ);
        QFETCH(int, value);
        QFETCH(QString, expected);
        QCOMPARE(Format(templ, {qint64(value)}), expected);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("message");
        const QString noArg = "No argument for format '%1'";
        const QString bad = "Format '%1' invalid or incompatible with argument";
        QTest::newRow("second arg") << "%d %d" << noArg.arg("%d %d");
        QTest::newRow("text for int") << "%s" << bad.arg("%s");
        QTest::newRow("float") << "%f" << bad.arg("%f");
        QTest::newRow("pointer") << "%p" << bad.arg("%p");
        QTest::newRow("unknown") << "%q" << bad.arg("%q");
        QTest::newRow("trailing") << "abc %" << bad.arg("abc %");
        // The star takes the single argument as its width, which leaves none for the d.
        QTest::newRow("star width") << "%*d" << noArg.arg("%*d");
        QTest::newRow("index 1") << "%1:d" << noArg.arg("%1:d");
        // Character 31 is the opening bracket, so the quoted template ends just before the %s that
        // caused the error.
        QTest::newRow("long template cut to 31")
            << "const unsigned char progLength[%s] PROGMEM ="
            << bad.arg(QString("const unsigned char progLength[%s] PROGMEM =").left(31));
    }
    void errors()
    {
        QFETCH(QString, templ);
        QFETCH(QString, message);
        try {
            Format(templ, {qint64(1)});
            QFAIL("no error raised");
        } catch (const EConvertError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    // "*" takes width, precision or index from the arguments, in order; the
    // look-ahead for an index must not use up the width's argument.
    void starArguments_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("second");
        QTest::addColumn<QString>("expected");
        QTest::newRow("width") << "[%*d]" << qint64(5) << qint64(42) << "[   42]";
        QTest::newRow("left width") << "[%-*d]" << qint64(4) << qint64(7) << "[7   ]";
        QTest::newRow("precision") << "%.*d" << qint64(3) << qint64(7) << "007";
        // The first argument, 1, is read as an index and selects argument 1, which is 9.
        QTest::newRow("index from argument") << "%*:d" << qint64(1) << qint64(9) << "9";
        QTest::newRow("explicit indexes") << "%1:d %0:d" << qint64(1) << qint64(2) << "2 1";
        // Index 0 moves to the first argument, the star takes 3 from it as the width, and d goes
        // on to 8.
        QTest::newRow("index then width") << "%0:*d" << qint64(3) << qint64(8) << "  8";
    }
    void starArguments()
    {
        QFETCH(QString, templ);
        QFETCH(qint64, first);
        QFETCH(qint64, second);
        QFETCH(QString, expected);
        QCOMPARE(Format(templ, {first, second}), expected);
    }

    void texts()
    {
        QCOMPARE(Format("%s - %s", {QString("QIR!Prog"), QString("a.qir")}), QStringLiteral("QIR!Prog - a.qir"));
        // For text the precision is a maximum length, so it cuts where an integer would be padded.
        QCOMPARE(Format("%.3s", {QString("abcdef")}), QStringLiteral("abc"));
        // A text passes through unchanged, "%" included.
        QCOMPARE(Format("[%s]", {QString("50%d")}), QStringLiteral("[50%d]"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, Format("%d", {QString("x")}));
    }
};

QTEST_GUILESS_MAIN(TstFormat)
#include "tst_format.moc"
