// SPDX-License-Identifier: GPL-2.0-or-later
// The diagram as SVG, PDF and PNG: each file read back by a reader that is
// not ours and compared, cell by cell, with the picture the preview plays.

#include "DiagramPages.h"
#include "EmfPicture.h"
#include "EmfRecords.h"
#include "Errors.h"
#include "PictureExport.h"
#include "PictureSvg.h"
#include "PictureRaster.h"
#include "TestSets.h"
#include "Progs.h"

#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace PictureRaster;

Q_DECLARE_METATYPE(TPictureFormat)

namespace {

// Black, red and blue steps, programs of different lengths, one without steps.
void MixedSet(TProgList &List)
{
    List.NewDocument(QDate(2026, 12, 15));
    List.Clear();
    const std::vector<std::vector<uint8_t>> progs = {
        {0x00, 0x80, 0x11, 0xA0, 0x48},         // black, red (ch 1 "=>"), blue (ch 4 "<="), ...
        {0xF0, 0xFF, 0x0F},                     // all forward, all backward, nothing active
        {},                                     // only a label
        {0x22, 0x00, 0x00, 0x00, 0x00, 0x00, 0x84}, // the longest
    };
    for (const auto &steps : progs) {
        auto p = std::make_unique<TProg>();
        p->SetStepBytes(steps);
        List.Add(std::move(p));
    }
}

// The elements of an SVG document by name, with their attributes and text.
struct TSvgElement {
    QString Name;
    QXmlStreamAttributes Attributes;
    QString Text;
};

std::vector<TSvgElement> SvgElements(const QByteArray &Svg, QString *Error)
{
    std::vector<TSvgElement> out;
    QXmlStreamReader xml(Svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        TSvgElement e{xml.name().toString(), xml.attributes(), {}};
        if (e.Name == u"text" || e.Name == u"style" || e.Name == u"title")
            e.Text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        out.push_back(std::move(e));
    }
    if (xml.hasError())
        *Error = xml.errorString();
    return out;
}

QByteArray FileBytes(const QString &Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstExport : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

private slots:
    void formatByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TPictureFormat>("format");
        QTest::newRow("emf") << "/a/b.emf" << TPictureFormat::Emf;
        QTest::newRow("svg") << "/a/b.svg" << TPictureFormat::Svg;
        QTest::newRow("pdf") << "b.pdf" << TPictureFormat::Pdf;
        QTest::newRow("png") << "b.png" << TPictureFormat::Png;
        QTest::newRow("any case") << "B.SvG" << TPictureFormat::Svg;
        QTest::newRow("no extension") << "/a/b" << TPictureFormat::Emf;
        QTest::newRow("another extension") << "b.wmf" << TPictureFormat::Emf;
        QTest::newRow("only the last counts") << "b.png.bak" << TPictureFormat::Emf;
        QTest::newRow("the folder does not count") << "/a.png/b" << TPictureFormat::Emf;
    }
    void formatByExtension()
    {
        QFETCH(QString, name);
        QFETCH(TPictureFormat, format);
        QCOMPARE(PictureFormatOf(name), format);
    }

    void emfIsTheRecording()
    {
        TProgList list;
        MixedSet(list);
        list.Draw(true);
        QCOMPARE(PictureBytes(list.Picture(), TPictureFormat::Emf), list.Picture().Bytes());
        const QString name = FDir.filePath("same.EMF");
        SavePictureAs(list.Picture(), name);
        QCOMPARE(FileBytes(name), list.Picture().Bytes());
    }

