// SPDX-License-Identifier: GPL-2.0-or-later
// The header-file reader: generated headers of held and random sets come
// back as the same set, hand-edited ones where they still make sense, and
// anything else is refused with the part that was not found.

#include "../firmware/FirmwareDocuments.h"
#include "Ansi.h"
#include "Errors.h"
#include "Format.h"
#include "Progs.h"
#include "ShownPath.h"
#include "Strings.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Generates header files from program sets, reads the bytes back with ReadHeaderText and compares
// the result with the source. Both sides are reduced to a TSet, which has value equality and can
// be printed on failure. Where the generator alters text on the way out, regenerated adds a second
// check: the imported set, generated again with the same settings, must give the same bytes. The
// remaining tests feed in hand-written text, good and bad, and finally run the import through real
// files on an existing document.
QByteArray header(const TProgList &list)
{
    QStringList items;
    list.GenSrc(items);
    return HeaderFileBytes(items);
}

QString why(const QByteArray &bytes)
{
    // Accepted bytes give a marker in place of a reason, so a test that expects a refusal fails
    // with a readable difference.
    QString reason;
    if (ReadHeaderText(bytes, reason))
        return QStringLiteral("<accepted>");
    return reason;
}

// The set the reader gives, as a list to compare with.
struct TSet {
    // Holds copies in plain types, so a snapshot taken before an import stays as it was when the
    // list changes.
    QByteArray Comment;
    int Version = 0, Day = 0, Month = 0, Year = 0;
    // Names and Steps run in parallel: entry k of both belongs to program k, and toString relies
    // on their having the same size.
    QList<QByteArray> Names;
    QList<QByteArray> Steps;
    bool operator==(const TSet &) const = default;
};

// QCOMPARE finds this overload through the argument's type and prints both sets with it when they
// differ. The caller frees the returned text, so it has to come from QTest::toString.
char *toString(const TSet &s)
{
    QStringList progs;
    // The two-argument form of arg fills both places at once, so a name that contains %2 is not
    // itself replaced.
    for (qsizetype k = 0; k < s.Names.size(); ++k)
        progs << QStringLiteral("\"%1\" %2").arg(FromAnsi(s.Names[k]), QString::fromLatin1(s.Steps[k].toHex(' ')));
    // The comment goes in last, since later arg calls would replace any %1 to %5 inside it. The
    // program texts are appended outside the chain for the same reason.
    return QTest::toString(QStringLiteral("v%1 %2.%3.%4 \"%5\"; ")
                               .arg(s.Version)
                               .arg(s.Day)
                               .arg(s.Month)
                               .arg(s.Year)
                               .arg(FromAnsi(s.Comment))
                           + progs.join(QStringLiteral("; ")));
}

TSet setOf(const TProgSetHeader &h, const std::vector<std::unique_ptr<TProg>> &progs)
{
    // The values follow the member order of TSet, so reordering its fields would silently mix up
    // the date numbers here.
    TSet s{h.Comment(), h.Version, h.Day, h.Month, h.Year(), {}, {}};
    for (const auto &p : progs) {
        s.Names << p->Hint();
        // The explicit length matters because steps may be zero bytes, at which a plain C string
        // would end.
        s.Steps << QByteArray(reinterpret_cast<const char *>(p->StepBytes().data()), qsizetype(p->StepCount()));
    }
    return s;
}

TSet setOf(const TProgList &list)
{
    // Copies each program, because the overload above takes owning pointers and the list must keep
    // its own.
    std::vector<std::unique_ptr<TProg>> progs;
    for (int k = 0; k < list.Count(); ++k)
        progs.push_back(std::make_unique<TProg>(*list.Progs(k)));
    return setOf(list.ProgSetHeader(), progs);
}

std::optional<TSet> imported(const QByteArray &bytes, QString *reason = nullptr)
{
    QString why;
    const std::optional<TImportedSet> set = ReadHeaderText(bytes, why);
    // The reason is handed out on success too, so that a caller can pass it straight to QVERIFY2.
    if (reason)
        *reason = why;
    if (!set)
        return std::nullopt;
    return setOf(set->Header, set->Progs);
}

