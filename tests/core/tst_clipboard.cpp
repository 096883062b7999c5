// SPDX-License-Identifier: GPL-2.0-or-later
// Copies of steps and programs on the clipboard: both forms read back what
// was written, text is read as people type it, every malformed input is
// refused with its own message, and pastes keep the editor's limits.

#include "Ansi.h"
#include "Errors.h"
#include "Format.h"
#include "ProgsClipboard.h"
#include "ProgsText.h"
#include "ProgBlockBytes.h"
#include "Strings.h"
#include "TestSets.h"

#include <QtTest>

// Builds clips by hand or from a TProgList, sends them through the text and the byte form and
// back, and compares the result with the clip that went in. Reading gives a TClipRead, which holds
// either a clip or a message, so the tests check Clip before they look inside it. Expected
// messages are formatted from the same Str templates the program uses; the tests fix the template,
// the line or block number and the arguments, not the wording. The last test takes clips that can
// be read and asks whether they may be pasted, where tighter limits apply. TClip is declared to
// Qt's type system because the data tables carry it as a column.
Q_DECLARE_METATYPE(TClip)

namespace {

// Takes int so that a loop variable can be passed in braces, where uint8_t would be a narrowing
// error. Values are cut to their low eight bits.
std::vector<uint8_t> bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(uint8_t(v));
    return out;
}

TClip stepsClip(std::vector<uint8_t> steps)
{
    return {TClipKind::Steps, std::move(steps), {}};
}

TClip progsClip(std::vector<TClipProg> progs)
{
    return {TClipKind::Progs, {}, std::move(progs)};
}

// A set that holds every step byte and every name byte, Cyrillic names,
// names that need escapes, and the extremes of the file format.
TProgList &variedSet(TProgList &list)
{
    std::vector<TProgDef> progs;
    // Programs are numbered in the order they are added, and stepsRoundTrip picks 0, 1 and 7 by
    // index. New ones belong at the end.
    const auto add = [&](const QByteArray &hint, std::vector<uint8_t> steps) { progs.emplace_back(hint, steps); };
    std::vector<uint8_t> low, high;
    for (int b = 0; b < 128; ++b)
        low.push_back(uint8_t(b));
    for (int b = 128; b < 256; ++b)
        high.push_back(uint8_t(b));
    add(ToAnsi(QStringLiteral("Программа 1")), low);
    add(ToAnsi(QStringLiteral("Ёлка: вперёд\\назад")), high);
    // The name holds a real CR, LF and tab next to a backslash followed by the letters x41. Those
    // four characters must come back as they are, not as an "A".
    add(QByteArray("line\r\nbreak\tand \\x41 \\\\"), bytes({0x0D, 0x0A, 0x00}));
    add(QByteArray(" edges "), bytes({0x80}));
    // A0 is the no-break space in Windows-1251, which Qt's trimming counts as white space, so it
    // is at risk at the edges of a name just as a plain space is.
    add(QByteArray("\xA0nbsp\xA0", 6), bytes({0x11}));
    add(QByteArray(), bytes({0xFF}));
    add(QByteArray("no steps"), {});
    // The name reads like the listing's own header lines, and the 255 steps are the most a
    // one-byte count can hold. Each step is 0D, the same byte that ends a block, so a reader that
    // searched for the end mark would stop too early.
    add(QByteArray("Program 7: StepCount: 3"), std::vector<uint8_t>(255, 0x0D));
    // Every name byte, 28 to a name.
    for (int first = 0; first < 256; first += 28) {
        QByteArray hint;
        // 256 is 9 times 28 plus 4, so the last of the ten names holds only the bytes 252 to 255.
        for (int b = first; b < std::min(first + 28, 256); ++b)
            hint.append(char(b));
        add(hint, bytes({first}));
    }
    SetProgs(list, progs);
    return list;
}

QString textError(int line, const QString &detail)
{
    return Format(Str::ClipTextError, {qint64(line), detail});
}

QString dataError(const QString &detail)
{
    return Format(Str::ClipDataError, {detail});
}