    void readBack_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<int>("progs"); // 0: the mixed set
        QTest::addColumn<int>("steps");
        QTest::newRow("svg") << "svg" << QByteArray("<?xml") << 0 << 0;
        QTest::newRow("pdf") << "pdf" << QByteArray("%PDF-") << 0 << 0;
        QTest::newRow("png") << "png" << QByteArray("\x89PNG\r\n\x1a\n") << 0 << 0;
        // The odd height (18 x 5 units) is no whole number of points.
        QTest::newRow("pdf, 3 programs") << "pdf" << QByteArray("%PDF-") << 3 << 4;
        QTest::newRow("svg, 3 programs") << "svg" << QByteArray("<?xml") << 3 << 4;
        QTest::newRow("pdf, 99 x 99") << "pdf" << QByteArray("%PDF-") << 99 << 99;
        QTest::newRow("png, 99 x 99") << "png" << QByteArray("\x89PNG\r\n\x1a\n") << 99 << 99;
    }
    void readBack()
    {
        QFETCH(QString, extension);
        QFETCH(QByteArray, magic);
        QFETCH(int, progs);
        QFETCH(int, steps);
        TProgList list;
        MixedSet(list);
        if (progs > 0) {
            list.Clear();
            for (int k = 0; k < progs; ++k) {
                auto p = std::make_unique<TProg>(steps - k % 3, QByteArray("p"));
                for (int i = 0; i < p->StepCount(); ++i)
                    p->SetSteps(i, uint8_t(k * 31 + i * 7));
                list.Add(std::move(p));
            }
        }
        list.Draw(true);
        const QString name = FDir.filePath(QStringLiteral("%1x%2.").arg(progs).arg(steps) + extension);
        SavePictureAs(list.Picture(), name);
        QVERIFY(FileBytes(name).startsWith(magic));

        QString error;
        QImage image;
        if (extension == u"svg")
            image = OfSvg(name, &error);
        else if (extension == u"pdf")
            image = OfPdf(name, &error);
        else
            image = OfPng(name, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        const QImage played = Played(list.Picture());
        const QStringList differences = Compare(image, played, list);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
        // The PNG is the played image itself, pixel for pixel.
        if (extension == u"png")
            QCOMPARE(image, played);
    }

    // A real browser shows the same picture as the preview.
    void svgInBrowser_data()
    {
        QTest::addColumn<int>("progs"); // 0: the mixed set
        QTest::newRow("mixed") << 0;
        QTest::newRow("12 programs") << 12;
    }
    void svgInBrowser()
    {
        QFETCH(int, progs);
        TProgList list;
        MixedSet(list);
        for (int k = 0; k < progs; ++k) {
            auto p = std::make_unique<TProg>(9, QByteArray("p"));
            for (int i = 0; i < p->StepCount(); ++i)
                p->SetSteps(i, uint8_t(k * 37 + i * 11));
            list.Add(std::move(p));
        }
        list.Draw(true);
        const QString name = FDir.filePath(QStringLiteral("browser%1.svg").arg(progs));
        SavePictureAs(list.Picture(), name);
        QString error;
        const QImage image = OfSvgInChromium(name, QSize(list.Picture().Width(), list.Picture().Height()), &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        const QStringList differences = Compare(image, Played(list.Picture()), list);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    }

    // The SVG is the records' own elements: a rectangle per cell and the
    // frame, a text per label and step with its characters where the
    // record put them, each colour's style once.
    void svgElements()
    {
        TProgList list;
        FillSet(list, 60, 3);
        list.Progs(57)->SetSteps(1, 0x80 | 0x20 | 0x02); // "=> == <= ==": blue
        list.Draw(true);
        const QByteArray svg = PictureBytes(list.Picture(), TPictureFormat::Svg);
        QString error;
        const auto elements = SvgElements(svg, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(elements.front().Name, QStringLiteral("svg"));
        QCOMPARE(elements.front().Attributes.value("viewBox").toString(),
                 QStringLiteral("0 0 %1 %2").arg(96 * 5).arg(18 * 62));

        QStringList texts;
        int rects = 0;
        QString style;
        QHash<QString, QString> classOf; // text -> class
        for (const TSvgElement &e : elements) {
            if (e.Name == u"rect")
                ++rects;
            else if (e.Name == u"style")
                style = e.Text;
            else if (e.Name == u"text") {
                texts << e.Text;
                classOf.insert(e.Text, e.Attributes.value("class").toString());
            }
            QVERIFY2(e.Name != u"g" && e.Name != u"clipPath", qPrintable(e.Name)); // no group per drawing, no clip needed
        }
        QCOMPARE(rects, 1 + 60 * 3);
        QCOMPARE(texts.size(), 60 + 60 * 3);
        QVERIFY(texts.contains(QStringLiteral("57")));
        const int at57 = int(texts.indexOf(QStringLiteral("57")));
        QCOMPARE(texts[at57 + 2], QStringLiteral("=> == <= =="));
        // One rule per look: the outlined cell, the frame, black, red and blue text at most.
        QVERIFY2(style.count(u'{') <= 5, qPrintable(style));
        const QString blue = classOf.value(QStringLiteral("=> == <= =="));
        QVERIFY(style.contains(QStringLiteral(".%1{").arg(blue)));
        const QString rule = style.section(QStringLiteral(".%1{").arg(blue), 1).section(u'}', 0, 0);
        QVERIFY2(rule.contains("fill:#0000ff") && rule.contains("'Courier New'") && rule.contains("font-size:13px"),
                 qPrintable(rule));

        // Centred in the cell, the characters at the recorded 8 units: the
        // face's own 7.8 (0.6 of 13) and about 0.2 of spacing.
        for (const TSvgElement &e : elements) {
            if (e.Name == u"text" && e.Text == u"=> == <= ==") {
                QCOMPARE(e.Attributes.value("x").toString(), QString::number(96 * 2 + (96 - 88) / 2));
                break;
            }
        }
        const double spacing = QRegularExpression(QStringLiteral("letter-spacing:([0-9.]+)px"))
                                   .match(rule).captured(1).toDouble();
        QVERIFY2(spacing > 0.15 && spacing < 0.25, qPrintable(rule));
    }

    // Text of any kind stays text: UTF-8, escaped by the XML writer, clipped
    // only where it leaves its rectangle; rsvg-convert reads it all.
    void svgTextOfAnyKind()
    {
        TEmfPicture picture;
        picture.SetSize(200, 60);
        {
            TEmfCanvas canvas(picture);
            canvas.SetBrushColor(Qt::white);
            canvas.FillRect(QRect(0, 0, 200, 60));
            canvas.SetBkModeTransparent();
            canvas.SetFont(QStringLiteral("Courier New"), 10);
            canvas.SetFontColor(Qt::black);
            canvas.DrawTextCentered(QStringLiteral("Программа 57 <&>"), QRect(0, 0, 200, 20));
            canvas.DrawTextCentered(QStringLiteral("Программа 57 слишком длинная"), QRect(0, 30, 100, 20));
            canvas.DrawTextCentered(u'a' + QString(QChar(0x01)) + u'b', QRect(0, 40, 100, 20));
        }
        const QByteArray svg = PictureSvgBytes(picture);
        QVERIFY(svg.contains(QStringLiteral("Программа 57 &lt;&amp;&gt;").toUtf8()));
        QString error;
        const auto elements = SvgElements(svg, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        int clips = 0;
        QStringList texts;
        for (const TSvgElement &e : elements) {
            clips += e.Name == u"clipPath";
            if (e.Name == u"text")
                texts << e.Text;
        }
        QCOMPARE(texts, QStringList({QStringLiteral("Программа 57 <&>"), QStringLiteral("Программа 57 слишком длинная"),
                                     QStringLiteral("a\uFFFDb")}));
        QCOMPARE(clips, 1); // only the text wider than its box

        const QString name = FDir.filePath("anytext.svg");
        SavePictureAs(picture, name);
        const QImage image = OfSvg(name, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        // Ink in the first line, none outside the clipped second line's box.
        QCOMPARE(InkIn(image, QRect(0, 0, 200, 20)).Ink == TInk::None, false);
        const TInkBox clipped = InkIn(image, QRect(0, 30, 200, 10));
        QVERIFY(clipped.Box.right() < 100);
    }

    // Pages: 90 x 28 mm hold 3 steps a line (about 425 units wide) and 5
    // lines under the heading (about 132 units high). A program that does
    // not fit on the rest of a page starts the next; only one taller than a
    // page goes on over pages, between lines.
    // The printed pages' thin lines in a print preview at any zoom: the
    // pages are recorded at the printer's resolution and played smaller,
    // as the preview does; every outline still shows, one pixel wide.
    void pageLinesAtEveryZoom_data()
    {
        QTest::addColumn<double>("zoom");
        for (const double zoom : {0.3, 0.52, 0.55, 0.6, 0.64, 0.67, 0.7, 0.73, 0.77, 0.9, 1.0, 1.5, 2.5})
            QTest::addRow("%g", zoom) << zoom;
    }
    void pageLinesAtEveryZoom()
    {
        QFETCH(double, zoom);
        constexpr int Boxes = 6;
        TEmfPicture picture;
        picture.SetSize(200, 200);
        {
            TEmfCanvas canvas(picture);
            canvas.SetBrushColor(Qt::white);
            for (int k = 0; k < Boxes; ++k)
                canvas.Rectangle(QRect(20, 10 + 30 * k, 100, 12));
        }
        // Recorded at ten device pixels a unit, played at the zoom.
        QPicture recorded;
        {
            QPainter painter(&recorded);
            painter.scale(10, 10);
            PlayEmfPieces(picture, painter, {{QRect(0, 0, 200, 200), QPoint(0, 0)}});
        }
        QImage image(int(200 * zoom) + 2, int(200 * zoom) + 2, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.scale(zoom / 10, zoom / 10);
            painter.drawPicture(0, 0, recorded);
        }
        // Runs of ink down a column through the boxes and along a row through the first.
        const auto runs = [&image](bool Down, int At) {
            QList<int> lengths;
            int run = 0;
            const int n = Down ? image.height() : image.width();
            for (int i = 0; i <= n; ++i) {
                // Far out, a line is drawn lighter, never left out.
                const bool dark = i < n && qGray(Down ? image.pixel(At, i) : image.pixel(i, At)) < 240;
                if (dark)
                    ++run;
                else if (run > 0)
                    lengths << std::exchange(run, 0);
            }
            return lengths;
        };
        const int widest = zoom <= 1 ? 1 : int(std::ceil(zoom)) + 1;
        const QList<int> down = runs(true, int(50 * zoom));
        const QList<int> along = runs(false, int(15 * zoom));
        QCOMPARE(down.size(), 2 * Boxes);
        QCOMPARE(along.size(), 2);
        for (const int length : down + along)
            QVERIFY2(length >= 1 && length <= widest, qPrintable(QString::number(length)));
    }

    void pagesLayout()
    {
        const TDiagramShape shape{QSize(96, 18), {2, 7, 0, 10, 3, 16}};
        const TDiagramPageSet set = LayOutDiagramPages(shape, QSizeF(90, 28));
        QCOMPARE(set.StepsPerLine, 3);
        using L = TDiagramLine;
        const std::vector<std::vector<TDiagramLine>> expected = {
            {L{0, 0, 2}, L{1, 0, 3}, L{1, 3, 3}, L{1, 6, 1}, L{2, 0, 0}},
            {L{3, 0, 3}, L{3, 3, 3}, L{3, 6, 3}, L{3, 9, 1}, L{4, 0, 3}},
            {L{5, 0, 3}, L{5, 3, 3}, L{5, 6, 3}, L{5, 9, 3}, L{5, 12, 3}},
            {L{5, 15, 1}},
        };
        QVERIFY(set.Pages == expected);

        // No programs: one empty page. Paper narrower than a cell: still a step a line.
        QCOMPARE(LayOutDiagramPages({QSize(96, 18), {}}, QSizeF(90, 28)).Pages.size(), size_t(1));
        const TDiagramPageSet narrow = LayOutDiagramPages({QSize(96, 18), {4}}, QSizeF(10, 28));
        QCOMPARE(narrow.StepsPerLine, 1);
        QCOMPARE(narrow.Pages.size(), size_t(1));
        QCOMPARE(narrow.Pages[0].size(), size_t(4));

        TProgList list;
        FillSet(list, 3, 5);
        list.Progs(1)->SetStepCount(2);
        const TDiagramShape of = DiagramShapeOf(list);
        QCOMPARE(of.Cell, QSize(96, 18));
        QVERIFY(of.StepCounts == std::vector<int>({5, 2, 5}));
    }

    // The comparison itself sees a step of another colour and a missing cell.
    void comparisonSeesChanges()
    {
        TProgList list;
        MixedSet(list);
        list.Draw(true);
        const QImage reference = Played(list.Picture());
        QVERIFY(Compare(reference, reference, list).isEmpty());
        // The reference itself has what is compared: outlines, paper, colours.
        QVERIFY(IsDark(reference.pixel(96 * 2 + 48, 18 + 1)));
        QVERIFY(IsWhite(reference.pixel(96 * 2 + 3, 18 + 3)));
        QCOMPARE(InkIn(reference, QRect(96 * 2 + 2, 18 + 2, 92, 14)).Ink, TInk::Red);
        list.Progs(0)->SetSteps(1, 0x88); // red becomes blue
        list.Progs(1)->SetStepCount(2);
        list.Draw(true);
        const QString differences = Compare(Played(list.Picture()), reference, list).join(u'\n');
        QVERIFY2(differences.contains("program 0 step 1: text colour"), qPrintable(differences));
        QVERIFY2(differences.contains("program 1 step 2 outline not drawn"), qPrintable(differences));
    }

    void pngAt96PixelsPerInch()
    {
        TProgList list;
        list.Draw(true);
        const QImage image = QImage::fromData(PictureBytes(list.Picture(), TPictureFormat::Png), "png");
        QCOMPARE(image.size(), QSize(960, 54));
        QCOMPARE(image.dotsPerMeterX(), 3780);
        QCOMPARE(image.dotsPerMeterY(), 3780);
    }

    // An empty picture has no image to write; the file is not created.
    void emptyPictureAsPng()
    {
        const TEmfPicture empty;
        const QString name = FDir.filePath("empty.png");
        QVERIFY_THROWS_EXCEPTION(EFileError, SavePictureAs(empty, name));
        QVERIFY(!QFile::exists(name));
    }
};

QTEST_MAIN(TstExport)
#include "tst_export.moc"
