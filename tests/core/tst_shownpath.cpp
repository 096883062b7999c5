// SPDX-License-Identifier: GPL-2.0-or-later
// Paths shown to the user carry the system's separators. ShownPath is the
// one place that makes them; with '\' set as the separator here, every
// message of the core that names a file is seen to go through it.

#include "DiagramPages.h"
#include "Errors.h"
#include "PictureExport.h"
#include "Progs.h"
#include "ShownPath.h"
#include "TestHelpers.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the expected text without calling ShownPath, so the check of the messages does not rest
// on the function it tests.
QString Backslashed(QString Path) { return Path.replace(u'/', u'\\'); }

// The message of what Body raises or warns, empty when it says nothing.
template <class F>
QString MessageOf(F Body)
{
    // The handler given to Body overwrites this at each warning, so the last one is kept; an
    // EQirError thrown afterwards replaces it. Exceptions of other types pass through and fail the
    // test.
    QString message;
    try {
        Body([&](const QString &Text) { message = Text; });
    } catch (const EQirError &e) {
        message = e.message();
    }
    return message;
}

} // namespace

class TstShownPath : public QObject {
    Q_OBJECT

private slots:
    void systemSeparators()
    {
        // Runs with the separator as it stands, so it holds only while every test that changes the
        // separator puts it back.
        QCOMPARE(ShownPath(QStringLiteral("/home/u/набор 1.qir")),
                 QDir::toNativeSeparators(QStringLiteral("/home/u/набор 1.qir")));
    }

    void replacesEverySeparator_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("absolute") << "/home/u/набор 1.qir" << "\\home\\u\\набор 1.qir";
        QTest::newRow("drive") << "C:/Users/u/a.h" << "C:\\Users\\u\\a.h";
        // Each slash is replaced singly: the leading pair becomes two backslashes and is not
        // folded into one.
        QTest::newRow("network") << "//server/share/a.qir" << "\\\\server\\share\\a.qir";
        QTest::newRow("name only") << "a.qir" << "a.qir";
        QTest::newRow("untitled") << "Без имени" << "Без имени";
        QTest::newRow("empty") << "" << "";
    }
    void replacesEverySeparator()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        SetShownPathSeparator(u'\\');
        // The separator outlives the test function, and a failed QCOMPARE returns early; the guard
        // restores it on that path too.
        const auto restore = qScopeGuard([] { SetShownPathSeparator(QDir::separator()); });
        QCOMPARE(ShownPath(path), shown);
    }

    // Each message of the core that names a file.
    void everyMessageShowsIt_data()
    {
        QTest::addColumn<QString>("what");
        // These names also drive the test: the first word chooses the operation, and "malformed"
        // chooses a file that exists over a path in a folder that does not.
        for (const char *w : {"open missing", "open malformed", "save into missing folder", "picture into missing folder",
                              "pages into missing folder", "import missing", "import malformed"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void everyMessageShowsIt()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("bad.qir"), "not a set"));
        QVERIFY(WriteBytes(dir.filePath("bad.h"), "int x;\n"));
        const QString suffix = what.startsWith("picture") ? "png" : what.startsWith("pages") ? "pdf" : "qir";
        // "open malformed" gives bad.qir and "import malformed" bad.h, while "pages into missing
        // folder" gives no/such/a.pdf, which cannot be created as its folder is absent.
        const QString name = what.contains("malformed") ? dir.filePath(what.startsWith("open") ? "bad.qir" : "bad.h")
                                                        : dir.filePath("no/such/a." + suffix);
        SetShownPathSeparator(u'\\');
        const auto restore = qScopeGuard([] { SetShownPathSeparator(QDir::separator()); });
        TProgList list;
        list.NewDocument(QDate(2026, 12, 15));
        list.Draw(true);
        const QString message = MessageOf([&](const TWarningHandler &Warn) {
            // The last branch takes whatever no other matches, so a new row with a different first
            // word would run as an import.
            if (what.startsWith("open"))
                list.LoadFromFile(name, Warn);
            else if (what.startsWith("save"))
                list.SaveToFile(name);
            else if (what.startsWith("picture"))
                SavePictureAs(list.Picture(), name);
            else if (what.startsWith("pages"))
                SaveDiagramPages(list.Picture(), DiagramShapeOf(list), DiagramPagesTitle(name), name);
            else
                list.ImportHeader(name, Warn);
        });
        // An operation that says nothing leaves the message empty and fails here.
        QVERIFY2(message.contains(Backslashed(name)), qPrintable(message));
        // Catches a message that also carries the path with its forward slashes, which the check
        // above would let through.
        QVERIFY2(!message.contains(name), qPrintable(message));
    }
};

QTEST_MAIN(TstShownPath)
#include "tst_shownpath.moc"