// Clip bytes as the writer lays them out.
QByteArray header(char kind, int blocks)
{
    // Six bytes: the signature, the kind ('S' or 'P') and the number of blocks. The number is a
    // single byte, so 255 blocks are the most it can tell.
    return QByteArray("QIRC") + kind + char(blocks);
}

// A refused input gives no clip, only its message.
void verifyRejected(const TClipRead &read, const QString &message)
{
    // A failed check returns from this helper only, not from the test that called it, so the call
    // should stay the last statement there.
    QVERIFY(!read.Clip);
    QCOMPARE(read.Error, message);
}

} // namespace

class TstClipboard : public QObject {
    Q_OBJECT

private slots:
    void programsRoundTrip()
    {
        TProgList list;
        variedSet(list);
        // Each program alone, then all of them at once.
        QList<TClip> clips;
        // Copied singly, each program is the first of its clip, whatever its place in the list.
        for (int k = 0; k < list.Count(); ++k)
            clips << ProgsClip(list, k, 1);
        clips << ProgsClip(list, 0, list.Count());
        for (const TClip &clip : clips) {
            // The optional is checked before it is dereferenced, and on failure the message shows
            // the reader's error together with the text it was given.
            const TClipRead fromText = ClipFromText(ClipToText(clip));
            QVERIFY2(fromText.Clip, qPrintable(fromText.Error + u'\n' + ClipToText(clip)));
            QVERIFY(*fromText.Clip == clip);
            const TClipRead fromBytes = ClipFromBytes(ClipToBytes(clip));
            QVERIFY2(fromBytes.Clip, qPrintable(fromBytes.Error));
            QVERIFY(*fromBytes.Clip == clip);
        }
        // What is pasted back is the program that was copied.
        const TClip all = clips.last();
        QCOMPARE(int(all.Progs.size()), list.Count());
        for (int k = 0; k < list.Count(); ++k) {
            // The loop above compares clips with clips, so something lost while copying out of the
            // list would be missing on both sides and go unnoticed. Here the program made from the
            // clip is compared with the one in the list.
            const std::unique_ptr<TProg> prog = MakeProg(ClipFromText(ClipToText(all)).Clip->Progs[size_t(k)]);
            QCOMPARE(prog->Hint(), list.Progs(k)->Hint());
            QVERIFY(prog->StepBytes() == list.Progs(k)->StepBytes());
        }
    }

    void stepsRoundTrip()
    {
        TProgList list;
        variedSet(list);
        for (int k : {0, 1, 7}) {
            const TProg &prog = *list.Progs(k);
            // The whole program, its first step, its last step and five from the middle. The last
            // range needs at least eight steps, which programs 0, 1 and 7 have.
            const std::pair<int, int> ranges[] = {{0, prog.StepCount()}, {0, 1}, {prog.StepCount() - 1, 1}, {3, 5}};
            for (const auto &[first, count] : ranges) {
                const TClip clip = StepsClip(prog, first, count);
                QCOMPARE(int(clip.Steps.size()), count);
                QVERIFY(std::equal(clip.Steps.begin(), clip.Steps.end(), prog.StepBytes().begin() + first));
                QVERIFY(*ClipFromText(ClipToText(clip)).Clip == clip);
                QVERIFY(*ClipFromBytes(ClipToBytes(clip)).Clip == clip);
            }
        }
    }

