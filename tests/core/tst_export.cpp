// SPDX-License-Identifier: GPL-2.0-or-later
// The diagram as SVG, PDF and PNG: each file read back by a reader that is
// not ours and compared, cell by cell, with the picture the preview plays.

#include "Errors.h"
#include "PictureExport.h"
#include "PictureRaster.h"
#include "Progs.h"

#include <QFile>
#include <QTemporaryDir>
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