// The imported set as a document of its own, generated with List's settings.
QByteArray regenerated(const TProgList &settings, const QByteArray &bytes)
{
    QString why;
    std::optional<TImportedSet> set = ReadHeaderText(bytes, why);
    // Returns the refusal as the bytes, so the caller's comparison fails and shows the reason.
    if (!set)
        return "<refused: " + why.toUtf8() + ">";
    TProgList list;
    list.SetSrcFileHeader(settings.SrcFileHeader());
    list.SetSrcFileFooter(settings.SrcFileFooter());
    list.SetSrcFilePrgLenDecl(settings.SrcFilePrgLenDecl());
    list.SetSrcFilePrgStpDecl(settings.SrcFilePrgStpDecl());
    list.Clear();
    // The programs are moved out, which leaves empty pointers in the imported set; only its header
    // is used after this.
    for (auto &p : set->Progs)
        list.Add(std::move(p));
    // Assigned after Clear and Add, so anything those calls change in the header is replaced by
    // what was read.
    list.ProgSetHeader() = set->Header;
    return header(list);
}

QByteArray A(const char *utf8) { return ToAnsi(QString::fromUtf8(utf8)); }

// Settings people may choose: nothing around the arrays, C++ guards with
// braces, lines that repeat what the reader looks for, other declarations.
struct TSettings {
    const char *Name;
    QStringList Header, Footer;
    QString LenDecl, StpDecl;
};
// The braces entry puts brace lines and a foreign array around ours, and the next one repeats the
// created-by and version lines with other values both before and after the real ones. The last
// entry gives no counts at all, so the reader cannot depend on a number in a declaration.
const QList<TSettings> Settings = {
    {"defaults", SplitLines(Str::GenDefaultHeader), SplitLines(Str::GenDefaultFooter), Str::GenDefaultPrgLenDecl,
     Str::GenDefaultPrgStpDecl},
    {"empty lists", {}, {}, Str::GenDefaultPrgLenDecl, Str::GenDefaultPrgStpDecl},
    {"braces around",
     {"#pragma once", "#ifdef __cplusplus", "extern \"C\" {", "#endif", "static const int table[] = { 1, 2 };"},
     {"#ifdef __cplusplus", "}", "#endif", "// {"},
     "static const uint8_t lens[%d] =",
     "static const uint8_t steps[] /* %d */ ="},
    {"lines that look like ours",
     {"// Файл создан программой \"QIR!Prog\"", "// Версия: 9; 01.01.2001", "", "{ 7 };"},
     {"// Файл создан программой \"QIR!Prog\"", "// Версия: 1; 02.02.2002", "", "{", "  1", "};"},
     "const unsigned char progLength[%d] PROGMEM =",
     "const unsigned char progSteps[%d] PROGMEM ="},
    {"no numbers in the declarations", {"// mine"}, {}, "unsigned char L[] =", "100%% sure ="},
};

void applySettings(TProgList &list, const TSettings &s)
{
    list.SetSrcFileHeader(s.Header);
    list.SetSrcFileFooter(s.Footer);
    list.SetSrcFilePrgLenDecl(s.LenDecl);
    list.SetSrcFilePrgStpDecl(s.StpDecl);
}

