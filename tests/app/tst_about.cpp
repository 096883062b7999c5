// SPDX-License-Identifier: GPL-2.0-or-later
// The About box: caption, layout, what it paints, the memory figure in the
// locale's grouping, links underlined only under the mouse and opened by
// the desktop, a missing address left out.

#include "AppTest.h"

#include "Format.h"
#include "Strings.h"
#include "SystemMemory.h"
#include "UfrmAbout.h"

#include <QDesktopServices>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// Takes the URLs the desktop would open.
class TUrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> Urls;

public slots:
    void Open(const QUrl &Url) { Urls << Url; }
};

namespace {

QImage Shot(QWidget &W)
{
    return W.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Every pixel of Area in Colour (at the image's 8 bits a channel).
bool Plain(const QImage &Image, const QRect &Area, const QColor &Colour)
{
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (Image.pixel(x, y) != Colour.rgb())
                return false;
    return true;
}

// The machine's memory in KiB as the system reports it elsewhere: the
// kernel's count on Linux; on Windows the memory installed, which the
// usable figure may fall short of by what the firmware keeps.
quint64 MemTotalKiB()
{
#ifdef Q_OS_WIN
    ULONGLONG installed = 0;
    return GetPhysicallyInstalledSystemMemory(&installed) ? quint64(installed) : 0;
#else
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const auto m = QRegularExpression(QStringLiteral("MemTotal:\\s+(\\d+) kB")).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toULongLong() : 0;
#endif
}

} // namespace

class TstAbout : public QObject {
    Q_OBJECT

private slots:
    void layout()
    {
        TfrmAbout form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("О программе QIR!Prog"));
        QCOMPARE(form.size(), QSize(372, 206));
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

        auto *mail = form.findChild<QLabel *>("lblMail");
        auto *internet = form.findChild<QLabel *>("lblInternet");
        auto *ok = form.findChild<QPushButton *>("btnOk");
        QCOMPARE(mail->pos(), QPoint(232, 76));
        QCOMPARE(internet->pos(), QPoint(232, 96));
        QCOMPARE(mail->text(), BuiltInContacts().Mail);
        QCOMPARE(internet->text(), BuiltInContacts().Internet);
        QVERIFY(mail->text().contains(u'@'));
        QVERIFY(mail->isVisible() && internet->isVisible());
        QCOMPARE(mail->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(mail->palette().color(QPalette::WindowText), form.palette().color(QPalette::Link));
        QCOMPARE(ok->geometry(), QRect(288, 172, 75, 25));
        QCOMPARE(ok->text(), Str::AboutOk);
        QVERIFY(ok->isDefault());
        QCOMPARE(QApplication::focusWidget(), ok);
    }

    // The caption and the title follow the application's title.
    void captionFollowsTitle()
    {
        QApplication::setApplicationName(QStringLiteral("Другое"));
        TfrmAbout form;
        QApplication::setApplicationName(Str::AppTitle);
        QCOMPARE(form.windowTitle(), QStringLiteral("О программе Другое"));
    }

    void memoryText_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("number");
        const QLocale ru(QLocale::Russian, QLocale::Russia);
        const QLocale de(QLocale::German, QLocale::Germany);
        QTest::newRow("Russian") << ru << "4" + ru.groupSeparator() + "194" + ru.groupSeparator() + "304";
        QTest::newRow("German") << de << "4.194.304";
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "4,194,304";
        QTest::newRow("C groups too") << QLocale::c() << "4,194,304";
    }
    void memoryText()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, number);
        const QLocale before;
        QLocale::setDefault(locale);
        // 4 GiB, and a remainder that the division drops.
        const QString text = TfrmAbout::MemoryText((quint64(4) << 30) + 1023);
        QLocale::setDefault(before);
        QCOMPARE(text, "Доступная физическая память: " + number + " кБ");
    }

    // The figure is the machine's total memory, as the system counts it.
    void memoryOfThisMachine()
    {
#ifdef Q_OS_WIN
        const quint64 installed = MemTotalKiB();
        QVERIFY(installed > 0);
        const quint64 kib = TotalPhysicalMemory() / 1024;
        QVERIFY2(kib <= installed && kib >= installed / 2, qPrintable(QStringLiteral("%1 of %2").arg(kib).arg(installed)));
#else
        const quint64 kib = MemTotalKiB();
        if (kib == 0)
            QSKIP("no /proc/meminfo");
        QCOMPARE(TotalPhysicalMemory() / 1024, kib);
#endif
        QLocale::setDefault(QLocale::c());
        const QString text = TfrmAbout::MemoryText(TotalPhysicalMemory());
        QLocale::setDefault(QLocale::system());
        QCOMPARE(QString(text).remove(QRegularExpression(QStringLiteral("[^0-9]"))).toULongLong(), kib);
    }

    // Band, separators, icon; a repaint paints the same.
    void painting()
    {
        TfrmAbout form;
        form.show();
        // Active both times: the default button is drawn as the window's state has it.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QImage image = Shot(form);
        const auto nearColour = [&](int x, int y, QColor c) {
            const QColor got = image.pixelColor(x, y);
            return std::abs(got.red() - c.red()) <= 4 && std::abs(got.green() - c.green()) <= 4
                && std::abs(got.blue() - c.blue()) <= 4;
        };
        QVERIFY(nearColour(0, 50, QColor(255, 255, 0)));
        QVERIFY(nearColour(371, 50, QColor(0, 204, 0)));
        QVERIFY(nearColour(186, 50, QColor(128, 230, 0)));
        const QPalette pal = form.palette();
        for (int y : {56, 160}) {
            QVERIFY(Plain(image, QRect(0, y, 372, 1), pal.color(QPalette::Dark)));
            QVERIFY(Plain(image, QRect(0, y + 1, 372, 1), pal.color(QPalette::Light)));
        }
        QCOMPARE(form.style()->pixelMetric(QStyle::PM_LargeIconSize), 32);
        QImage icon(32, 32, QImage::Format_RGB32);
        icon.fill(Qt::white);
        {
            QPainter p(&icon);
            p.fillRect(icon.rect(), image.pixelColor(12, 12)); // the band under the icon's corner
            QApplication::windowIcon().paint(&p, icon.rect());
        }
        QVERIFY(!QApplication::windowIcon().isNull());
        QCOMPARE(image.copy(12, 12, 32, 32).pixel(16, 16), icon.pixel(16, 16));
        QCOMPARE(image.copy(12, 12, 32, 32).pixel(1, 8), icon.pixel(1, 8));
        // Text where the title, version, rights and memory lines are.
        for (const QPoint &p : {QPoint(56, 12), QPoint(56, 28), QPoint(56, 76), QPoint(188, 76), QPoint(188, 96),
                                QPoint(56, 132)})
            QVERIFY2(!Plain(image, QRect(p, QSize(30, 13)), image.pixelColor(p)), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));

        form.hide();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Windows draws the button's focus frame by how the window was
        // last reached (its keyboard cues); the rest is the same.
        const QRect button = form.findChild<QPushButton *>()->geometry();
        const auto apartFromButton = [&](QImage Image) {
            QPainter(&Image).fillRect(button, Qt::black);
            return Image;
        };
        QCOMPARE(apartFromButton(Shot(form)), apartFromButton(image));
    }

    // Only the link under the mouse is underlined.
    void hoverUnderline()
    {
        TfrmAbout form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *mail = form.findChild<QLabel *>("lblMail");
        auto *internet = form.findChild<QLabel *>("lblInternet");
        const auto underlined = [&] { return QPair<bool, bool>(mail->font().underline(), internet->font().underline()); };
        QCOMPARE(underlined(), qMakePair(false, false));
        QTest::mouseMove(&form, mail->geometry().center());
        QTRY_COMPARE(underlined(), qMakePair(true, false));
        QTest::mouseMove(&form, internet->geometry().center());
        QTRY_COMPARE(underlined(), qMakePair(false, true));
        QTest::mouseMove(&form, QPoint(20, 180));
        QTRY_COMPARE(underlined(), qMakePair(false, false));
    }

    // A click hands the address to the desktop's URL handler.
    void linksOpen()
    {
        TUrlRecorder recorder;
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "Open");
        TfrmAbout form({QStringLiteral("qirprog@example.org"), QStringLiteral("www.example.org")});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Clicks as the desktop sends them, to the window at the label's place.
        for (const char *link : {"lblMail", "lblInternet"})
            QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                              form.findChild<QLabel *>(link)->geometry().center());
        // A press on a link and a release off it is no click.
        QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, form.findChild<QLabel *>("lblMail")->geometry().center());
        QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, QPoint(20, 180));
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        QCOMPARE(recorder.Urls,
                 QList<QUrl>({QUrl("mailto:qirprog@example.org"), QUrl("http://www.example.org")}));
    }

    // An empty address: neither its label nor its link.
    void emptyAddressHidden()
    {
        TfrmAbout form({QString(), QStringLiteral("www.example.org")});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.findChild<QLabel *>("lblMail")->isVisible());
        QVERIFY(form.findChild<QLabel *>("lblInternet")->isVisible());
        const QImage image = Shot(form);
        const QColor face = form.palette().color(QPalette::Window);
        QVERIFY(Plain(image, QRect(188, 74, 184, 17), face));
        QVERIFY(!Plain(image, QRect(188, 94, 184, 17), face));

        TfrmAbout none({QString(), QString()});
        none.show();
        QVERIFY(QTest::qWaitForWindowExposed(&none));
        QVERIFY(Plain(Shot(none), QRect(188, 74, 184, 37), face));
    }

    // From the toolbar: modal, and Enter or Esc close it.
    void fromToolbar()
    {
        TEditor ed;
        for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
            QString caption;
            bool closed = false;
            QTimer::singleShot(0, [&] {
                if (QWidget *modal = QApplication::activeModalWidget()) {
                    caption = modal->windowTitle();
                    QTest::keyClick(modal, Qt::Key(key));
                    closed = !modal->isVisible();
                    if (!closed)
                        modal->close();
                }
            });
            ed.Click("btnAbout");
            QCOMPARE(caption, QStringLiteral("О программе QIR!Prog"));
            QVERIFY(closed);
        }
        QVERIFY(ed.Dialogs.Calls.isEmpty());
    }
};

QIR_APP_TEST_MAIN(TstAbout)
#include "tst_about.moc"
