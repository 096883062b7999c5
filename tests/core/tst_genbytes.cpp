// SPDX-License-Identifier: GPL-2.0-or-later
// The header file's bytes made directly (GenSrcFileBytes) against the pane's
// lines saved as a file (HeaderFileBytes of GenSrc): the same bytes for every
// name, comment, setting and size.

#include "Ansi.h"
#include "Errors.h"
#include "Progs.h"
#include "TestSets.h"

#include <QtTest>

namespace {

// Builds one program list per case and turns it into file bytes by two routes: through a list of
// lines here, and directly in GenSrcFileBytes. This route supplies the expected value, so a
// mismatch says that the two disagree, not which one is wrong. The exact wording is pinned only
// for the lines of a comment.
QByteArray viaPane(const TProgList &list)
{
    QStringList items;
    list.GenSrc(items);
    return HeaderFileBytes(items);
}

} // namespace

class TstGenBytes : public QObject {
    Q_OBJECT
private slots:
    void sameAsSavedPane_data()
    {
        QTest::addColumn<int>("kind");
        // Kind 0 matches no case label, so the new document is compared as NewDocument left it.
        QTest::newRow("new document") << 0;
        QTest::newRow("names of every byte value") << 1;
        QTest::newRow("names C would splice or cut") << 2;
        QTest::newRow("own settings and comment") << 3;
        QTest::newRow("no programs") << 4;
        QTest::newRow("255 x 255") << 5;
    }
    void sameAsSavedPane()
    {
        QFETCH(int, kind);
        TProgList list;
        list.NewDocument(QDate(2021, 11, 30));
        switch (kind) {
        case 1:
            list.Clear();
            // Steps through the byte values 28 at a time, which makes ten names; the last starts
            // at 252 and holds just four bytes.
            for (int from = 0; from < 256; from += 28) {
                QByteArray name;
                for (int b = from; b < std::min(from + 28, 256); ++b)
                    name += char(b);
                list.Add(MakeProg({name, std::vector<uint8_t>(3, uint8_t(from))}));
            }
            break;
        case 2:
            list.Clear();
            // Programs without steps stand first and last, so the commas between steps are
            // compared at both ends of the array.
            list.Add(MakeProg({"first, no steps"}));
            // The escaped question mark keeps the compiler from reading a trigraph in the literal
            // itself. The explicit size is needed to get past the zero byte inside that name; 8
            // also counts the literal's closing zero.
            for (const QByteArray &name : {QByteArray("dir\\"), QByteArray("dir\\ \t "), QByteArray("what?\?/"),
                                           QByteArray("?\?/ "), QByteArray("?/"), QByteArray("\\"), QByteArray(),
                                           QByteArray("a\r\nb\0c\x7F", 8), QByteArray("\t\\\t"),
                                           QByteArray("\\x"), QByteArray("\x98\xC0\xFF")})
                list.Add(MakeProg({name, {0x0D, 0x01}}));
            list.Add(MakeProg({"no steps"}));
            break;
        case 3:
            list.SetSrcFileHeader({"// top", "", "#pragma once"});
            list.SetSrcFileFooter({});
            list.SetSrcFilePrgLenDecl("static const uint8_t len[%d] =");
            // The new document's eight steps and the three added below make 11, so this template
            // yields 0011.
            list.SetSrcFilePrgStpDecl("ШАГИ[%.4d]");
            list.ProgSetHeader().SetComment(ToAnsi(QStringLiteral("строка 1\r\nстрока 2\\\rтри\n")));
            list.Add(MakeProg({"Вторая", {0xFF, 0x00, 0x80}}));
            break;
        case 4:
            list.Clear();
            break;
        case 5:
            FillSet(list, 255, 255, QDate(2021, 11, 30));
            break;
        default:
            break;
        }
        const QByteArray expected = viaPane(list);
        QCOMPARE(list.GenSrcFileBytes(), expected);
        // Kind 3, with its empty footer, is held only to the equality of the two routes.
        QVERIFY(expected.endsWith("\r\n") || kind == 3);
    }

    // Lone CR, lone LF and CR LF each end a comment line; empty lines stay.
    void commentLineBreaks()
    {
        TProgList list;
        list.NewDocument(QDate(2021, 11, 30));
        list.ProgSetHeader().SetComment("a\rb\nc\r\r\nd\n");
        QStringList items;
        list.GenSrc(items);
        // The CR before the CR LF ends an empty line of its own, and the LF after d leaves another
        // at the end. The version entry carries a line break inside it.
        QCOMPARE(items.mid(13, 7), QStringList({"// a", "// b", "// c", "// ", "// d", "// ",
                                                "// Версия: 0; 30.11.2021\r\n"}));
    }

    void badTemplateRaises()
    {
        TProgList list;
        list.SetSrcFilePrgStpDecl("steps[%s]");
        QVERIFY_THROWS_EXCEPTION(EConvertError, list.GenSrcFileBytes());
    }
};

QTEST_GUILESS_MAIN(TstGenBytes)
#include "tst_genbytes.moc"
