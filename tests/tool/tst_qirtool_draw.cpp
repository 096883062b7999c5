// SPDX-License-Identifier: GPL-2.0-or-later
// qirtool draw from the outside: the real binary on real .qir files; the
// .emf it writes is the picture the core records, read back by libuemf and
// emf2svg. Bad arguments and bad files give one message and write nothing.

#include "../core/EmfReaders.h"
#include "../core/PictureRaster.h"
#include "Format.h"
#include "PictureExport.h"
#include "Progs.h"
#include "Strings.h"
#include "TestHelpers.h"

#include <QDir>
#include <QRegularExpression>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace EmfRead;

namespace {

TRun Tool(const QStringList &Args, const QString &Dir,
         const QProcessEnvironment &Env = QProcessEnvironment::systemEnvironment(),
         const QString &Program = QStringLiteral(QIRTOOL_PATH))
{
    return Run(Program, Args, Dir, QString(), Env);
}

QString Msg(const QString &Text)
{
    return QStringLiteral("qirtool: ") + Text + u'\n';
}

} // namespace

class TstQirToolDraw : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    QString FQir;       // three programs: a red step, a blue step, a short one
    QByteArray FFramed; // the core's own recording of it, framed and not
    QByteArray FPlain;

    QString Path(const QString &Name) const { return FDir.filePath(Name); }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        TProgList list;
        list.NewDocument(QDate(2026, 12, 15));
        list.Progs(0)->SetSteps(0, 0x80); // channel 1 "=>"
        list.Add(std::make_unique<TProg>(3, QByteArray("b")));
        list.Progs(1)->SetSteps(2, 0x11); // channel 4 "<="
        list.Add(std::make_unique<TProg>(1, QByteArray("c")));
        FQir = Path("set.qir");
        list.SaveToFile(FQir);
        list.Draw(true);
        FFramed = list.Picture().Bytes();
        list.Draw(false);
        FPlain = list.Picture().Bytes();
    }

    void framed()
    {
        const QString out = Path("framed.emf");
        const TRun run = Tool({"draw", FQir, "-o", out}, FDir.path());
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.Out + run.Err, QByteArray());
        const QByteArray bytes = FileBytes(out);
        QCOMPARE(bytes, FFramed);

        QString error;
        const auto recs = Records(bytes, &error);
        QVERIFY2(!recs.empty(), qPrintable(error));
        // 90 units high: 90 x 28600 / 1080 = 2383.3
        QCOMPARE(Rect(recs[0].As<U_EMRHEADER>().rclFrame), QRect(QPoint(0, 0), QPoint(25400, 2383)));
        QCOMPARE(Rectangles(recs).front(), QRect(QPoint(0, 0), QPoint(959, 89))); // the frame
        const TSvg svg = Svg(out, Path("framed.svg"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(svg.Rects.size(), size_t(1 + 8 + 3 + 1));
        QCOMPARE(svg.Texts.size(), size_t(3 + 12));
        QCOMPARE(svg.Texts[1].Text, QStringLiteral("=> == == =="));
        QCOMPARE(svg.Texts[1].Fill, QStringLiteral("#FF0000"));
        QCOMPARE(svg.Texts[12].Text, QStringLiteral("== == == <="));
        QCOMPARE(svg.Texts[12].Fill, QStringLiteral("#0000FF"));
    }

    void withoutFrame()
    {
        const QString out = Path("plain.emf");
        const TRun run = Tool({"draw", "--no-frame", FQir, "-o", out}, FDir.path());
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.ErrText(), QString());
        const QByteArray bytes = FileBytes(out);
        QCOMPARE(bytes, FPlain);
        QString error;
        const auto recs = Records(bytes, &error);
        QVERIFY2(!recs.empty(), qPrintable(error));
        QCOMPARE(Rectangles(recs).size(), size_t(8 + 3 + 1)); // the cells only
    }

    // The output's extension picks the format; each file is what the core
    // makes of the same recording, and its reader sees the same diagram.
    void formatByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("svg") << "d.svg" << QByteArray("<?xml");
        QTest::newRow("pdf") << "d.pdf" << QByteArray("%PDF-");
        QTest::newRow("png") << "d.png" << QByteArray("\x89PNG\r\n\x1a\n");
        QTest::newRow("PNG") << "D.PNG" << QByteArray("\x89PNG\r\n\x1a\n");
        QTest::newRow("another extension is EMF") << "d.wmf" << QByteArray("\x01\0\0\0", 4);
    }
    void formatByExtension()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        const QString out = Path(name);
        const TRun run = Tool({"draw", FQir, "-o", out}, FDir.path());
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.Out + run.Err, QByteArray());
        const QByteArray bytes = FileBytes(out);
        QVERIFY(bytes.startsWith(magic));

        TProgList list;
        QVERIFY(list.LoadFromFile(FQir, {}));
        list.Draw(true);
        const TPictureFormat format = PictureFormatOf(name);
        if (format != TPictureFormat::Pdf) // a PDF holds the time it was made
            QCOMPARE(bytes, PictureBytes(list.Picture(), format));
        if (format == TPictureFormat::Emf)
            return;
        QString error;
        const QImage image = format == TPictureFormat::Svg   ? PictureRaster::OfSvg(out, &error)
                             : format == TPictureFormat::Pdf ? PictureRaster::OfPdf(out, &error)
                                                             : PictureRaster::OfPng(out, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        const QStringList differences = PictureRaster::Compare(image, PictureRaster::Played(list.Picture()), list);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    }

    // --pages: the document the preview prints, on A4 with 10 mm margins at
    // 0.8 of the screen's size: 897.6 x 1308.7 drawing units, so 8 steps of
    // 96 units beside the label and 72 rows of 18 less the two of the
    // heading; a program of 99 steps takes 13 lines, 5 of them a page.
    void pages_data()
    {
        QTest::addColumn<int>("progs");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("pages");
        QTest::newRow("1 program") << 1 << 8 << 1;
        QTest::newRow("40 programs") << 40 << 99 << 8;
        QTest::newRow("99 programs") << 99 << 99 << 20;
        QTest::newRow("99 short programs") << 99 << 8 << 2; // 70 a page
    }
    void pages()
    {
        QFETCH(int, progs);
        QFETCH(int, steps);
        QFETCH(int, pages);
        TProgList list;
        list.NewDocument(QDate(2026, 12, 15));
        list.Clear();
        for (int k = 0; k < progs; ++k) {
            auto p = std::make_unique<TProg>(steps, QByteArray("p"));
            for (int i = 0; i < steps; ++i)
                p->SetSteps(i, uint8_t(k * 31 + i * 7));
            list.Add(std::move(p));
        }
        const QString name = QStringLiteral("набор %1.qir").arg(progs);
        list.SaveToFile(Path(name));
        const QString out = Path(QStringLiteral("pages%1x%2.pdf").arg(progs).arg(steps));
        const TRun run = Tool({"draw", name, "-o", out, "--pages"}, FDir.path());
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.Out + run.Err, QByteArray());

        QProcess info;
        info.start("pdfinfo", {out});
        QVERIFY(info.waitForFinished(60000));
        const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\n").arg(pages))), qPrintable(infoText));
        QVERIFY2(infoText.contains("(A4)"), qPrintable(infoText));

        QProcess text;
        text.start("pdftotext", {"-layout", out, "-"});
        QVERIFY(text.waitForFinished(60000));
        QStringList pageTexts = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f');
        if (pageTexts.last().trimmed().isEmpty())
            pageTexts.removeLast();
        QCOMPARE(pageTexts.size(), pages);
        int next = 0; // the next program's label
        const QRegularExpression symbol(QStringLiteral("=>|==|<="));
        const QRegularExpression label(QStringLiteral("^\\s*(\\d+)\\s"));
        for (int n = 0; n < pages; ++n) {
            const QString &page = pageTexts[n];
            const QString heading = page.trimmed().section(u'\n', 0, 0);
            QVERIFY2(heading.contains(name) && heading.contains(QStringLiteral("стр. %1 из %2").arg(n + 1).arg(pages)),
                     qPrintable(heading));
            // The labels in order, and every program on the page whole: four
            // symbols for each of its steps.
            int onPage = 0;
            for (const QString &line : page.split(u'\n').mid(1)) {
                const QRegularExpressionMatch m = label.match(line);
                if (m.hasMatch()) {
                    QCOMPARE(m.captured(1).toInt(), next);
                    ++next;
                    ++onPage;
                }
            }
            QVERIFY2(onPage > 0, qPrintable(page));
            QCOMPARE(int(page.count(symbol)), 4 * steps * onPage);
        }
        QCOMPARE(next, progs);

        // The pages are rasterised as the picture's cells: the first page's
        // first line shows program 0's label and its first steps.
        QString error;
        const QImage first = PictureRaster::Run("pdftoppm", {"-r", "96", "-png", "-f", "1", "-l", "1", "-singlefile",
                                                              out, out + ".p1"},
                                                out + ".p1.png", &error);
        QVERIFY2(!first.isNull(), qPrintable(error));
        QCOMPARE(first.size(), QSize(794, 1123)); // A4 at 96 pixels per inch
        // The first cell's outline: 10 mm in (37.8 pixels), then the label's
        // column and the heading's two rows at 0.8 pixels a unit; looked at
        // through the space after its first symbol, below the heading's rule.
        int lines = 0;
        for (int y = 62; y < 81; ++y) // the next line starts at 81.8
            lines += qGray(first.pixel(133, y)) < 160 && qGray(first.pixel(133, y - 1)) >= 160;
        QCOMPARE(lines, 2); // its top and bottom
    }

    void pagesOnlyAsPdf_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no -o") << QStringList{"draw", "a.qir", "--pages"};
        QTest::newRow("an svg") << QStringList{"draw", "a.qir", "--pages", "-o", "a.svg"};
    }
    void pagesOnlyAsPdf()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        QVERIFY(QFile::copy(FQir, dir.filePath("a.qir")));
        const TRun run = Tool(args, dir.path());
        QCOMPARE(run.Code, 2);
        QCOMPARE(run.Out, QByteArray());
        QCOMPARE(run.ErrText(), Msg(Str::ToolDrawPagesNeedsPdf) + Msg(Str::ToolSeeHelp));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.qir"}));
    }

    // Without -o the file goes to standard output; no display is needed,
    // whatever platform the environment asks for.
    void toStandardOutputWithoutDisplay()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        const TRun run = Tool({"draw", FQir}, FDir.path(), env);
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.ErrText(), QString());
        QCOMPARE(run.Out, FFramed);
    }

    void help()
    {
        TRun run = Tool({"draw", "--help"}, FDir.path());
        QCOMPARE(run.Code, 0);
        QVERIFY(run.Out.startsWith(("  qirtool " + Str::ToolDrawSynopsis + u'\n').toUtf8()));
        run = Tool({"--help"}, FDir.path());
        QVERIFY(QString::fromUtf8(run.Out).contains("  qirtool " + Str::ToolDrawSynopsis + u'\n'));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file") << QStringList{"draw", "-o", "x.emf"}
                                 << Format(Str::ToolWrongArgCount, {QStringLiteral("draw")});
        QTest::newRow("two files") << QStringList{"draw", "a.qir", "b.qir"}
                                   << Format(Str::ToolWrongArgCount, {QStringLiteral("draw")});
        QTest::newRow("unknown option") << QStringList{"draw", "a.qir", "--frame"}
                                        << Format(Str::ToolUnknownOption, {QStringLiteral("--frame")});
        QTest::newRow("-o without name") << QStringList{"draw", "a.qir", "-o"}
                                         << Format(Str::ToolOptionNeedsFile, {QStringLiteral("-o")});
        QTest::newRow("--no-frame belongs to draw") << QStringList{"gen", "a.qir", "--no-frame"}
                                                    << Format(Str::ToolUnknownOption, {QStringLiteral("--no-frame")});
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const TRun run = Tool(args, dir.path());
        QCOMPARE(run.Code, 2);
        QCOMPARE(run.Out, QByteArray());
        QCOMPARE(run.ErrText(), Msg(message) + Msg(Str::ToolSeeHelp));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void fileErrors()
    {
        QTemporaryDir dir;
        const QString never = dir.filePath("never.emf");
        const QString missing = dir.filePath("missing.qir");
        TRun run = Tool({"draw", missing, "-o", never}, dir.path());
        QCOMPARE(run.Code, 2);
        QCOMPARE(run.ErrText(), Msg(Format(Str::FileOpenError, {missing})));

        const QString bad = dir.filePath("bad.qir");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(256, 'x'));
        f.close();
        run = Tool({"draw", bad, "-o", never}, dir.path());
        QCOMPARE(run.Code, 1);
        QCOMPARE(run.ErrText(), Msg(Format(Str::FileFormatError1, {bad})));

        for (const char *ext : {"emf", "svg", "pdf", "png", "pages.pdf"}) {
            const QString noFolder = dir.filePath(QStringLiteral("no/such/folder.") + ext);
            QStringList args{"draw", FQir, "-o", noFolder};
            if (QByteArray(ext) == "pages.pdf")
                args << "--pages";
            run = Tool(args, dir.path());
            QCOMPARE(run.Code, 2);
            const QString prefix = Msg(Format(Str::PictureFileError, {noFolder, QString()})).chopped(1);
            QVERIFY2(run.ErrText().startsWith(prefix) && run.Err.count('\n') == 1, run.Err.constData());
        }

        // The document is never overwritten by its own picture.
        const QByteArray before = FileBytes(FQir);
        run = Tool({"draw", FQir, "-o", FQir}, dir.path());
        QCOMPARE(run.Code, 2);
        QCOMPARE(run.ErrText(), Msg(Format(Str::ToolSameFile, {FQir})));
        QCOMPARE(FileBytes(FQir), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"bad.qir"}));
    }

    // qirtool hands draw to the drawing program beside it; the job arrives
    // whole, also with file names that look like options.
    void namesLikeOptionsReachTheDrawing()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(FQir, dir.filePath("-set.qir")));
        const TRun run = Tool({"draw", "--no-frame", "-o", "-plain.emf", "--", "-set.qir"}, dir.path());
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.ErrText(), QString());
        QCOMPARE(FileBytes(dir.filePath("-plain.emf")), FPlain);
    }

    // A qirtool without its drawing program still does everything else, and
    // draw says what is missing.
    void withoutTheDrawingProgram()
    {
        QTemporaryDir dir;
        const QString tool = dir.filePath("qirtool");
        QVERIFY(QFile::copy(QStringLiteral(QIRTOOL_PATH), tool));
        const auto env = QProcessEnvironment::systemEnvironment();

        TRun run = Tool({"--help"}, dir.path(), env, tool);
        QCOMPARE(run.Code, 0);
        QVERIFY(QString::fromUtf8(run.Out).contains("  qirtool " + Str::ToolDrawSynopsis + u'\n'));
        run = Tool({"check", FQir}, dir.path(), env, tool);
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.Out + run.Err, QByteArray());
        run = Tool({"draw", "--help"}, dir.path(), env, tool);
        QCOMPARE(run.Code, 0);
        QVERIFY(run.Out.startsWith(("  qirtool " + Str::ToolDrawSynopsis + u'\n').toUtf8()));

        run = Tool({"draw", FQir, "-o", "out.emf"}, dir.path(), env, tool);
        QCOMPARE(run.Code, 2);
        QCOMPARE(run.Out, QByteArray());
        // Named where an installed qirtool looks last: the helpers' folder.
        const QString helper = QDir::cleanPath(dir.filePath(QStringLiteral(QIR_DRAW_HELPER_DIR "/qirtool-draw")));
        QCOMPARE(run.ErrText(), Msg(Format(Str::ToolDrawHelperError, {helper, qt_error_string(ENOENT)})));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"qirtool"}));
    }

    // Installed, the drawing program is not beside qirtool but in the
    // helpers' folder, found from qirtool's own folder wherever the tree is.
    void fromTheHelpersFolder()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("prefix/bin"));
        const QString helpers = QDir::cleanPath(bin + QStringLiteral("/" QIR_DRAW_HELPER_DIR));
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(helpers));
        QVERIFY(QFile::copy(QStringLiteral(QIRTOOL_PATH), bin + QStringLiteral("/qirtool")));
        QVERIFY(QFile::copy(QStringLiteral(QIRTOOL_DRAW_PATH), helpers + QStringLiteral("/qirtool-draw")));
        const TRun run = Tool({"draw", "--no-frame", FQir, "-o", "plain.emf"}, dir.path(),
                             QProcessEnvironment::systemEnvironment(), bin + QStringLiteral("/qirtool"));
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.ErrText(), QString());
        QCOMPARE(FileBytes(dir.filePath("plain.emf")), FPlain);
    }
};

QTEST_MAIN(TstQirToolDraw)
#include "tst_qirtool_draw.moc"
