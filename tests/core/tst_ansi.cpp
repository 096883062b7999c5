// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows-1251 table against ICU's converter, byte by byte and
// character by character, and the composing of text that enters the document.

#include "Ansi.h"

#include <QtTest>

#include <unicode/ucnv.h>

#include <memory>

namespace {

// ICU's windows-1251 converter, with "?" for what the code page lacks and
// no best-fit fallbacks.
struct TIcu {
    // Null until ICU has opened the converter, and closed through ucnv_close along with the
    // struct. Decode and Encode hand it to ICU as it is, so a test has to verify Conv first.
    std::unique_ptr<UConverter, void (*)(UConverter *)> Conv{nullptr, ucnv_close};
    TIcu()
    {
        UErrorCode e = U_ZERO_ERROR;
        Conv.reset(ucnv_open("windows-1251", &e));
        if (U_FAILURE(e))
            Conv.reset();
        else
            ucnv_setSubstChars(Conv.get(), "?", 1, &e);
    }
    QString Decode(const QByteArray &Bytes) const
    {
        UErrorCode e = U_ZERO_ERROR;
        // Sixteen units are plenty for the single characters passed here. A longer result makes
        // ICU report a buffer overflow, which comes out as "<error>" and fails the comparison
        // instead of being cut.
        UChar out[16];
        const int32_t n = ucnv_toUChars(Conv.get(), out, 16, Bytes.constData(), int32_t(Bytes.size()), &e);
        return U_FAILURE(e) ? QStringLiteral("<error>") : QString(reinterpret_cast<const QChar *>(out), n);
    }
    QByteArray Encode(const QString &Text) const
    {
        UErrorCode e = U_ZERO_ERROR;
        char out[16];
        // The length counts UTF-16 units, so U+1F600 goes in as a surrogate pair of length 2, and
        // ICU writes one substitute for it.
        const int32_t n = ucnv_fromUChars(Conv.get(), out, 16, reinterpret_cast<const UChar *>(Text.utf16()),
                                          int32_t(Text.size()), &e);
        return U_FAILURE(e) ? QByteArray("<error>") : QByteArray(out, n);
    }
};

} // namespace

class TstAnsi : public QObject {
    Q_OBJECT

private slots:
    void everyByteAsIcu()
    {
        TIcu icu;
        QVERIFY(icu.Conv);
        // With fallbacks on, ICU could give a similar-looking letter where the table is expected
        // to give "?".
        QVERIFY(!ucnv_usesFallback(icu.Conv.get()));
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b) {
            const QByteArray one(1, char(b));
            all[b] = char(b);
            const QString text = FromAnsi(one);
            QCOMPARE(text.size(), 1);
            QCOMPARE(text, icu.Decode(one));
            // Every byte comes back unchanged.
            QCOMPARE(ToAnsi(text), one);
        }
        // The zero byte comes first here: a conversion that took it for the end of the string
        // would return nothing.
        QCOMPARE(ToAnsi(FromAnsi(all)), all);
    }

    // Every character of the 16-bit range encodes as ICU encodes its
    // composed form, invisible format characters left out; unpaired
    // surrogates are "?".
    void everyCharacterAsIcu()
    {
        TIcu icu;
        QVERIFY(icu.Conv);
        for (int c = 0; c < 0x10000; ++c) {
            const QString text{QChar(char16_t(c))};
            const QByteArray got = ToAnsi(text);
            if (QChar::isSurrogate(char32_t(c))) {
                QCOMPARE(got, QByteArray("?"));
                continue;
            }
            // ICU's converter does not compose, ToAnsi does. U+037E, for one, becomes a plain
            // semicolon, so the wanted byte is 3B and not "?".
            const QByteArray want = icu.Encode(text.normalized(QString::NormalizationForm_C));
            if (got != want)
                QFAIL(qPrintable(QStringLiteral("U+%1: %2, ICU %3")
                                     .arg(c, 4, 16, QLatin1Char('0'))
                                     .arg(QString::fromLatin1(got.toHex()), QString::fromLatin1(want.toHex()))));
        }
    }

    // Beyond 16 bits: one "?", or nothing for the invisible ones, as in ICU.
    void beyond16BitsAsIcu()
    {
        TIcu icu;
        QVERIFY(icu.Conv);
        // The ends of the invisible ranges and their neighbours outside: 1BCA0 to 1BCA3, 1D173 to
        // 1D17A and E0000 to E0FFF. A range wrong by one shows up here.
        for (char32_t c : {0x10000u, 0x1BC9Fu, 0x1BCA0u, 0x1BCA3u, 0x1BCA4u, 0x1D172u, 0x1D173u, 0x1D17Au, 0x1D17Bu,
                           0x1F600u, 0xDFFFFu, 0xE0000u, 0xE0001u, 0xE0FFFu, 0xE1000u, 0x10FFFFu}) {
            const QString text = QString::fromUcs4(&c, 1);
            QCOMPARE(ToAnsi(text), icu.Encode(text));
        }
    }

    void composing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("и + breve") << QStringLiteral("\u0438\u0306") << QByteArray("\xE9");
        QTest::newRow("Е + diaeresis") << QStringLiteral("\u0415\u0308\u0435\u0308") << QByteArray("\xA8\xB8");
        QTest::newRow("Greek question mark") << QStringLiteral("\u037E") << QByteArray(";");
        // The pair composes to U+00E1, which the code page lacks, so one "?" stands for both and
        // the a does not survive.
        QTest::newRow("mark without a letter") << QStringLiteral("a\u0301") << QByteArray("?");
        QTest::newRow("beyond 16 bits, one ?") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
        QTest::newRow("joiners left out") << QStringLiteral("\uFEFFa\u200Db\uFE0F") << QByteArray("ab");
        // The x is no low surrogate and must not be swallowed as the second half of a pair.
        QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + u'x' << QByteArray("?x");
        QTest::newRow("control bytes pass") << QStringLiteral("\x1A\t\r\n\x7F") << QByteArray("\x1A\t\r\n\x7F");
    }
    void composing()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ToAnsi(text), bytes);
    }

    // A field limit counts the characters of the composed text.
    void limit()
    {
        // 240 letters become 480 UTF-16 units, which compose back to 240 characters and are cut to
        // 232 bytes. A limit applied before composing would leave only 116.
        const QString decomposed = QString(240, QChar(0x0438)).replace(QChar(0x0438), QStringLiteral("\u0438\u0306"));
        QCOMPARE(ToAnsi(decomposed, 232), QByteArray(232, '\xE9'));
        QCOMPARE(ToAnsi(QStringLiteral("abc"), 232), QByteArray("abc"));
        QCOMPARE(ToAnsi(QString(30, u'x'), 28), QByteArray(28, 'x'));
        QCOMPARE(ToAnsi(QStringLiteral("ab"), 0), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TstAnsi)
#include "tst_ansi.moc"