// A random set within the file format: names and comment from every byte
// value when Wild, else from letters that the generator leaves alone.
void randomSet(TProgList &list, QRandomGenerator &rng, bool wild)
{
    // In the one-byte code page each letter is a single byte, so a random index picks a whole
    // letter; in UTF-8 it could split a Cyrillic one.
    const QByteArray tame = A("abcXYZ019 _-+%?!./АБВяюэЁё№");
    const auto text = [&](int max) {
        QByteArray t;
        // The bound is exclusive, so the length runs from 0 to max and empty texts occur too.
        const int n = int(rng.bounded(max + 1));
        for (int i = 0; i < n; ++i)
            t += wild ? char(rng.bounded(256)) : tame[rng.bounded(int(tame.size()))];
        return t;
    };
    list.NewDocument(QDate(2020, 1, 1));
    list.Clear();
    // Half of the sets have 1 to 12 programs and the others 1 to 255. The 1 added keeps out the
    // empty set, which the reader refuses.
    const int count = 1 + int(rng.bounded(rng.bounded(2) ? 12 : 255));
    for (int k = 0; k < count; ++k) {
        // Three programs in four get 0 to 19 steps and the rest 0 to 255, which keeps the texts
        // short while still reaching the largest length.
        auto p = std::make_unique<TProg>(int(rng.bounded(rng.bounded(4) ? 20 : 256)), text(TProgList::HintMax));
        for (int i = 0; i < p->StepCount(); ++i)
            p->SetSteps(i, uint8_t(rng.bounded(256)));
        list.Add(std::move(p));
    }
    TProgSetHeader &h = list.ProgSetHeader();
    // These are arbitrary bytes, not a calendar date: a month of 0 or a day of 200 has to come
    // back unchanged as well.
    h.Version = uint8_t(rng.bounded(256));
    h.Day = uint8_t(rng.bounded(256));
    h.Month = uint8_t(rng.bounded(256));
    h.SetYear(uint16_t(rng.bounded(65536)));
    QByteArray comment = text(100);
    // Two parts of up to 100 bytes and the line break make at most 202, below the 232 that a
    // comment may show.
    if (!wild && rng.bounded(2))
        comment += "\r\n" + text(100);
    h.SetComment(comment);
}

} // namespace

class TstImport : public QObject {
    Q_OBJECT
private slots:
    // Every document the firmware test compiles comes back; what the
    // generator mended stays mended, and generating again gives the same file.
    void heldDocuments_data()
    {
        QTest::addColumn<QString>("document");
        for (const firmware_docs::TDocument &d : firmware_docs::Documents)
            QTest::newRow(d.Name) << QString::fromLatin1(d.Name);
    }
    void heldDocuments()
    {
        QFETCH(QString, document);
        TProgList list;
        firmware_docs::builder(document)(list);
        const QByteArray bytes = header(list);
        // Taken from the source list; the two hostile documents below then replace what the
        // generator writes differently.
        TSet want = setOf(list);

        // This document generates normally but cannot be read back, so the test ends with the
        // refusal.
        if (document == u"no programs") {
            QCOMPARE(why(bytes), Str::ImportNoProgs);
            return;
        }
        if (document == u"hostile names") {
            // These are the names as they stand in the file: a dot after a final backslash or
            // trigraph, also behind blanks, and spaces for control characters. Percent signs and
            // inner tabs are unchanged.
            want.Names = {"dir\\.",  "dir\\  .",    "what?\?/.", "\\.",      "?\?/.",
                          "tab\\\t.", "a  b",        "a b ",      "a b ",     "100% %s %d %n %%",
                          A("Шаг назад\\."), A("Конец ?\?/  .")};
        }
        if (document == u"hostile comment") {
            // Each line mended, every line break now CR LF.
            want.Comment = A("Первая строка\\.\r\n100% %s %d\\  .\r\n\r\nтретья ?\?/.\r\nчетвёртая\\.\r\nпоследняя\\.");
        }
        QString reason;
        const std::optional<TSet> got = imported(bytes, &reason);
        QVERIFY2(got, qPrintable(reason));
        QCOMPARE(*got, want);
        // Also shows that mending settles after one pass: a name that already ends in the dot must
        // not gain another.
        QCOMPARE(regenerated(list, bytes), bytes);
    }

