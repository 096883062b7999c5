// SPDX-License-Identifier: GPL-2.0-or-later
// The step diagram, read back from the written .emf file by libuemf's record
// structures and by emf2svg, and played onto an image.

#include "EmfReaders.h"
#include "Errors.h"
#include "Format.h"
#include "Progs.h"
#include "TestSets.h"
#include "Strings.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace EmfRead;

namespace {

// A step byte from its four channel symbols, straight from the bit layout:
// channel c is active in bit 8 - c and runs backwards ("<=") in bit 4 - c.
uint8_t StepOf(const QString &Symbols)
{
    // The input must hold four symbols split by single spaces, since the loop reads s[0] to s[3]
    // without a length check. A symbol other than "=>" and "<=" leaves its channel's bits clear,
    // which is how "==" reads as off.
    const QStringList s = Symbols.split(u' ');
    uint8_t b = 0;
    for (int c = 1; c <= 4; ++c) {
        // For "=> == <= ==" channel 1 sets bit 7 (0x80) and channel 3 sets bits 5 and 1 (0x22), so
        // the byte is 0xA2.
        if (s[c - 1] == QLatin1String("=>"))
            b |= uint8_t(1 << (8 - c));
        else if (s[c - 1] == QLatin1String("<="))
            b |= uint8_t((1 << (8 - c)) | (1 << (4 - c)));
    }
    return b;
}

std::vector<uint8_t> Zeros(int N)
{
    return std::vector<uint8_t>(size_t(N), 0);
}

QString Hex(const QColor &C)
{
    // QColor::name() gives lower-case hex digits, while the fills compared from the SVG are upper
    // case.
    return C.name().toUpper();
}

std::vector<uint32_t> Types(const std::vector<TRecord> &Records)
{
    // Reduces the records to their type codes, so that a whole drawing sequence can be compared
    // with one expected list.
    std::vector<uint32_t> out;
    for (const TRecord &r : Records)
        out.push_back(r.Type);
    return out;
}

int Sum(const std::vector<int32_t> &Dx)
{
    // Dx holds one advance per character, so the total is the width of the text: 11 characters of
    // 8 units make 88.
    int s = 0;
    for (int d : Dx)
        s += d;
    return s;
}

// The recorded text is centred in its clip box to within half a unit.
bool CentredIn(const TText &T, int TextHeight)
{
    // Both sides are doubled to stay in integers, so a difference of 1 means half a unit. The
    // label "0" starts at (44, 19) in the box (0, 18, 96, 18): 88 + 8 - 96 = 0 across, and 38 + 15
    // - 54 = -1 down, which still passes.
    const int w = Sum(T.Dx);
    return std::abs(2 * T.Reference.x() + w - (2 * T.Clip.left() + T.Clip.width())) <= 1 &&
           std::abs(2 * T.Reference.y() + TextHeight - (2 * T.Clip.top() + T.Clip.height())) <= 1;
}

} // namespace

// Each test builds a TProgList, calls Draw, and then examines the resulting picture by up to three
// routes: Parse for the raw records, SaveAndConvert for what an independent converter makes of the
// file, and Played for pixels. The expected numbers rest on a grid of 96 x 18 units: the width is
// the longest program's step count plus 2 columns, the height is the program count plus 2 rows,
// and program k starts at y = 18 * (k + 1).
class TstDiagram : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // Counts the conversions across all tests and data rows, since they share one folder and one
    // test object. It is raised before use, so the first file is 1.emf.
    int FFile = 0;

    // The picture's bytes as libuemf reads them.
    static std::vector<TRecord> Parse(const TProgList &List)
    {
        // A parse failure is logged and comes back as an empty list. Callers have to check for
        // that, or compare a count, before they index into the result.
        QString error;
        auto recs = Records(List.Picture().Bytes(), &error);
        if (recs.empty())
            qWarning("%s", qPrintable(error));
        return recs;
    }

    // Saves the picture and converts the file with emf2svg.
    TSvg SaveAndConvert(const TProgList &List)
    {
        const QString base = FDir.filePath(QString::number(++FFile));
        List.Picture().SaveToFile(base + ".emf");
        // The file is read back and compared first, so that a writing fault shows up in the log
        // apart from a conversion fault. Both are warnings here, and the failing comparison comes
        // in the calling test.
        QFile f(base + ".emf");
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != List.Picture().Bytes())
            qWarning("the file does not hold the picture's bytes");
        QString error;
        TSvg svg = Svg(base + ".emf", base + ".svg", &error);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return svg;
    }

    static QImage Played(const TProgList &List)
    {
        // The image has exactly the picture's size, so its pixel coordinates are the picture's
        // units.
        QImage img(List.Picture().Width(), List.Picture().Height(), QImage::Format_RGB32);
        // Gray is not among the colours the drawing is expected to use, so a spot that Play leaves
        // unpainted differs from both the white background and the black lines.
        img.fill(Qt::gray);
        QPainter p(&img);
        List.Picture().Play(p);
        return img;
    }

    int MmToPoints(const TProgList &List, double Mm) { return List.MmToPoints(Mm); }