    // The forms to the byte: what another editor, a mail or a diff sees.
    void writtenForms()
    {
        const TClip steps = stepsClip(bytes({0x80, 0x88, 0x0D}));
        // The high four bits say which channels are on, the low four give their direction: 80 is
        // "=>" and 88 is "<=" on the first channel. 0D has direction bits but no channel on, so
        // its symbols are all "==" and only the hex tells it from 00.
        QCOMPARE(ClipToText(steps), QStringLiteral("  80  => == == ==\n  88  <= == == ==\n  0D  == == == ==\n"));
        // Copied steps travel as one block with an empty name, which has to be passed because
        // block() would otherwise name it "p". With three steps the whole is 6 + 32 + 3 + 1 = 42
        // bytes.
        QCOMPARE(ClipToBytes(steps), header('S', 1) + block(QByteArray("\x80\x88\x0D"), ""));

        const TClip progs = progsClip({{ToAnsi(QStringLiteral("Первая")), bytes({0x11})},
                                       {QByteArray(" a\\b\r "), bytes({0xF0, 0xFF})}});
        // Programs are numbered from 0 within the clip, and a blank line stands between them but
        // not after the last. Spaces are escaped only at the edges of a name; a backslash is
        // doubled and a CR becomes \x0D.
        QCOMPARE(ClipToText(progs), QStringLiteral("Program 0: Первая\n"
                                                   "StepCount: 1\n"
                                                   "  11  == == == <=\n"
                                                   "\n"
                                                   "Program 1: \\x20a\\\\b\\x0D\\x20\n"
                                                   "StepCount: 2\n"
                                                   "  F0  => => => =>\n"
                                                   "  FF  <= <= <= <=\n"));
        // The byte form keeps the name raw, since its length is stored and nothing needs an
        // escape.
        QCOMPARE(ClipToBytes(progs), header('P', 2) + block("\x11", ToAnsi(QStringLiteral("Первая")))
                                         + block("\xF0\xFF", " a\\b\r "));
    }

    void copiesOfTheDocument()
    {
        TProgList list;
        list.Progs(0)->SetHint(QByteArray(30, 'n'));
        list.Progs(0)->SetSteps(2, 0x44);
        const TClip clip = ProgsClip(list, 0, 1);
        QCOMPARE(clip.Progs[0].Hint, QByteArray(28, 'n')); // as the file keeps it
        QVERIFY(clip.Progs[0].Steps == list.Progs(0)->StepBytes());
        QVERIFY(StepsClip(*list.Progs(0), 2, 1) == stepsClip(bytes({0x44})));

        // These rest on a new TProgList holding one program of eight steps: {8, 1} starts past the
        // end, and {7, 2} starts inside but would end at 9. An empty range is refused too.
        const std::pair<int, int> badSteps[] = {{-1, 1}, {0, 0}, {0, 9}, {8, 1}, {7, 2}};
        for (const auto &[first, count] : badSteps)
            QVERIFY_THROWS_EXCEPTION(ERangeError, StepsClip(*list.Progs(0), first, count));
        // The list has one program, so {0, 2} reaches past it and {1, 1} starts past it.
        const std::pair<int, int> badProgs[] = {{-1, 1}, {0, 0}, {0, 2}, {1, 1}};
        for (const auto &[first, count] : badProgs)
            QVERIFY_THROWS_EXCEPTION(ERangeError, ProgsClip(list, first, count));
        // What the forms cannot hold is refused, never written cut.
        for (const TClip &clip : {stepsClip({}), stepsClip(std::vector<uint8_t>(256)), progsClip({}),
                                  progsClip(std::vector<TClipProg>(256, {"p", {1}})),
                                  progsClip({{"p", std::vector<uint8_t>(256)}})}) {
            // Counts of steps and blocks are single bytes, in which 256 would be written as 0. The
            // text form has no such field but refuses the same clips, so whatever is copied exists
            // in both forms.
            QVERIFY_THROWS_EXCEPTION(ERangeError, ClipToBytes(clip));
            QVERIFY_THROWS_EXCEPTION(ERangeError, ClipToText(clip));
        }
    }

    // Every byte as hex alone, as symbols alone and as the listing's line.
    void everyStepNotation()
    {
        QString error;
        for (int b = 0; b < 256; ++b) {
            const QString line = StepLine(uint8_t(b));
            QCOMPARE(ParseStep(line, error), std::optional<uint8_t>(uint8_t(b)));
            // StepLine writes two spaces, two hex digits, two spaces and the symbols, so the
            // digits start at 2 and the symbols at 6.
            QCOMPARE(ParseStep(line.mid(2, 2), error), std::optional<uint8_t>(uint8_t(b)));
            // Symbols alone cannot tell the direction bits of "==" channels: they come out 0.
            const uint8_t canonical = uint8_t(b & ((b >> 4) | 0xF0));
            QCOMPARE(ParseStep(line.mid(6), error), std::optional<uint8_t>(canonical));
        }
    }