    // Whatever the settings, the arrays are found by their initializers.
    void anySettings_data()
    {
        QTest::addColumn<int>("index");
        for (qsizetype i = 0; i < Settings.size(); ++i)
            QTest::newRow(Settings[i].Name) << int(i);
    }
    void anySettings()
    {
        QFETCH(int, index);
        TProgList list;
        firmware_docs::emptyPrograms(list);
        // The second line starts with slashes of its own, and the third looks just like a version
        // line once generated. The reader must keep both as comment and take the real version line
        // that follows.
        list.ProgSetHeader().SetComment(A("Первая\r\n// вторая\r\nВерсия: 5; 01.02.2003"));
        applySettings(list, Settings[index]);
        const QByteArray bytes = header(list);
        QString reason;
        const std::optional<TSet> got = imported(bytes, &reason);
        QVERIFY2(got, qPrintable(reason));
        QCOMPARE(*got, setOf(list));
    }

    // Random sets, random settings: generate, import, and it is the same set
    // (tame names exactly; wild ones within the mends, so the same header).
    void randomSets()
    {
        // The fixed seed gives the same sets on each run, so a failing round can be repeated by
        // its number.
        QRandomGenerator rng(20261215);
        for (int round = 0; round < 200; ++round) {
            const bool wild = round % 2 == 1;
            TProgList list;
            randomSet(list, rng, wild);
            // The five settings and the tame or wild choice repeat together after ten rounds, so
            // each setting meets both kinds of text 20 times.
            applySettings(list, Settings[round % Settings.size()]);
            const QByteArray bytes = header(list);
            QString reason;
            const std::optional<TSet> got = imported(bytes, &reason);
            QVERIFY2(got, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(reason)));
            TSet want = setOf(list);
            if (wild) {
                QCOMPARE(got->Steps, want.Steps);
                // Names and comment are taken over from the result, so the last comparison covers
                // just the version, date and steps here. The texts are checked by generating the
                // same bytes again.
                want.Names = got->Names;
                want.Comment = got->Comment;
                QCOMPARE(regenerated(list, bytes), bytes);
            }
            QCOMPARE(*got, want);
        }
    }

    // Hand edits that still say what the set is are read.
    void handEdited_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::addColumn<QList<QByteArray>>("steps");
        // Shared by all the rows; the comment, version and date compared at the end of handEdited
        // must match this line.
        const QByteArray top = "// Файл создан программой \"QIR!Prog\"\n// комментарий\n// Версия: 3; 05.11.2019\n\n";
        const auto row = [&](const char *name, const QByteArray &body, QList<QByteArray> names,
                             QList<QByteArray> steps) {
            QByteArray utf8 = top + body;
            QTest::newRow(name) << utf8 << names << steps;
        };
        // Decimal 200 is the byte C8, and neither the case of the hexadecimal digits nor that of
        // the x matters. The lengths 2 and 1 decide where the second program begins.
        row("lowercase, decimal, spaces", "x[2] =\n{\n 2 , 1\n};\ny[3] =\n{\n  0x0a, 200,  // один\n  0XfF //два\n};\n",
            {A("один"), A("два")}, {QByteArray("\x0A\xC8"), QByteArray("\xFF")});
        // The name b is read even though its comment stands after the closing brace.
        row("one-line initializers", "x = { 2, 1 };\ny = { 0x01, 0x02, // a\n 0x03 }; // b\n", {"a", "b"},
            {QByteArray("\x01\x02"), QByteArray("\x03")});
        // The length 3 carries the first program over two rows. It keeps the name beside its
        // steps, and a comment alone on its line does not become a name.
        row("a program wrapped, comments between",
            "x =\n{\n  3,1\n};\ny =\n{\n  // группа 1\n  0x01,0x02,  // первая\n  0x03,\n\n  // группа 2\n  0x04  // вторая\n};\n",
            {A("первая"), A("вторая")}, {QByteArray("\x01\x02\x03"), QByteArray("\x04")});
        // A bare comment mark means an empty name, not a missing one; the next row shows that a
        // missing name is replaced by a numbered one.
        row("trailing spaces cut, a program without steps", "x =\n{\n  0,1\n};\ny =\n{\n  //\n  0x05  //\n};\n",
            {"", ""}, {QByteArray(), QByteArray("\x05")});
        // The comment names the first program on the line. The others have none, so they are named
        // after their position, counted from 1.
        row("two programs on one line, no name", "x =\n{\n  1,1,1\n};\ny =\n{\n  0x01,0x02,  // a\n  0x03\n};\n",
            {"a", A("Программа 2"), A("Программа 3")},
            {QByteArray("\x01"), QByteArray("\x02"), QByteArray("\x03")});
        row("long name cut to 28", "x =\n{\n  1\n};\ny =\n{\n  0x01  // 0123456789012345678901234567890\n};\n",
            {"0123456789012345678901234567"}, {QByteArray("\x01")});
    }
    void handEdited()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<QByteArray>, names);
        QFETCH(QList<QByteArray>, steps);
        // As a text editor may leave it (UTF-8, LF), as saved (1251, CR LF),
        // and with CR alone, which also ends a line.
        const QString utf16 = QString::fromUtf8(text);
        // QString's replace changes the string in place, so a copy is altered and utf16 stays
        // intact for the CR form below.
        const QByteArray saved = ToAnsi(QString(utf16).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
        const QByteArray crOnly = ToAnsi(QString(utf16).replace(u'\n', u'\r'));
        // The first form is UTF-8 and the other two are Windows-1251, yet all three must give the
        // same names, so the reader has to tell the encodings apart.
        for (const QByteArray &bytes : {text, saved, crOnly}) {
            QString reason;
            const std::optional<TSet> got = imported(bytes, &reason);
            QVERIFY2(got, qPrintable(reason));
            QCOMPARE(got->Names, names);
            QCOMPARE(got->Steps, steps);
            QCOMPARE(got->Comment, A("комментарий"));
            // The extra parentheses keep the macro from splitting its arguments at the commas
            // inside the braces.
            QCOMPARE((QList<int>{got->Version, got->Day, got->Month, got->Year}), (QList<int>{3, 5, 11, 2019}));
        }
    }

    // What is not one of ours, or no longer makes sense, is refused with the
    // part that was not found or is wrong.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        const QByteArray createdBy = "// Файл создан программой \"QIR!Prog\"\n";
        const QByteArray top = createdBy + "// c\n// Версия: 0; 01.01.2020\n\n";
        // One program of two steps; the rows that use this vary the steps array alone.
        const QByteArray lengths = "a =\n{\n  2\n};\n";
        QTest::newRow("empty") << QByteArray() << Format(Str::ImportNoLine, {Format(Str::GenCreatedBy, {Str::AppTitle})});
        // The array looks like one of ours, but the created-by line is looked for first and its
        // absence decides the reason.
        QTest::newRow("a C header of someone else's")
            << QByteArray("#pragma once\nconst unsigned char progLength[1] = {\n 1\n};\n")
            << Format(Str::ImportNoLine, {Format(Str::GenCreatedBy, {Str::AppTitle})});
        QTest::newRow("no version line") << createdBy + "// c\n" + lengths << Str::ImportNoVersion;
        // The version must fit a byte. With 256 the line does not count as a version line, so the
        // reason is the same as when it is absent.
        QTest::newRow("version out of range") << createdBy + "// Версия: 256; 01.01.2020\n\n" << Str::ImportNoVersion;
        QTest::newRow("no lengths") << top + "#define MAX_PROG 0\n" << Str::ImportNoLengths;
        // An initializer without its closing brace is reported as not found, not as a bad length.
        QTest::newRow("lengths not closed") << top + "a =\n{\n  2\n" << Str::ImportNoLengths;
        QTest::newRow("no steps") << top + lengths + "\n#endif\n" << Str::ImportNoSteps;
        QTest::newRow("a length that is no number")
            << top + "a = { 2, x };\nb = { 1, 2 };\n" << Format(Str::ImportBadLength, {"x"});
        QTest::newRow("a length of 256") << top + "a = { 256 };\nb = { 1 };\n" << Format(Str::ImportBadLength, {"256"});
        QTest::newRow("a step of 0x100")
            << top + lengths + "b =\n{\n  0x01,0x100  // p\n};\n" << Format(Str::ImportBadStep, {"0x100"});
        QTest::newRow("a negative step") << top + lengths + "b = { 1, -2 };\n" << Format(Str::ImportBadStep, {"-2"});
        // The arguments are the steps found, 3, and the sum of the lengths, 2.
        QTest::newRow("a step added, the length not")
            << top + lengths + "b =\n{\n  0x01,0x02,0x03  // p\n};\n" << Format(Str::ImportStepsMismatch, {3, 2});
        // Both arrays are present here, so the reason is the empty set and not a missing
        // initializer.
        QTest::newRow("no programs") << top + "a = {\n  \n};\nb = {\n};\n" << Str::ImportNoProgs;
        // Each length is a valid 0 and their sum matches the empty steps array, so the number of
        // programs, one above 255, is the single thing wrong. The comma after the last 0 adds no
        // entry.
        QByteArray many = top + "a = {" + QByteArray("0,").repeated(256) + "};\nb = {};\n";
        QTest::newRow("256 programs") << many << Str::ImportTooManyProgs;
    }
    void refused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        QCOMPARE(why(text), reason);
    }

    // Through a file: the set changes only when the header is accepted.
    void importHeaderFile()
    {
        QTemporaryDir dir;
        TProgList source;
        firmware_docs::twoPrograms(source);
        const QString good = dir.filePath(QStringLiteral("qir_prog.h"));
        const QString bad = dir.filePath(QStringLiteral("other.h"));
        QFile f(good);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(header(source)) > 0);
        // Closing writes out the buffered bytes, so the import below reads the complete file.
        f.close();
        QFile g(bad);
        QVERIFY(g.open(QIODevice::WriteOnly) && g.write("int x;\n") > 0);
        g.close();

        // The set was saved before: it has a file name of its own, which
        // the preview's caption and its Save As show.
        TProgList list;
        list.NewDocument(QDate(2001, 2, 3));
        const QString saved = dir.filePath(QStringLiteral("before.qir"));
        list.SaveToFile(saved);
        QCOMPARE(list.FileName(), saved);
        // Compared again after each failed import, together with the file name, to show that a
        // failure leaves the document as it was.
        const TSet before = setOf(list);
        QStringList warnings;
        const auto warn = [&](const QString &m) { warnings << m; };
        // A file that opens but is not one of ours gives false and one warning; one that cannot be
        // opened, tried next, throws EFileError instead.
        QVERIFY(!list.ImportHeader(bad, warn));
        QCOMPARE(warnings, QStringList{Format(Str::ImportError, {ShownPath(bad), Format(Str::ImportNoLine,
                                                                             {Format(Str::GenCreatedBy, {Str::AppTitle})})})});
        QCOMPARE(setOf(list), before);
        QCOMPARE(list.FileName(), saved);

        const QString missing = dir.filePath(QStringLiteral("missing.h"));
        try {
            list.ImportHeader(missing, warn);
            QFAIL("no error for a missing file");
        } catch (const EFileError &e) {
            QCOMPARE(e.message(), Format(Str::FileOpenError, {ShownPath(missing)}));
        }
        QCOMPARE(setOf(list), before);
        QCOMPARE(list.FileName(), saved);

        // Drops the earlier warning, so that the empty list below speaks for the good file alone.
        warnings.clear();
        QVERIFY(list.ImportHeader(good, warn));
        QCOMPARE(warnings, QStringList());
        QCOMPARE(setOf(list), setOf(source));
        // TSet holds neither the program count nor the signature, so these header fields, which
        // the text does not state as such, are checked separately.
        QCOMPARE(list.ProgSetHeader().ProgCount, 2);
        QCOMPARE(QByteArray(list.ProgSetHeader().Signature.data(), 4), QByteArray("!QIR"));
        // The imported programs come from no .qir file: the name is gone, as after New.
        QVERIFY(list.FileName().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstImport)
#include "tst_import.moc"