private slots:
    void initTestCase()
    {
        // Qt Test runs this slot before the others and skips them all if it fails, so a missing
        // folder or converter gives one clear message instead of many follow-on failures.
        QVERIFY(FDir.isValid());
        QVERIFY2(!Emf2SvgProgram().isEmpty(), "emf2svg-conv is missing (scripts/deps.sh test installs it)");
    }

    // What a viewer shows of a new document: the frame, label 0 and eight cells.
    void newDocument()
    {
        TProgList list;
        list.NewDocument(QDate(2026, 12, 15));
        // The argument chooses the background: true draws the outlined frame, false a plain white
        // fill, as withoutFrame checks.
        list.Draw(true);
        // One program of eight steps gives 96 * (8 + 2) = 960 by 18 * (1 + 2) = 54.
        QCOMPARE(list.Picture().Width(), 960);
        QCOMPARE(list.Picture().Height(), 54);

        const TSvg svg = SaveAndConvert(list);
        QCOMPARE(svg.Rects.size(), size_t(9));
        // The SVG rectangle runs from corner to corner, so an area 960 units wide has the width
        // 959.
        QCOMPARE(svg.Rects[0].Rect, QRectF(0, 0, 959, 53)); // the frame, inclusive corners
        for (size_t i = 0; i < svg.Rects.size(); ++i) {
            QCOMPARE(svg.Rects[i].Stroke, QStringLiteral("#000000"));
            QCOMPARE(svg.Rects[i].Fill, QStringLiteral("#FFFFFF"));
        }
        for (int i = 0; i < 8; ++i) // cells shrunk by one: x 97..190 + 96 i, y 19..34
            QCOMPARE(svg.Rects[size_t(i) + 1].Rect, QRectF(97 + 96 * i, 19, 93, 15));
        // QRectF::right() is x plus width, unlike QRect::right(): the last cell starts at 97 + 96
        // * 7 = 769 and ends at 769 + 93 = 862.
        QCOMPARE(svg.Rects.back().Rect.right(), 863.0 - 1); // the last cell ends before x 863

        QCOMPARE(svg.Texts.size(), size_t(9));
        QCOMPARE(svg.Texts[0].Text, QStringLiteral("0"));
        for (const TSvgText &t : svg.Texts) {
            QCOMPARE(t.Family, QStringLiteral("Courier New"));
            QCOMPARE(t.Size, 13.0);
            QCOMPARE(t.Fill, QStringLiteral("#000000"));
        }
        // Text 0 is the label, so text i belongs to cell i - 1.
        for (size_t i = 1; i < 9; ++i) {
            QCOMPARE(svg.Texts[i].Text, QStringLiteral("== == == =="));
            QVERIFY(svg.Texts[i].Pos.x() > 97 + 96.0 * double(i - 1));
            // The position is checked as a range because the converter decides how it expresses a
            // text's origin. The recorded text starts 3 units inside the cell's outline, at 100
            // against 97.
            QVERIFY(svg.Texts[i].Pos.x() < 97 + 96.0 * double(i - 1) + 10);
            QVERIFY(svg.Texts[i].Pos.y() > 18 && svg.Texts[i].Pos.y() < 36);
        }
    }

    // The same document record by record, as libuemf reads it.
    void newDocumentRecords()
    {
        TProgList list;
        list.NewDocument(QDate(2026, 12, 15));
        list.Draw(true);
        const QByteArray bytes = list.Picture().Bytes();
        const auto recs = Parse(list);
        QVERIFY(!recs.empty());

        // Objects appear at their first use: pen and brush before the frame, the font not until
        // the first text. The text colour is set once, because it stays black for the whole
        // drawing.
        std::vector<uint32_t> expected = {U_EMR_HEADER,         U_EMR_CREATEPEN,    U_EMR_SELECTOBJECT,
                                          U_EMR_CREATEBRUSHINDIRECT, U_EMR_SELECTOBJECT, U_EMR_RECTANGLE,
                                          U_EMR_SETBKMODE,      U_EMR_EXTCREATEFONTINDIRECTW, U_EMR_SELECTOBJECT,
                                          U_EMR_SETTEXTCOLOR,   U_EMR_EXTTEXTOUTW};
        // Pen, brush and font are still selected, so a further cell costs three records and
        // creates nothing new.
        for (int i = 0; i < 8; ++i)
            expected.insert(expected.end(), {U_EMR_RECTANGLE, U_EMR_SETBKMODE, U_EMR_EXTTEXTOUTW});
        expected.insert(expected.end(), {U_EMR_SELECTOBJECT, U_EMR_SELECTOBJECT, U_EMR_SELECTOBJECT,
                                         U_EMR_DELETEOBJECT, U_EMR_DELETEOBJECT, U_EMR_DELETEOBJECT, U_EMR_EOF});
        QCOMPARE(Types(recs), expected);

        const auto &h = recs[0].As<U_EMRHEADER>();
        QCOMPARE(h.dSignature, uint32_t(U_ENHMETA_SIGNATURE));
        QCOMPARE(h.nVersion, uint32_t(0x10000));
        // The header is the first record but holds totals for the whole file, so these two checks
        // show that it agrees with what was recorded after it.
        QCOMPARE(qsizetype(h.nBytes), bytes.size());
        QCOMPARE(size_t(h.nRecords), recs.size());
        QCOMPARE(int(h.nHandles), 4); // pen, brush, font and the reserved slot 0
        QCOMPARE(h.nDescription, 0u);
        QCOMPARE(h.offDescription, 0u);
        QCOMPARE(h.nPalEntries, 0u);
        QCOMPARE(Rect(h.rclBounds), QRect(QPoint(0, 0), QPoint(959, 53)));
        // 960 x 508 * 100 / 1920 = 25400; 54 x 286 * 100 / 1080 = 1430
        QCOMPARE(Rect(h.rclFrame), QRect(QPoint(0, 0), QPoint(25400, 1430)));
        QCOMPARE(h.szlDevice.cx, 1920);
        QCOMPARE(h.szlDevice.cy, 1080);
        QCOMPARE(h.szlMillimeters.cx, 508);
        QCOMPARE(h.szlMillimeters.cy, 286);
        QCOMPARE(h.szlMicrometers.cx, 508000);
        QCOMPARE(h.szlMicrometers.cy, 286000);
        QCOMPARE(h.cbPixelFormat, 0u);
        QCOMPARE(h.bOpenGL, 0u);

        const auto &pen = recs[1].As<U_EMRCREATEPEN>();
        QCOMPARE(pen.ihPen, 1u);
        QCOMPARE(pen.lopn.lopnStyle, uint32_t(U_PS_SOLID));
        QCOMPARE(pen.lopn.lopnWidth.x, 1);
        QCOMPARE(Color(pen.lopn.lopnColor), QColor(Qt::black));
        QCOMPARE(recs[2].As<U_EMRSELECTOBJECT>().ihObject, 1u);
        const auto &brush = recs[3].As<U_EMRCREATEBRUSHINDIRECT>();
        QCOMPARE(brush.ihBrush, 2u);
        QCOMPARE(brush.lb.lbStyle, uint32_t(U_BS_SOLID));
        QCOMPARE(Color(brush.lb.lbColor), QColor(Qt::white));
        QCOMPARE(recs[4].As<U_EMRSELECTOBJECT>().ihObject, 2u);
        // The frame: the whole 960 x 54 area, recorded inclusive-inclusive.
        QCOMPARE(Rect(recs[5].As<U_EMRRECTANGLE>().rclBox), QRect(QPoint(0, 0), QPoint(959, 53)));
        QCOMPARE(recs[6].As<U_EMRSETBKMODE>().iMode, uint32_t(U_TRANSPARENT));

        const auto &font = recs[7].As<U_EMREXTCREATEFONTINDIRECTW>();
        QCOMPARE(font.ihFont, 3u);
        const U_LOGFONT &lf = font.elfw.elfLogFont;
        // 10 * 96 / 72 = 13.3 rounds to 13. In a LOGFONT a negative height asks for the character
        // height, while a positive one would mean the cell height including internal leading.
        QCOMPARE(lf.lfHeight, -13); // 10 points at 96 pixels per inch
        QCOMPARE(lf.lfWeight, int32_t(U_FW_NORMAL));
        QCOMPARE(int(lf.lfItalic), 0);
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t *>(lf.lfFaceName)),
                 QStringLiteral("Courier New"));
        QCOMPARE(recs[8].As<U_EMRSELECTOBJECT>().ihObject, 3u);
        QCOMPARE(Color(recs[9].As<U_EMRSETTEXTCOLOR>().crColor), QColor(Qt::black));

        const auto texts = Texts(recs);
        QCOMPARE(texts.size(), size_t(9));
        QCOMPARE(texts[0].Text, QStringLiteral("0"));
        // The clip box is the full grid cell of the label column, with the same 18-unit height as
        // the step cells beside it.
        QCOMPARE(texts[0].Clip, QRect(0, 18, 96, 18)); // label box (0, 18, 96, 36)
        for (size_t i = 0; i < texts.size(); ++i) {
            const TText &t = texts[i];
            QCOMPARE(t.Options, uint32_t(U_ETO_CLIPPED));
            QCOMPARE(t.GraphicsMode, uint32_t(U_GM_COMPATIBLE));
            // The scale is 50800 / 1920 = 26.4583. Multiplying by 1e4 before rounding compares
            // four decimals and ignores the noise of floating-point storage.
            QCOMPARE(qRound(t.ExScale * 1e4), qRound(508e6 / 1920)); // page units to 0.01 mm
            QCOMPARE(qRound(t.EyScale * 1e4), qRound(286e6 / 1080));
            QCOMPARE(t.Dx.size(), size_t(t.Text.size()));
            // Courier New is monospaced: 8 units a character at 10 points.
            QCOMPARE(t.Dx, std::vector<int32_t>(t.Dx.size(), 8));
            // 15 is the line height of the 10-point font in units. It is passed in because the
            // record holds advances but no height.
            QVERIFY2(CentredIn(t, 15), qPrintable(t.Text));
            // Bounds has inclusive corners, so its right edge must stay below left + width of the
            // clip box.
            QVERIFY(t.Bounds.left() >= t.Clip.left() && t.Bounds.right() < t.Clip.left() + t.Clip.width());
            if (i > 0) {
                QCOMPARE(t.Text, QStringLiteral("== == == =="));
                QCOMPARE(t.Clip, QRect(96 * int(i), 18, 96, 18)); // the full cell, grown back
            }
        }
        // Across, (96 - 8) / 2 = 44. Down, 18 + (18 - 15) / 2 = 19.5, recorded as 19.
        QCOMPARE(texts[0].Reference, QPoint(44, 19));
        // The eleven characters are 88 units wide, so the text starts at 96 + (96 - 88) / 2 = 100.
        QCOMPARE(texts[1].Reference, QPoint(100, 19));

        const auto rects = Rectangles(recs);
        // Rectangle 0 is the frame, hence the offset of one. The first cell covers 96..191 and its
        // outline 97..190, one unit in from each side.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(rects[size_t(i) + 1], QRect(QPoint(97 + 96 * i, 19), QPoint(190 + 96 * i, 34)));

        // Stock objects back in, then every object deleted.
        const size_t n = recs.size();
        // A GDI object should not be deleted while it is selected, so the stock pen, brush and
        // font have to be selected before the three deletions. Counting from the end keeps these
        // indexes independent of the number of cells.
        QCOMPARE(recs[n - 7].As<U_EMRSELECTOBJECT>().ihObject, uint32_t(U_BLACK_PEN));
        QCOMPARE(recs[n - 6].As<U_EMRSELECTOBJECT>().ihObject, uint32_t(U_WHITE_BRUSH));
        QCOMPARE(recs[n - 5].As<U_EMRSELECTOBJECT>().ihObject, uint32_t(U_SYSTEM_FONT));
        QCOMPARE(recs[n - 4].As<U_EMRDELETEOBJECT>().ihObject, 1u);
        QCOMPARE(recs[n - 3].As<U_EMRDELETEOBJECT>().ihObject, 2u);
        QCOMPARE(recs[n - 2].As<U_EMRDELETEOBJECT>().ihObject, 3u);
        const auto &eof = recs[n - 1].As<U_EMREOF>();
        QCOMPARE(eof.cbPalEntries, 0u);
        // An EMF end record closes with a copy of its own size, which lets a reader find the
        // record from the end of the file. It is located through nSize, because palette entries
        // could stand before it, and copied by memcpy to avoid an unaligned read.
        uint32_t sizeLast;
        std::memcpy(&sizeLast, recs[n - 1].Data + eof.emr.nSize - 4, 4);
        QCOMPARE(sizeLast, eof.emr.nSize);
    }

    // The step text and the colour of its highest-numbered channel that moves.
    void colours_data()
    {
        // Forward gives red, backward blue, and no movement black. With "<= == == =>" channels 1
        // and 4 both move, and channel 4 decides, so the text is red.
        QTest::addColumn<QString>("symbols");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("all off") << "== == == ==" << QColor(0, 0, 0);
        QTest::newRow("1 => 3 <=") << "=> == <= ==" << QColor(0, 0, 255);
        QTest::newRow("1 <= 4 =>") << "<= == == =>" << QColor(255, 0, 0);
        QTest::newRow("1 => only") << "=> == == ==" << QColor(255, 0, 0);
        QTest::newRow("1 <= only") << "<= == == ==" << QColor(0, 0, 255);
        QTest::newRow("4 <= only") << "== == == <=" << QColor(0, 0, 255);
        QTest::newRow("2 <= 3 =>") << "== <= => ==" << QColor(255, 0, 0);
        QTest::newRow("3 <= after =>") << "=> => <= ==" << QColor(0, 0, 255);
        QTest::newRow("all <=") << "<= <= <= <=" << QColor(0, 0, 255);
        QTest::newRow("all =>") << "=> => => =>" << QColor(255, 0, 0);
    }
    void colours()
    {
        QFETCH(QString, symbols);
        QFETCH(QColor, colour);
        TProgList list;
        // The coloured step sits between two all-off steps, so a colour
        // that leaked into the next cell or the next label would show.
        SetSteps(list, {{0, StepOf(symbols), 0}, {0}});
        list.Draw(true);

        const auto texts = Texts(Parse(list));
        // Two labels and four cells, in drawing order: label 0, its three cells, label 1, its one
        // cell. The step under test is therefore text 2, and text 4 is the next label.
        QCOMPARE(texts.size(), size_t(6));
        QCOMPARE(texts[2].Text, symbols);
        // Four symbols of two characters and three spaces make 11.
        QCOMPARE(texts[2].Text.size(), 11);
        QCOMPARE(texts[2].Color, colour);
        for (size_t i : {0, 1, 3, 4, 5})
            QCOMPARE(texts[i].Color, QColor(Qt::black));

        const TSvg svg = SaveAndConvert(list);
        QCOMPARE(svg.Texts.size(), size_t(6));
        QCOMPARE(svg.Texts[2].Text, symbols);
        QCOMPARE(svg.Texts[2].Fill, Hex(colour));
        QCOMPARE(svg.Texts[3].Fill, QStringLiteral("#000000"));
        QCOMPARE(svg.Texts[4].Fill, QStringLiteral("#000000")); // the next label
    }

    // The editor's largest set: 99 programs, one of them 99 steps long.
    void largestSet()
    {
        TProgList list;
        // One long program among one-step programs makes both dimensions reach their largest value
        // in a single picture: 99 + 2 columns and 99 + 2 rows.
        std::vector<std::vector<uint8_t>> progs(99, Zeros(1));
        progs[42] = Zeros(99);
        SetSteps(list, progs);
        list.Draw(true);
        QCOMPARE(list.Picture().Width(), 96 * 101);
        QCOMPARE(list.Picture().Height(), 18 * 101);

        const auto recs = Parse(list);
        QVERIFY(!recs.empty());
        const auto &h = recs[0].As<U_EMRHEADER>();
        // 9696 x 50800 / 1920 = 256540; 1818 x 28600 / 1080 = 48143.3 -> 48143
        QCOMPARE(Rect(h.rclFrame), QRect(QPoint(0, 0), QPoint(256540, 48143)));
        QCOMPARE(Rect(h.rclBounds), QRect(QPoint(0, 0), QPoint(9695, 1817)));
        const auto rects = Rectangles(recs);
        // The frame, one cell for each of the 98 short programs, and 99 cells for the long one.
        QCOMPARE(rects.size(), size_t(1 + 98 + 99));
        // The frame and the single cells of programs 0 to 41 come first, so index 1 + 42 + 98 is
        // the last cell of program 42. Its top outline is at 19 + 18 * 42 = 775.
        QCOMPARE(rects[1 + 42 + 98], QRect(QPoint(97 + 96 * 98, 19 + 18 * 42), QPoint(190 + 96 * 98, 34 + 18 * 42)));
        const auto texts = Texts(recs);
        QCOMPARE(texts.size(), size_t(99 + 98 + 99));
        QCOMPARE(texts.back().Text, QStringLiteral("== == == =="));
        // The last program has a single step, so its label is the text just before the final one.
        QCOMPARE(texts[texts.size() - 2].Text, QStringLiteral("98"));
        QCOMPARE(texts[texts.size() - 2].Clip, QRect(0, 18 * 99, 96, 18));

        const TSvg svg = SaveAndConvert(list);
        QCOMPARE(svg.Rects.size(), rects.size());
        QCOMPARE(svg.Texts.size(), texts.size());
        QCOMPARE(svg.Rects[0].Rect, QRectF(0, 0, 9695, 1817));
    }

    // A set read from a file may hold no program at all.
    void emptySet_data()
    {
        QTest::addColumn<bool>("toScreen");
        QTest::newRow("framed") << true;
        QTest::newRow("without frame") << false;
    }
    void emptySet()
    {
        QFETCH(bool, toScreen);
        TProgList list;
        // A freshly built list already has something to draw, as the width of 960 in
        // overflowKeepsPicture shows, so it has to be emptied explicitly.
        list.Clear();
        list.Draw(toScreen);
        // With no programs and no steps just the two extra columns and two extra rows remain: 96 *
        // 2 by 18 * 2.
        QCOMPARE(list.Picture().Width(), 192);
        QCOMPARE(list.Picture().Height(), 36);

        const auto recs = Parse(list);
        QVERIFY(!recs.empty());
        QVERIFY(Texts(recs).empty());
        // The font is created when text is first drawn, so a picture without text must not contain
        // a font record.
        for (const TRecord &r : recs)
            QVERIFY(r.Type != U_EMR_EXTCREATEFONTINDIRECTW);
        QCOMPARE(Rect(recs[0].As<U_EMRHEADER>().rclBounds), QRect(QPoint(0, 0), QPoint(191, 35)));
        const TSvg svg = SaveAndConvert(list);
        QVERIFY(svg.Texts.empty());
        if (toScreen) {
            QCOMPARE(Rectangles(recs), std::vector<QRect>{QRect(QPoint(0, 0), QPoint(191, 35))});
            QCOMPARE(svg.Rects.size(), size_t(1));
        } else {
            QVERIFY(Rectangles(recs).empty());
            QVERIFY(svg.Rects.empty());
        }
    }

    // Without the frame the background is a white fill with the brush only.
    void withoutFrame()
    {
        TProgList list;
        list.NewDocument(QDate(2026, 12, 15));
        list.Draw(false);
        const auto recs = Parse(list);
        QVERIFY(!recs.empty());
        const auto types = Types(recs);
        // The pen is needed for outlines alone. Without the frame the fill comes first, so the
        // brush is the first object to be created.
        QCOMPARE(types[1], uint32_t(U_EMR_CREATEBRUSHINDIRECT));
        QCOMPARE(types[3], uint32_t(U_EMR_BITBLT));
        const auto &blt = recs[3].As<U_EMRBITBLT>();
        // PATCOPY paints with the selected brush and needs no source bitmap, which is why the
        // source header size below is zero.
        QCOMPARE(blt.dwRop, uint32_t(U_PATCOPY));
        QCOMPARE(blt.cbBmiSrc, 0u);
        QCOMPARE(QRect(blt.Dest.x, blt.Dest.y, blt.cDest.x, blt.cDest.y), QRect(0, 0, 960, 54));
        QCOMPARE(Rect(blt.rclBounds), QRect(QPoint(0, 0), QPoint(959, 53)));
        const auto rects = Rectangles(recs);
        QCOMPARE(rects.size(), size_t(8)); // only the cells
        // With no frame recorded, index 0 is already the first cell.
        QCOMPARE(rects[0], QRect(QPoint(97, 19), QPoint(190, 34)));

        const QImage img = Played(list);
        // With the frame these corners would be black. White also proves that the fill covers the
        // picture out to its last pixel.
        QCOMPARE(img.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(959, 53), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(97, 19), qRgb(0, 0, 0));
    }

    // A program without steps gets its label only; shorter programs end early.
    void shortPrograms()
    {
        TProgList list;
        SetSteps(list, {Zeros(4), {}, Zeros(2)});
        list.Draw(true);
        // The longest program sets the width, 4 + 2 columns, and the empty program still takes a
        // row, 3 + 2 rows.
        QCOMPARE(list.Picture().Width(), 96 * 6);
        QCOMPARE(list.Picture().Height(), 18 * 5);

        const auto recs = Parse(list);
        // The top of program k's row: 18, 36 and 54 for the three programs here.
        const auto band = [](int k) { return 18 * (k + 1); };
        std::vector<QRect> cells;
        for (int k : {0, 2})
            for (int i = 0; i < (k == 0 ? 4 : 2); ++i)
                cells.push_back(QRect(QPoint(97 + 96 * i, band(k) + 1), QPoint(190 + 96 * i, band(k) + 16)));
        auto rects = Rectangles(recs);
        rects.erase(rects.begin()); // the frame
        QCOMPARE(rects, cells);
        QStringList labels;
        // Labels occupy the first column, so their clip box starts at x 0, while step cells start
        // at 96 or later.
        for (const TText &t : Texts(recs))
            if (t.Clip.left() == 0)
                labels << t.Text;
        QCOMPARE(labels, QStringList({"0", "1", "2"}));
        QCOMPARE(Texts(recs).size(), size_t(3 + 6));

        const TSvg svg = SaveAndConvert(list);
        QCOMPARE(svg.Rects.size(), size_t(1 + 6));
        for (const TSvgRect &r : svg.Rects) // nothing in the empty program's band
            QVERIFY(r.Rect.top() < band(1) || r.Rect.top() >= band(2) || r.Rect.top() == 0);
        int inEmptyBand = 0;
        for (const TSvgText &t : svg.Texts)
            if (t.Pos.y() > band(1) && t.Pos.y() < band(2)) {
                // The count is checked after the loop, since the comparison inside it would also
                // pass if the label were missing and the body never ran.
                ++inEmptyBand;
                QCOMPARE(t.Text, QStringLiteral("1"));
            }
        QCOMPARE(inEmptyBand, 1);

        // Where the longer program has cells, the shorter ones stay white.
        const QImage img = Played(list);
        // x 289 = 97 + 96 * 2 is the left outline of the third cell, which program 0 has and
        // program 2, with two steps, does not.
        QCOMPARE(img.pixel(289, band(0) + 1), qRgb(0, 0, 0));
        QCOMPARE(img.pixel(289, band(2) + 1), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(97, band(1) + 1), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(300, band(2) + 8), qRgb(255, 255, 255));
    }

    // The preview draws the recorded records: outlines, colours, frame.
    void playDrawsTheRecords()
    {
        TProgList list;
        SetSteps(list, {{StepOf("=> == == =="), StepOf("<= == == ==")}});
        list.Draw(true);
        const QImage img = Played(list);
        // Two steps and one program: 96 * (2 + 2) by 18 * (1 + 2).
        QCOMPARE(img.size(), QSize(384, 54));
        for (QPoint corner : {QPoint(0, 0), QPoint(383, 0), QPoint(0, 53), QPoint(383, 53)})
            QCOMPARE(img.pixel(corner), qRgb(0, 0, 0));
        QCOMPARE(img.pixel(2, 2), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(97, 19), qRgb(0, 0, 0));   // cell outline, top left
        QCOMPARE(img.pixel(190, 34), qRgb(0, 0, 0));  // and bottom right, inclusive
        // Each outline is one unit inside its grid cell, so column 96 and row 18 keep the white of
        // the background.
        QCOMPARE(img.pixel(96, 18), qRgb(255, 255, 255)); // the unit between cells
        QCOMPARE(img.pixel(191, 19), qRgb(255, 255, 255));

        // Counts matching pixels in a box, both edges included. Glyph shapes depend on the font
        // rendering, so the text is judged by amounts of colour and not by exact pixels.
        const auto count = [&](QRect box, auto pred) {
            int n = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    n += pred(QColor(img.pixel(x, y))) ? 1 : 0;
            return n;
        };
        // The limits are loose because smoothed glyph edges blend the text colour with the white
        // behind it.
        const auto reddish = [](QColor c) { return c.red() > 150 && c.blue() < 100 && c.green() < 100; };
        const auto bluish = [](QColor c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; };
        const auto dark = [](QColor c) { return c.lightness() < 100; };
        // The cell boxes lie just inside the outlines: x 98..189 within 97..190 and y 20..33
        // within 19..34. Black outline pixels therefore stay out of the counts.
        const QRect label(1, 19, 94, 16), cell1(98, 20, 92, 14), cell2(194, 20, 92, 14);
        QVERIFY(count(label, dark) > 5); // the "0"
        QVERIFY(count(cell1, reddish) > 20);
        QCOMPARE(count(cell1, bluish), 0);
        QVERIFY(count(cell2, bluish) > 20);
        QCOMPARE(count(cell2, reddish), 0);

        // Drawing at an offset, as the preview's paint box does, moves it all.
        QImage shifted(384, 54, QImage::Format_RGB32);
        shifted.fill(Qt::gray);
        QPainter p(&shifted);
        // Pixel (x, y) of the shifted image now shows picture point (x + 2, y + 2), so 382 x 52
        // pixels of the two images overlap.
        p.translate(-2, -2);
        list.Picture().Play(p);
        // The painter is ended before the image is read, so that the painting is complete and the
        // image is no longer in use as a paint device.
        p.end();
        QCOMPARE(shifted.copy(0, 0, 382, 52), img.copy(2, 2, 382, 52));

        // A small window onto the picture, or a clip, shows the same pixels.
        QImage part(100, 30, QImage::Format_RGB32);
        part.fill(Qt::gray);
        QPainter q(&part);
        // Puts picture point (150, 15) at the image's origin. Most of the picture then falls
        // outside the image, and that must not change what is drawn inside it.
        q.translate(-150, -15);
        list.Picture().Play(q);
        q.end();
        QCOMPARE(part, img.copy(150, 15, 100, 30));
        QImage clipped(384, 54, QImage::Format_RGB32);
        clipped.fill(Qt::gray);
        QPainter c(&clipped);
        c.setClipRect(QRect(150, 15, 100, 30));
        list.Picture().Play(c);
        c.end();
        QCOMPARE(clipped.copy(150, 15, 100, 30), img.copy(150, 15, 100, 30));
        // A gray corner shows that Play keeps within the painter's existing clip instead of
        // replacing it.
        QCOMPARE(clipped.pixel(0, 0), QColor(Qt::gray).rgb());
    }

    // Drawing is repeatable, and edits show only after the next Draw.
    void drawIsRepeatable()
    {
        TProgList list;
        SetSteps(list, {{StepOf("=> <= == =>"), 0}, Zeros(3)});
        list.Draw(true);
        const QByteArray first = list.Picture().Bytes();
        const QImage firstImage = Played(list);
        list.Draw(false);
        // Recording the other background in between shows that the following Draw(true) starts
        // afresh and keeps nothing from the previous drawing.
        QVERIFY(list.Picture().Bytes() != first);
        list.Draw(true);
        QCOMPARE(list.Picture().Bytes(), first);

        // The edits cover both kinds of change, a new program and a new step value. Until Draw
        // runs again, the bytes, the played image and the size must all still describe the old
        // recording.
        list.Add(std::make_unique<TProg>(5, QByteArray("new")));
        list.Progs(0)->SetSteps(1, StepOf("<= <= <= <="));
        QCOMPARE(list.Picture().Bytes(), first);
        QCOMPARE(Played(list), firstImage);
        QCOMPARE(list.Picture().Height(), 18 * 4);
        list.Draw(true);
        QVERIFY(list.Picture().Bytes() != first);
        QCOMPARE(list.Picture().Height(), 18 * 5);
        // The added program has 5 steps and is now the longest, so the width is 96 * (5 + 2). The
        // third program raises the height from 18 * 4 to 18 * 5.
        QCOMPARE(list.Picture().Width(), 96 * 7);
    }

    // A size beyond the integer range is refused before the old picture goes.
    void overflowKeepsPicture()
    {
        TProgList list;
        list.Draw(true);
        const QByteArray before = list.Picture().Bytes();
        // 96 x (22369620 + 2) is just above the 32-bit range.
        list.Add(std::make_unique<TProg>(22369620, QByteArray("long")));
        try {
            list.Draw(true);
            QFAIL("no error raised");
        } catch (const EIntOverflow &e) {
            QCOMPARE(e.message(), QStringLiteral("Integer overflow"));
        }
        // The size has to be computed before the recording is replaced. If Draw cleared the
        // picture first, the exception would leave it empty.
        QCOMPARE(list.Picture().Bytes(), before);
        QCOMPARE(list.Picture().Width(), 960);
    }

    // The canvas makes objects when drawing needs them, replaces a brush or
    // font that changed, and finishes the recording even after a failure.
    void canvas()
    {
        TEmfPicture pic;
        pic.SetSize(100, 50);
        try {
            // The canvas lives inside the try block, so unwinding destroys it before the picture
            // is examined. Its destructor is what completes the recording.
            TEmfCanvas c(pic);
            c.SetBrushColor(Qt::red);
            // A fill uses the brush alone, so no pen is created until the Rectangle call below.
            c.FillRect(QRect(0, 0, 10, 10));
            c.SetBrushColor(Qt::green);
            c.Rectangle(QRect(10, 10, 20, 20));
            c.SetFont("Courier New", 10);
            c.DrawTextCentered("a", QRect(0, 0, 50, 20));
            c.SetFont("Courier New", 20);
            c.DrawTextCentered(QString(), QRect(0, 0, 50, 20)); // records nothing
            c.DrawTextCentered("b", QRect(0, 20, 50, 30));
            throw std::runtime_error("failure while drawing");
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(pic.Width(), 100);
        QCOMPARE(pic.Height(), 50);
        QString error;
        const auto recs = Records(pic.Bytes(), &error);
        QVERIFY2(!recs.empty(), qPrintable(error));
        // The green brush is created while the red one still holds slot 1 and the pen slot 2, so
        // it gets slot 3. Deleting the red brush frees slot 1, which the font then takes. The font
        // is replaced in the other order, deselected and deleted before its successor is created.
        const std::vector<uint32_t> expected = {
            U_EMR_HEADER,
            U_EMR_CREATEBRUSHINDIRECT, U_EMR_SELECTOBJECT, U_EMR_BITBLT,              // red brush 1
            U_EMR_CREATEPEN, U_EMR_SELECTOBJECT,                                      // pen 2
            U_EMR_CREATEBRUSHINDIRECT, U_EMR_SELECTOBJECT, U_EMR_DELETEOBJECT,        // green brush 3
            U_EMR_RECTANGLE,
            U_EMR_EXTCREATEFONTINDIRECTW, U_EMR_SELECTOBJECT, U_EMR_SETTEXTCOLOR,     // font in slot 1
            U_EMR_EXTTEXTOUTW,
            U_EMR_SELECTOBJECT, U_EMR_DELETEOBJECT,                                   // 10-point font dropped
            U_EMR_EXTCREATEFONTINDIRECTW, U_EMR_SELECTOBJECT, U_EMR_EXTTEXTOUTW,      // 20 points
            U_EMR_SELECTOBJECT, U_EMR_SELECTOBJECT, U_EMR_SELECTOBJECT,
            U_EMR_DELETEOBJECT, U_EMR_DELETEOBJECT, U_EMR_DELETEOBJECT, U_EMR_EOF};
        QCOMPARE(Types(recs), expected);
        QCOMPARE(Color(recs[1].As<U_EMRCREATEBRUSHINDIRECT>().lb.lbColor), QColor(Qt::red));
        QCOMPARE(recs[6].As<U_EMRCREATEBRUSHINDIRECT>().ihBrush, 3u);
        QCOMPARE(Color(recs[6].As<U_EMRCREATEBRUSHINDIRECT>().lb.lbColor), QColor(Qt::green));
        QCOMPARE(recs[8].As<U_EMRDELETEOBJECT>().ihObject, 1u);
        QCOMPARE(recs[10].As<U_EMREXTCREATEFONTINDIRECTW>().ihFont, 1u);
        // 20 * 96 / 72 = 26.7 rounds to 27, negative again for the character height.
        QCOMPARE(recs[16].As<U_EMREXTCREATEFONTINDIRECTW>().elfw.elfLogFont.lfHeight, -27); // 20 pt at 96 ppi
        // The table size reflects the most slots in use at once, plus reserved slot 0. Five
        // objects are created here, but reused slots keep it at 4.
        QCOMPARE(int(recs[0].As<U_EMRHEADER>().nHandles), 4);
        // 100 x 50800 / 1920 = 2645.8; 50 x 28600 / 1080 = 1324.1
        QCOMPARE(Rect(recs[0].As<U_EMRHEADER>().rclFrame), QRect(QPoint(0, 0), QPoint(2646, 1324)));
        const auto texts = Texts(recs);
        QCOMPARE(texts.size(), size_t(2));
        // Neither text record names its font, so the wider advance shows that "b" was measured
        // with the 20-point font.
        QVERIFY(texts[1].Dx[0] > texts[0].Dx[0]);
    }

    void saveToFile()
    {
        TProgList list;
        list.Draw(true);
        const QString path = FDir.filePath("saved.emf");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // If saving overwrote the start without truncating, the tail of the old content would
        // remain and the comparison below would fail.
        old.write(QByteArray(100000, 'x')); // longer than the picture
        old.close();
        list.Picture().SaveToFile(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), list.Picture().Bytes());
    }

    void saveErrors_data()
    {
        QTest::addColumn<QString>("path");
        // The two rows fail for different reasons: one path lies in a folder that does not exist,
        // the other names an existing folder where a file is expected.
        QTest::newRow("missing folder") << FDir.filePath("missing/d.emf");
        QTest::newRow("a folder") << FDir.path();
    }
    void saveErrors()
    {
        QFETCH(QString, path);
        TProgList list;
        list.Draw(true);
        try {
            list.Picture().SaveToFile(path);
            QFAIL("no error raised");
        } catch (const EFileError &e) {
            // Formatting the message with an empty reason gives the part that is known in advance.
            // This relies on the reason standing last in the text. Its wording comes from the
            // system, so the test asks merely that something follows.
            const QString prefix = Format(Str::PictureFileError, {path, QString()});
            QVERIFY2(e.message().startsWith(prefix), qPrintable(e.message()));
            QVERIFY2(e.message().size() > prefix.size(), "the system's reason is missing");
        }
        // A failed save must leave the disk as it was: the folder is still a folder, and the
        // missing one has not been created along the way.
        QVERIFY(QFileInfo(FDir.path()).isDir());
        QVERIFY(!QFileInfo::exists(FDir.filePath("missing")));
    }

    void mmToPoints_data()
    {
        QTest::addColumn<double>("mm");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("rangeError");
        // A millimetre is 24 points, so 4 mm is the 96-unit column and 0.75 mm the 18-unit row.
        QTest::newRow("column width") << 4.0 << 96 << false;
        QTest::newRow("row height") << 0.75 << 18 << false;
        // Halves round to the even neighbour: 0.0625 * 24 = 1.5 gives 2, but 0.1875 * 24 = 4.5
        // gives 4. These inputs are multiples of 1/16, which a double holds exactly, so the
        // products are true halves.
        QTest::newRow("1.5 to 2") << 0.0625 << 2 << false;
        QTest::newRow("4.5 to 4") << 0.1875 << 4 << false;
        QTest::newRow("7.5 to 8") << 0.3125 << 8 << false;
        QTest::newRow("-1.5 to -2") << -0.0625 << -2 << false;
        QTest::newRow("-4.5 to -4") << -0.1875 << -4 << false;
        QTest::newRow("just below half") << 0.0624 << 1 << false;
        QTest::newRow("largest") << 89478485.25 << std::numeric_limits<int>::max() - 1 << false;
        // 2147483647.5 rounds to the even 2147483648, one past the range.
        QTest::newRow("half past the largest") << 89478485.3125 << 0 << true;
        // The range is not symmetric: -2147483647.5 rounds to the even -2147483648, which is still
        // an int, while its positive counterpart above is out of range.
        QTest::newRow("smallest") << -89478485.3125 << std::numeric_limits<int>::min() << false;
        QTest::newRow("too large") << 1e9 << 0 << true;
        QTest::newRow("too small") << -1e9 << 0 << true;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0 << true;
        // NaN compares false with everything, so a range check written as "below the minimum or
        // above the maximum" would let it through.
        QTest::newRow("not a number") << std::nan("") << 0 << true;
    }
    void mmToPoints()
    {
        QFETCH(double, mm);
        QFETCH(int, points);
        QFETCH(bool, rangeError);
        TProgList list;
        try {
            QCOMPARE(MmToPoints(list, mm), points);
            // Reached when no exception was raised, so a row that expects the range error fails
            // here. The points value of such a row is a filler and is not compared.
            QVERIFY(!rangeError);
        } catch (const ERangeError &e) {
            QVERIFY(rangeError);
            QCOMPARE(e.message(), QStringLiteral("Range check error"));
        }
    }
};

// Creates the application object that fonts and painting need, then runs the private slots. The
// moc output is included because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TstDiagram)
#include "tst_diagram.moc"