    void handTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TClip>("clip");
        QTest::newRow("hex") << "80" << stepsClip(bytes({0x80}));
        QTest::newRow("hex lower case, 0x") << "ff\n0x8f\n0X1\n7" << stepsClip(bytes({0xFF, 0x8F, 0x01, 0x07}));
        // Channels one and three are on, which gives the high digit A; the third points back,
        // which sets bit 1 and gives the low digit 2.
        QTest::newRow("symbols") << "=> == <= ==" << stepsClip(bytes({0xA2}));
        // Without spaces the symbols are still read two characters at a time: "=>", "==", "<=",
        // "==".
        QTest::newRow("symbols glued") << "=>==<===" << stepsClip(bytes({0xA2}));
        QTest::newRow("both") << "a2 => == <= ==" << stepsClip(bytes({0xA2}));
        // The direction bit belongs to a channel that is off, so the symbols cannot show it. Hex
        // and symbols agree, and the byte is kept as typed, 08 and not 00.
        QTest::newRow("stale direction bit") << "08 == == == ==" << stepsClip(bytes({0x08}));
        QTest::newRow("blank lines, spaces, CR LF")
            << "\r\n  80  => == == ==  \r\n\r\n\t00\t\r\n   \r\n" << stepsClip(bytes({0x80, 0x00}));
        QTest::newRow("CR alone") << "80\r00\r" << stepsClip(bytes({0x80, 0x00}));
        QTest::newRow("byte-order mark") << QStringLiteral("\uFEFF80") << stepsClip(bytes({0x80}));
        QTest::newRow("program, any case, no count")
            << "program 1: Моя\n80\n00" << progsClip({{ToAnsi(QStringLiteral("Моя")), bytes({0x80, 0x00})}});
        // The number 5 on the only program is accepted, as numbers are not checked. The step count
        // may have spaces around its colon, but once given it must match the two steps that
        // follow.
        QTest::newRow("spaces around number and colons, escapes")
            << "  Program 5 : a\\\\b\\x0d\n  stepcount :2\n80\n=> => => =>"
            << progsClip({{QByteArray("a\\b\r"), bytes({0x80, 0xF0})}});
        QTest::newRow("empty name") << "Program 0:\n80" << progsClip({{QByteArray(), bytes({0x80})}});
        QTest::newRow("trailing spaces trimmed, escaped ones kept")
            << "Program 0: abc   \n80\nProgram 1: \\x20a\\x20\n80"
            << progsClip({{"abc", bytes({0x80})}, {" a ", bytes({0x80})}});
        // Typed text is cut to the 28 bytes a name can have, without a message. The byte form
        // refuses a length of 29 instead, see "name too long".
        QTest::newRow("long name cut to 28 bytes")
            << "Program 0: " + QString(30, u'Я') + "\n1" << progsClip({{ToAnsi(QString(28, u'Я')), bytes({1})}});
        QTest::newRow("character outside the code page")
            << QStringLiteral("Program 0: ok ✓\n1") << progsClip({{"ok ?", bytes({1})}});
        // Reading allows a program without steps, because copying can produce one. It is refused
        // only on pasting, see limits_data.
        QTest::newRow("program without steps")
            << "Program 0: a\nStepCount: 0\n\nProgram 1: b\n1" << progsClip({{"a", {}}, {"b", bytes({1})}});
        QTest::newRow("numbers not in order") << "Program 7: a\n1\nProgram 3: b\n2"
                                               << progsClip({{"a", bytes({1})}, {"b", bytes({2})}});
        // The most that is accepted; one line more is the "256 steps" row of malformedText_data.
        QTest::newRow("255 steps") << QString("1\n").repeated(255) << stepsClip(std::vector<uint8_t>(255, 1));
    }

    void handTyped()
    {
        QFETCH(QString, text);
        QFETCH(TClip, clip);
        const TClipRead read = ClipFromText(text);
        QVERIFY2(read.Clip, qPrintable(read.Error));
        QVERIFY(read.Error.isEmpty());
        QVERIFY(*read.Clip == clip);
    }

    void malformedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const auto badStep = [](int line, const QString &text) {
            return textError(line, Format(Str::ClipTextBadStep, {text}));
        };
        // With nothing to read there is no line to name, so the message stands without the line
        // prefix.
        QTest::newRow("empty") << "" << Str::ClipEmpty;
        QTest::newRow("blank lines only") << " \r\n\t\n" << Str::ClipEmpty;
        QTest::newRow("not hex") << "8g" << badStep(1, "8g");
        QTest::newRow("three digits") << "\n800" << badStep(2, "800");
        QTest::newRow("0x alone") << "0x" << badStep(1, "0x");
        QTest::newRow("three symbols") << "80 => == ==" << badStep(1, "80 => == ==");
        QTest::newRow("five symbols") << "== == == == ==" << badStep(1, "== == == == ==");
        QTest::newRow("unknown symbol") << "=> == <= =<" << badStep(1, "=> == <= =<");
        QTest::newRow("hex after symbols") << "=> == == == 80" << badStep(1, "=> == == == 80");
        // The message quotes the first 40 characters, x and 39 y, and then an ellipsis.
        QTest::newRow("long line shortened")
            << "x" + QString(100, u'y') << badStep(1, "x" + QString(39, u'y') + QStringLiteral("…"));
        // The arguments are the hex as typed, the symbols that byte stands for and the symbols
        // found.
        QTest::newRow("byte and symbols disagree")
            << "80\n80 == == == ==" << textError(2, Format(Str::ClipTextStepMismatch, {"80", "=> == == ==", "== == == =="}));
        // Unlike the "stale direction bit" row, the channel is on here, so its direction shows in
        // the symbols and has to match.
        QTest::newRow("direction disagrees")
            << "88 => == == ==" << textError(1, Format(Str::ClipTextStepMismatch, {"88", "<= == == ==", "=> == == =="}));
        QTest::newRow("program after steps") << "80\n\nProgram 0: a\n80" << textError(3, Str::ClipTextProgAfterSteps);
        QTest::newRow("header without number")
            << "Program: a" << textError(1, Format(Str::ClipTextBadHeader, {"Program: a"}));
        QTest::newRow("header without colon")
            << "Program 1 a" << textError(1, Format(Str::ClipTextBadHeader, {"Program 1 a"}));
        QTest::newRow("header misspelt")
            << "Programme 1: a" << textError(1, Format(Str::ClipTextBadHeader, {"Programme 1: a"}));
        // The message quotes the name from the backslash on, so the user can find the escape.
        QTest::newRow("unknown escape")
            << "Program 0: a\\qb\n1" << textError(1, Format(Str::ClipTextBadEscape, {"\\qb"}));
        QTest::newRow("short hex escape")
            << "Program 0: a\\x4" << textError(1, Format(Str::ClipTextBadEscape, {"\\x4"}));
        QTest::newRow("backslash at the end")
            << "Program 0: a\n1\nProgram 1: b\\" << textError(3, Format(Str::ClipTextBadEscape, {"\\"}));
        QTest::newRow("count without program") << "StepCount: 1\n80" << textError(1, Str::ClipTextStepCountMisplaced);
        // The count is accepted only between a program's header and its first step, and only once.
        QTest::newRow("count after steps")
            << "Program 0: a\n80\nStepCount: 1" << textError(3, Str::ClipTextStepCountMisplaced);
        QTest::newRow("count twice")
            << "Program 0: a\nStepCount: 1\nStepCount: 1\n1" << textError(3, Str::ClipTextStepCountMisplaced);
        QTest::newRow("count not a number")
            << "Program 0: a\nStepCount: x" << textError(2, Format(Str::ClipTextBadStepCount, {"StepCount: x"}));
        // Ten digits are refused as unreadable rather than compared with the number of steps.
        QTest::newRow("count too long")
            << "Program 0: a\nStepCount: 1234567890"
            << textError(2, Format(Str::ClipTextBadStepCount, {"StepCount: 1234567890"}));
        // The error points at the StepCount line, though it is known only when the program ends.
        // The arguments are the number stated, then the number found.
        QTest::newRow("count larger")
            << "Program 0: a\nStepCount: 2\n80" << textError(2, Format(Str::ClipTextStepCountMismatch, {2, 1}));
        QTest::newRow("count smaller, found at the next program")
            << "Program 0: a\nStepCount: 1\n80\n80\n\nProgram 1: b\n1"
            << textError(2, Format(Str::ClipTextStepCountMismatch, {1, 2}));
        QTest::newRow("256 steps")
            << QString("1\n").repeated(256) << textError(256, Format(Str::ClipTextTooManySteps, {255}));
        QTest::newRow("256 steps in a program")
            << "Program 0: a\n" + QString("1\n").repeated(256) << textError(257, Format(Str::ClipTextTooManySteps, {255}));
        QTest::newRow("256 programs")
            << QString("Program 0: a\n1\n").repeated(256) << textError(511, Format(Str::ClipTextTooManyProgs, {255}));
    }

    void malformedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        verifyRejected(ClipFromText(text), message);
    }

    void malformedBytes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");
        const QString noSignature = dataError(Format(Str::ClipDataNoSignature, {"QIRC"}));
        // One step and no name: 32 bytes of record, the step and the end mark, 34 bytes in all.
        const QByteArray good = block("\x80", "");
        QTest::newRow("empty") << QByteArray() << noSignature;
        // Five of the header's six bytes. The signature is there, but a header cut short gets the
        // same message as a missing one.
        QTest::newRow("header cut") << QByteArray("QIRCS") << noSignature;
        QTest::newRow("other signature") << QByteArray("!QIRS\x01") + good << noSignature;
        // 88 is the character code of 'X'; the message gives the number, as the byte might not be
        // printable.
        QTest::newRow("unknown kind") << header('X', 1) + good << dataError(Format(Str::ClipDataBadKind, {88}));
        QTest::newRow("no blocks") << header('P', 0) << dataError(Str::ClipDataNoBlocks);
        QTest::newRow("steps in two blocks")
            << header('S', 2) + good + good << dataError(Format(Str::ClipDataStepsBlocks, {2}));
        // Blocks are counted from 1 in the messages. The first is whole, so the second is
        // reported.
        QTest::newRow("block missing")
            << header('P', 2) + good << dataError(Format(Str::ClipDataShortBlock, {2}));
        QTest::newRow("record cut") << header('P', 1) + good.left(20) << dataError(Format(Str::ClipDataShortBlock, {1}));
        // The record takes 32 of the 34 bytes, which leaves two of the three steps it promises.
        QTest::newRow("steps cut")
            << header('P', 1) + block("\x01\x02\x03").left(34) << dataError(Format(Str::ClipDataShortBlock, {1}));
        QTest::newRow("end mark missing")
            << header('P', 1) + good.chopped(1) << dataError(Format(Str::ClipDataShortBlock, {1}));
        // Only the length byte says 29; the name itself is one letter. The arguments are the
        // block, the length and the limit.
        QTest::newRow("name too long")
            << header('P', 1) + block("\x80", "n", 29) << dataError(Format(Str::ClipDataHintLength, {1, 29, 28}));
        QTest::newRow("wrong end mark")
            << header('P', 2) + good + block("\x80", "", -1, 0x0A) << dataError(Format(Str::ClipDataBlockEnd, {2}));
        QTest::newRow("bytes after the last block")
            << header('P', 1) + good + "ab" << dataError(Format(Str::ClipDataTrailing, {2}));
        // A name has no meaning for loose steps, so it is refused rather than dropped.
        QTest::newRow("steps with a name") << header('S', 1) + block("\x80", "n") << dataError(Str::ClipDataStepsHint);
        QTest::newRow("steps without steps") << header('S', 1) + block("", "") << dataError(Str::ClipDataNoSteps);
    }

    void malformedBytes()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, message);
        verifyRejected(ClipFromBytes(data), message);
    }

    // As in a file, what the record holds beyond the name is not read.
    void bytesIgnoredLikeTheFile()
    {
        // Byte 0 holds the step count, byte 3 the name's length, and the name starts at byte 4.
        // Bytes 1 and 2 lie between the two, and byte 10 lies after the two letters "ab".
        QByteArray b = block("\x01\x02", "ab");
        b[1] = 'x';
        b[2] = 'y';
        b[10] = 'z';
        const TClipRead read = ClipFromBytes(header('P', 1) + b);
        QVERIFY2(read.Clip, qPrintable(read.Error));
        QVERIFY(*read.Clip == progsClip({{"ab", bytes({1, 2})}}));
    }

    void limits_data()
    {
        QTest::addColumn<TClip>("clip");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("progs");
        QTest::addColumn<QString>("duplicate");
        const TClip one = stepsClip(bytes({1}));
        const TClip ten = stepsClip(std::vector<uint8_t>(10, 1));
        // The arguments are the editor's limit and the number there would be after pasting, not
        // the number being pasted.
        const auto stepsMax = [](int after) { return Format(Str::ClipStepsMaxExceeded, {99, after}); };
        const auto progsMax = [](int after, const QString &tail) {
            return Format(Str::ClipProgsMaxExceeded, {99, after, tail});
        };
        const QString &notPasted = Str::ClipProgsNotPasted;
        const QString &notDuplicated = Str::ClipProgsNotDuplicated;
        // An empty string means the paste is allowed. The count is what is already there: steps of
        // the program for a clip of steps, programs of the list for a clip of programs. A clip of
        // the wrong kind is refused whatever the count.
        QTest::newRow("one step into 98") << one << 98 << "" << Str::ClipNotProgs << Str::ClipNotProgs;
        QTest::newRow("one step into 99") << one << 99 << stepsMax(100) << Str::ClipNotProgs << Str::ClipNotProgs;
        QTest::newRow("ten steps into 89") << ten << 89 << "" << Str::ClipNotProgs << Str::ClipNotProgs;
        QTest::newRow("ten steps into 95") << ten << 95 << stepsMax(105) << Str::ClipNotProgs << Str::ClipNotProgs;
        // A file may hold more than the editor's 99 steps. Such a program can be read, but it
        // cannot grow any further.
        QTest::newRow("one step into 120 (from a file)") << one << 120 << stepsMax(121) << Str::ClipNotProgs << Str::ClipNotProgs;

        // 99 steps, the longest program that may be pasted, so the rows using it test the number
        // of programs alone.
        const TClip prog = progsClip({{"p", std::vector<uint8_t>(99, 1)}});
        const TClip two = progsClip({{"p", bytes({1})}, {"q", bytes({2})}});
        QTest::newRow("program into 98") << prog << 98 << Str::ClipNotSteps << "" << "";
        QTest::newRow("program into 99") << prog << 99 << Str::ClipNotSteps << progsMax(100, notPasted) << progsMax(100, notDuplicated);
        QTest::newRow("two programs into 97") << two << 97 << Str::ClipNotSteps << "" << "";
        QTest::newRow("two programs into 98") << two << 98 << Str::ClipNotSteps << progsMax(100, notPasted) << progsMax(100, notDuplicated);
        // The first program is fine, so the check must go through all of them and name the one at
        // fault. Its name is shown escaped, which keeps the CR out of the message.
        const TClip longProg = progsClip({{"ok", bytes({1})}, {"long\r", std::vector<uint8_t>(100, 1)}});
        QTest::newRow("program of 100 steps")
            << longProg << 1 << Str::ClipNotSteps << Format(Str::ClipProgStepsMax, {"long\\x0D", 100, 99, notPasted})
            << Format(Str::ClipProgStepsMax, {"long\\x0D", 100, 99, notDuplicated});
        const TClip emptyProg = progsClip({{"", {}}});
        QTest::newRow("program without steps") << emptyProg << 1 << Str::ClipNotSteps
                                               << Format(Str::ClipProgNoSteps, {"", notPasted})
                                               << Format(Str::ClipProgNoSteps, {"", notDuplicated});
    }

    void limits()
    {
        QFETCH(TClip, clip);
        QFETCH(int, count);
        QFETCH(QString, steps);
        QFETCH(QString, progs);
        QFETCH(QString, duplicate);
        QCOMPARE(PasteStepsRefusal(clip, count), steps);
        QCOMPARE(PasteProgsRefusal(clip, count), progs);
        // Duplicating follows the same limits as pasting; only the closing words of the message
        // differ.
        QCOMPARE(PasteProgsRefusal(clip, count, TClipAction::Duplicate), duplicate);
    }
};

QTEST_GUILESS_MAIN(TstClipboard)
#include "tst_clipboard.moc"
