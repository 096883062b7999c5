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

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace EmfRead;

namespace {

struct TRun {
    int Code = -1;
    QByteArray Out;
    QString Err;
};

TRun Run(const QStringList &Args, const QString &Dir,
         const QProcessEnvironment &Env = QProcessEnvironment::systemEnvironment(),
         const QString &Program = QStringLiteral(QIRTOOL_PATH))
{
    QProcess p;
    p.setWorkingDirectory(Dir);
    p.setProcessEnvironment(Env);
    p.start(Program, Args);
    TRun r;
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.Code = p.exitCode();
    r.Out = p.readAllStandardOutput();
    r.Err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QByteArray ReadFile(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
        const TRun run = Run({"draw", FQir, "-o", out}, FDir.path());
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.Out + run.Err.toUtf8(), QByteArray());
        const QByteArray bytes = ReadFile(out);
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
        const TRun run = Run({"draw", "--no-frame", FQir, "-o", out}, FDir.path());
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.Err, QString());
        const QByteArray bytes = ReadFile(out);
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
        const TRun run = Run({"draw", FQir, "-o", out}, FDir.path());
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.Out + run.Err.toUtf8(), QByteArray());
        const QByteArray bytes = ReadFile(out);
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

    // Without -o the file goes to standard output; no display is needed,
    // whatever platform the environment asks for.
    void toStandardOutputWithoutDisplay()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        const TRun run = Run({"draw", FQir}, FDir.path(), env);
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.Out, FFramed);
    }

    void help()
    {
        TRun run = Run({"draw", "--help"}, FDir.path());
        QCOMPARE(run.Code, 0);
        QVERIFY(run.Out.startsWith(("  qirtool " + Str::ToolDrawSynopsis + u'\n').toUtf8()));
        run = Run({"--help"}, FDir.path());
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
        const TRun run = Run(args, dir.path());
        QCOMPARE(run.Code, 2);
        QCOMPARE(run.Out, QByteArray());
        QCOMPARE(run.Err, Msg(message) + Msg(Str::ToolSeeHelp));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void fileErrors()
    {
        QTemporaryDir dir;
        const QString never = dir.filePath("never.emf");
        const QString missing = dir.filePath("missing.qir");
        TRun run = Run({"draw", missing, "-o", never}, dir.path());
        QCOMPARE(run.Code, 2);
        QCOMPARE(run.Err, Msg(Format(Str::FileOpenError, {missing})));

        const QString bad = dir.filePath("bad.qir");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(256, 'x'));
        f.close();
        run = Run({"draw", bad, "-o", never}, dir.path());
        QCOMPARE(run.Code, 1);
        QCOMPARE(run.Err, Msg(Format(Str::FileFormatError1, {bad})));

        for (const char *ext : {"emf", "svg", "pdf", "png"}) {
            const QString noFolder = dir.filePath(QStringLiteral("no/such/folder.") + ext);
            run = Run({"draw", FQir, "-o", noFolder}, dir.path());
            QCOMPARE(run.Code, 2);
            const QString prefix = Msg(Format(Str::PictureFileError, {noFolder, QString()})).chopped(1);
            QVERIFY2(run.Err.startsWith(prefix) && run.Err.count(u'\n') == 1, qPrintable(run.Err));
        }

        // The document is never overwritten by its own picture.
        const QByteArray before = ReadFile(FQir);
        run = Run({"draw", FQir, "-o", FQir}, dir.path());
        QCOMPARE(run.Code, 2);
        QCOMPARE(run.Err, Msg(Format(Str::ToolSameFile, {FQir})));
        QCOMPARE(ReadFile(FQir), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"bad.qir"}));
    }

    // qirtool hands draw to the drawing program beside it; the job arrives
    // whole, also with file names that look like options.
    void namesLikeOptionsReachTheDrawing()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(FQir, dir.filePath("-set.qir")));
        const TRun run = Run({"draw", "--no-frame", "-o", "-plain.emf", "--", "-set.qir"}, dir.path());
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.Err, QString());
        QCOMPARE(ReadFile(dir.filePath("-plain.emf")), FPlain);
    }

    // A qirtool without its drawing program still does everything else, and
    // draw says what is missing.
    void withoutTheDrawingProgram()
    {
        QTemporaryDir dir;
        const QString tool = dir.filePath("qirtool");
        QVERIFY(QFile::copy(QStringLiteral(QIRTOOL_PATH), tool));
        const auto env = QProcessEnvironment::systemEnvironment();

        TRun run = Run({"--help"}, dir.path(), env, tool);
        QCOMPARE(run.Code, 0);
        QVERIFY(QString::fromUtf8(run.Out).contains("  qirtool " + Str::ToolDrawSynopsis + u'\n'));
        run = Run({"check", FQir}, dir.path(), env, tool);
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.Out + run.Err.toUtf8(), QByteArray());
        run = Run({"draw", "--help"}, dir.path(), env, tool);
        QCOMPARE(run.Code, 0);
        QVERIFY(run.Out.startsWith(("  qirtool " + Str::ToolDrawSynopsis + u'\n').toUtf8()));

        run = Run({"draw", FQir, "-o", "out.emf"}, dir.path(), env, tool);
        QCOMPARE(run.Code, 2);
        QCOMPARE(run.Out, QByteArray());
        // Named where an installed qirtool looks last: the helpers' folder.
        const QString helper = QDir::cleanPath(dir.filePath(QStringLiteral(QIR_DRAW_HELPER_DIR "/qirtool-draw")));
        QCOMPARE(run.Err, Msg(Format(Str::ToolDrawHelperError, {helper, qt_error_string(ENOENT)})));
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
        const TRun run = Run({"draw", "--no-frame", FQir, "-o", "plain.emf"}, dir.path(),
                             QProcessEnvironment::systemEnvironment(), bin + QStringLiteral("/qirtool"));
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.Err, QString());
        QCOMPARE(ReadFile(dir.filePath("plain.emf")), FPlain);
    }
};

QTEST_MAIN(TstQirToolDraw)
#include "tst_qirtool_draw.moc"
