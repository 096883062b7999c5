// SPDX-License-Identifier: GPL-2.0-or-later
// Cell texts laid out once and drawn from then on look exactly as the
// painter's own one-line text drawing in a rectangle: the same pixels for
// centred numbers and symbols, left-aligned names, names too long for their
// cell, line breaks and text that looks like markup, in both grid fonts.

#include "CellTexts.h"
#include "GridDelegates.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

QFont GridFont(bool Symbols)
{
    QFont font(FaceOrTwin(QStringLiteral("Arial"), QStringLiteral("Liberation Sans")), 8);
    if (Symbols) {
        font.setFamily(MonoFace());
        font.setBold(true);
    }
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QImage Drawn(const QFont &Font, const std::function<void(QPainter &)> &Draw)
{
    QImage image(160, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(Font);
    painter.setPen(Qt::red);
    Draw(painter);
    return image;
}

} // namespace

class TstCellTexts : public QObject {
    Q_OBJECT

private slots:
    void sameAsDrawText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("symbols");
        const int centre = Qt::AlignHCenter, left = Qt::AlignLeft;
        QTest::newRow("number in the number column") << "57" << QRect(0, 0, 30, 19) << centre << false;
        QTest::newRow("number in an 18-pixel cell") << "7" << QRect(3, 2, 30, 18) << centre << false;
        QTest::newRow("header") << "Наименование" << QRect(30, 0, 120, 19) << centre << false;
        QTest::newRow("name") << "Программа 12" << QRect(2, 3, 135, 18) << left << false;
        QTest::newRow("name too long for its cell") << "Бегущий огонь по кругу" << QRect(10, 2, 50, 18) << left
                                                    << false;
        QTest::newRow("name with line breaks") << "a\nb\r\nc" << QRect(2, 2, 135, 18) << left << false;
        QTest::newRow("name like markup") << "<b>x</b> &amp;" << QRect(2, 2, 135, 18) << left << false;
        for (const char *symbol : {"==", "=>", "<="})
            QTest::newRow(symbol) << symbol << QRect(31, 1, 28, 18) << centre << true;
        QTest::newRow("symbol wider than its cell") << "=>" << QRect(31, 1, 9, 18) << centre << true;
    }

    void sameAsDrawText()
    {
        QFETCH(QString, text);
        QFETCH(QRect, rect);
        QFETCH(int, align);
        QFETCH(bool, symbols);
        const QFont font = GridFont(symbols);
        TCellTexts texts;
        const QImage expected = Drawn(font, [&](QPainter &p) {
            p.setClipRect(rect);
            p.drawText(rect, align | Qt::AlignVCenter | Qt::TextSingleLine, text);
        });
        // Twice: laid out, then from the cache. The expected picture is
        // clipped to the cell, so equal pictures also mean nothing outside it.
        for (int pass = 0; pass < 2; ++pass) {
            const QImage got = Drawn(font, [&](QPainter &p) { texts.Draw(p, rect, text, Qt::Alignment(align)); });
            QCOMPARE(got, expected);
        }
    }

    // A changed font lays the text out again in that font.
    void followsThePaintersFont()
    {
        TCellTexts texts;
        const QRect rect(0, 0, 60, 19);
        const auto draw = [&](const QFont &Font) {
            return Drawn(Font, [&](QPainter &p) { texts.Draw(p, rect, QStringLiteral("=>"), Qt::AlignHCenter); });
        };
        const QImage plain = draw(GridFont(false));
        const QImage bold = draw(GridFont(true));
        QVERIFY(plain != bold);
        QCOMPARE(draw(GridFont(false)), plain);
    }
};

QTEST_MAIN(TstCellTexts)
#include "tst_celltexts.moc"
