// The file properties dialog driven by real keys and clicks: what it shows,
// what OK stores, and headers whose date the picker cannot show.

#include "AppTest.h"
#include "ProgDocument.h"

#include "Ansi.h"
#include "Progs.h"
#include "Strings.h"
#include "UfrmFileOptions.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cstring>

namespace {

using TScript = std::function<void(TfrmFileOptions *)>;

// Looks up the line edit that takes the typed version; the range and wrapping belong to a separate
// lookup, the spin box "udVersion".
QLineEdit *EdVersion(QWidget *Dialog) { return In<QLineEdit>(Dialog, "edVersion"); }
QDateEdit *DtpDate(QWidget *Dialog) { return In<QDateEdit>(Dialog, "dtpDate"); }
QPlainTextEdit *MemComment(QWidget *Dialog) { return In<QPlainTextEdit>(Dialog, "memComment"); }
void ClickOk(QWidget *Dialog) { QTest::mouseClick(In<QPushButton>(Dialog, "btnOk"), Qt::LeftButton); }

// Clicks "Параметры файла" and runs Script in the dialog.
bool FileOptions(TEditor &Ed, const TScript &Script)
{
    // Set up before the click, because the script has to run while the modal dialog is open. The
    // result is read after the click returns, so a dialog that did not appear makes the caller's
    // QVERIFY fail.
    const auto ran = WhenModal<TfrmFileOptions>(Script);
    Ed.Click("btnFileOptions");
    return *ran;
}

// A raw copy of the header's 256 bytes. QByteArray copies them, so a snapshot taken before an edit
// keeps the old contents, and comparing two snapshots also catches changes in fields that no test
// names.
QByteArray Bytes(const TProgSetHeader &Header) { return QByteArray(reinterpret_cast<const char *>(&Header), 256); }

// A .qir file whose header holds the given date bytes, version 7 and a comment.
QString WriteHeader(const QString &FileName, int Day, int Month, int Year, const QByteArray &Comment)
{
    TProgList list;
    // A valid date makes a complete header first; the date bytes are then overwritten directly, so
    // day 31 of month 2 can reach the file without passing through a QDate.
    list.NewDocument(QDate(2024, 5, 17));
    // A reference, not a copy: the assignments below must land in the list that SaveToFile writes.
    TProgSetHeader &h = list.ProgSetHeader();
    h.Day = uint8_t(Day);
    h.Month = uint8_t(Month);
    h.SetYear(uint16_t(Year));
    h.Version = 7;
    h.SetComment(Comment);
    list.SaveToFile(FileName);
    return FileName;
}

} // namespace

// Apart from the row tables, the slots build their own TEditor and drive the dialog through a
// script passed to FileOptions. A failed QCOMPARE inside a script leaves the lambda, not the slot,
// though the test is still marked as failed. Scripts end by closing the dialog, since the click
// that opened it does not return before that.
class TstFrmFileOptions : public QObject {
    Q_OBJECT

private slots:
    void dialogLayout()
    {
        TEditor ed;
        QVERIFY(FileOptions(ed, [&](TfrmFileOptions *dlg) {
            CheckFixedLayout(dlg, ed.Form.get(), QStringLiteral("Свойства"), QSize(388, 92),
                             {{"lblVersion", {8, 8, 0, 0}},
                              {"udVersion", {8, 24, 97, 21}},
                              {"lblDate", {8, 48, 0, 0}},
                              {"dtpDate", {8, 64, 97, 21}},
                              {"lblComment", {112, 8, 0, 0}},
                              {"memComment", {112, 24, 185, 61}},
                              {"btnOk", {304, 24, 75, 25}},
                              {"btnCancel", {304, 56, 75, 25}}});
            QCOMPARE(In<QLabel>(dlg, "lblVersion")->text(), QStringLiteral("Версия:"));
            QCOMPARE(In<QLabel>(dlg, "lblDate")->text(), QStringLiteral("Дата:"));
            QCOMPARE(In<QLabel>(dlg, "lblComment")->text(), QStringLiteral("Комментарий:"));
            // Escapes, because these two letters are Cyrillic and look the same as Latin "OK",
            // which would not compare equal.
            QCOMPARE(In<QPushButton>(dlg, "btnOk")->text(), QStringLiteral("\u041E\u041A"));
            QCOMPARE(In<QPushButton>(dlg, "btnCancel")->text(), QStringLiteral("Отмена"));
            QVERIFY(In<QPushButton>(dlg, "btnOk")->isDefault());
            auto *ud = In<QSpinBox>(dlg, "udVersion");
            // The limits of the single byte that holds the version in the header.
            QCOMPARE(ud->minimum(), 0);
            QCOMPARE(ud->maximum(), 255);
            QVERIFY(!ud->wrapping());
            QVERIFY(EdVersion(dlg));
            QVERIFY(DtpDate(dlg)->calendarPopup());
            // With two-digit years, 1920 and 2020 would look the same in the box.
            QVERIFY(DtpDate(dlg)->displayFormat().contains(QStringLiteral("yyyy")));
            QCOMPARE(MemComment(dlg)->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QCOMPARE(MemComment(dlg)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(MemComment(dlg)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

            // Tab walks through the date's fields before it leaves the date.
            QCOMPARE(TabOrder(dlg, EdVersion(dlg), 5),
                     (QStringList{"udVersion", "dtpDate", "memComment", "btnOk", "btnCancel"}));
            QVERIFY(SaveShot(dlg, "fileoptions.png"));
            // Closes the dialog so that the click in FileOptions can return.
            QTest::keyClick(dlg, Qt::Key_Escape);
        }));
    }

    void newDocumentValues()
    {
        TEditor ed;
        // Taken before the dialog opens, so a header altered merely by showing the properties
        // would fail the comparison too.
        const QByteArray before = Bytes(ed.Form->ProgList()->ProgSetHeader());
        QVERIFY(FileOptions(ed, [](TfrmFileOptions *dlg) {
            QCOMPARE(EdVersion(dlg)->text(), QStringLiteral("0"));
            QCOMPARE(DtpDate(dlg)->date(), QDate::currentDate());
            QCOMPARE(MemComment(dlg)->toPlainText(), Str::NewDocComment);
            QTest::mouseClick(In<QPushButton>(dlg, "btnCancel"), Qt::LeftButton);
        }));
        QCOMPARE(Bytes(ed.Form->ProgList()->ProgSetHeader()), before);
        QVERIFY(!ed.Form->Modified());
    }

    // The ways of cancelling come from a shared row table; the column "how" is handed to
    // CancelDialog.
    void cancelChangesNothing_data() { AddCancelRows(); }
    void cancelChangesNothing()
    {
        QFETCH(QString, how);
        TEditor ed;
        const QByteArray before = Bytes(ed.Form->ProgList()->ProgSetHeader());
        QVERIFY(FileOptions(ed, [&](TfrmFileOptions *dlg) {
            // Version and comment are both changed first, so that cancelling has something to
            // discard; otherwise equal bytes would prove nothing.
            QTest::keyClick(EdVersion(dlg), Qt::Key_Up);
            Retype(MemComment(dlg), QStringLiteral("другой"));
            CancelDialog(dlg, how, EdVersion(dlg));
            // Checked inside the script, which shows that the cancelling step itself hid the
            // dialog.
            QVERIFY(dlg->isHidden());
        }));
        QCOMPARE(Bytes(ed.Form->ProgList()->ProgSetHeader()), before);
        QVERIFY(!ed.Form->Modified());
        QCOMPARE(ed.Panel(0), QString());
    }

    void okWithoutChangeMarksModified()
    {
        QTemporaryDir dir;
        TEditor ed;
        // The comment mixes a lone CR with a CR LF pair, to show what a round trip through the
        // text box does to line breaks.
        ed.Form->FileDoLoad(WriteHeader(dir.filePath("a.qir"), 5, 11, 2019, "A\rB\r\nC"));
        const QByteArray before = Bytes(ed.Form->ProgList()->ProgSetHeader());
        QString shown;
        QVERIFY(FileOptions(ed, [&](TfrmFileOptions *dlg) {
            shown = MemComment(dlg)->toPlainText();
            // Enter in the version box is the default button.
            QTest::keyClick(EdVersion(dlg), Qt::Key_Return);
        }));
        // Pressing OK counts as an edit even though the user touched no field.
        QVERIFY(ed.Form->Modified());
        QCOMPARE(ed.Panel(0), QStringLiteral("Изменен"));
        QCOMPARE(shown, QStringLiteral("A\nB\nC"));
        // Everything as before but the lone CR, now a CR LF pair.
        TProgSetHeader expected;
        // Starting from the loaded bytes makes the comparison cover the date, the version and the
        // rest of the header, not just the comment.
        std::memcpy(&expected, before.constData(), 256);
        // Both breaks are shown as a plain line feed and written back as CR LF, so the six bytes
        // of the loaded comment become seven.
        expected.SetComment("A\r\nB\r\nC");
        QCOMPARE(Bytes(ed.Form->ProgList()->ProgSetHeader()), Bytes(expected));
    }

    // OK is one edit of the history: undone, header and mark are as they were.
    void okIsUndoable()
    {
        QTemporaryDir dir;
        TEditor ed;
        ed.Form->FileDoLoad(WriteHeader(dir.filePath("a.qir"), 5, 11, 2019, "old"));
        const QByteArray before = Bytes(ed.Form->ProgList()->ProgSetHeader());
        QVERIFY(FileOptions(ed, [&](TfrmFileOptions *dlg) {
            // Selecting the old 7 first lets the typed digits replace it; otherwise they would be
            // added to it.
            EdVersion(dlg)->selectAll();
            QTest::keyClicks(EdVersion(dlg), "42");
            ClickOk(dlg);
        }));
        QCOMPARE(int(ed.Form->ProgList()->ProgSetHeader().Version), 42);
        auto *undo = ed.Child<QAction>("actUndo");
        QCOMPARE(undo->text(), QStringLiteral("Отменить изменение свойств файла"));
        undo->trigger();
        QCOMPARE(Bytes(ed.Form->ProgList()->ProgSetHeader()), before);
        // The document was unmodified when loaded, so undoing its one edit must clear the mark as
        // well as restore the bytes.
        QVERIFY(!ed.Form->Modified());
        QCOMPARE(ed.Panel(0), QString());
        ed.Child<QAction>("actRedo")->trigger();
        QCOMPARE(int(ed.Form->ProgList()->ProgSetHeader().Version), 42);
        QVERIFY(ed.Form->Modified());
    }

    // The comment keeps at most 232 characters, each line break counting as
    // two; what is cut is not shown the next time.
    void commentLimit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("stored");
        const QString letters = QString(150, QChar(0x0416)) + QString(150, u'z');
        // 150 Cyrillic letters leave room for 82 of the 150 "z": 150 + 82 = 232. The letters take
        // one byte apiece in the code page.
        QTest::newRow("300 characters") << letters << ToAnsi(letters.left(232));
        QTest::newRow("line breaks count two")
            << QString(115, u'a') + u'\n' + QString(200, u'b')
            << QByteArray(115, 'a') + "\r\n" + QByteArray(115, 'b');
        QTest::newRow("composed letters count one")
            << QString(240, QChar(0x0438)).replace(QChar(0x0438), QStringLiteral("\u0438\u0306"))
            << QByteArray(232, '\xE9');
        // The emoji is a surrogate pair in UTF-16 but still becomes a single question mark, as the
        // Chinese character does.
        QTest::newRow("outside the code page") << QStringLiteral("a\u4E2D\U0001F600b") << QByteArray("a??b");
    }
    void commentLimit()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, stored);
        TEditor ed;
        QVERIFY(FileOptions(ed, [&](TfrmFileOptions *dlg) {
            Retype(MemComment(dlg), typed);
            ClickOk(dlg);
        }));
        QCOMPARE(ed.Form->ProgList()->ProgSetHeader().Comment(), stored);
        QString shown;
        // The dialog is opened again to read the comment back from the header; Escape then leaves
        // what was stored as it is.
        QVERIFY(FileOptions(ed, [&](TfrmFileOptions *dlg) {
            shown = MemComment(dlg)->toPlainText();
            QTest::keyClick(dlg, Qt::Key_Escape);
        }));
        // Expected text is built from the stored bytes, so cut characters must be gone and
        // replaced ones appear as question marks.
        QCOMPARE(shown, FromAnsi(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }

    // Typed text becomes the version only when it is a number from 0 to 255;
    // the arrows and the Up and Down keys never wrap.
    void version_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("input"); // typed text, then "|up" or "|down" for a key; or a key alone
        QTest::addColumn<int>("stored");
        QTest::newRow("255 typed") << 7 << "255" << 255;
        QTest::newRow("0 typed") << 7 << "0" << 0;
        // An out-of-range number is dropped, not clamped: the result is the old 7, not 255.
        QTest::newRow("300 typed") << 7 << "300" << 7;
        QTest::newRow("empty") << 7 << "" << 7;
        QTest::newRow("letters") << 7 << "abc" << 7;
        QTest::newRow("negative") << 7 << "-1" << 7;
        QTest::newRow("up") << 7 << "up" << 8;
        QTest::newRow("up at 255") << 255 << "up" << 255;
        QTest::newRow("down at 0") << 0 << "down" << 0;
        // After text that is no version, the keys step from the last valid one.
        QTest::newRow("letters, then up") << 7 << "abc|up" << 8;
        // 7 - 1 = 6: the step ignores the rejected 300 and does not start from 255 either.
        QTest::newRow("300, then down") << 7 << "300|down" << 6;
        QTest::newRow("empty, then up") << 7 << "|up" << 8;
    }
    void version()
    {
        QFETCH(int, start);
        QFETCH(QString, input);
        QFETCH(int, stored);
        TEditor ed;
        TDocProperties props = TDocProperties::Of(ed.Form->ProgList()->ProgSetHeader());
        props.Version = uint8_t(start);
        // The starting version is set through the document, so the dialog opens with it already in
        // place.
        ed.Form->Document().SetProperties(props);
        QVERIFY(FileOptions(ed, [&](TfrmFileOptions *dlg) {
            QLineEdit *edVersion = EdVersion(dlg);
            edVersion->setFocus();
            const QString typed = input.contains(u'|') ? input.section(u'|', 0, 0) : QString();
            // "abc|up" splits into typed "abc" and key "up", and "|up" into an empty text and
            // "up". Without a bar the whole input lands in key, and the tests below decide whether
            // it is a key name or text to type.
            const QString key = input.contains(u'|') ? input.section(u'|', 1) : input;
            // Skipped just for a bare "up" or "down", which must act on the untouched starting
            // value. An empty input does come here: clearing the box is its whole test.
            if ((key != "up" && key != "down") || input.contains(u'|')) {
                QTest::keyClick(edVersion, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(edVersion, Qt::Key_Delete);
                QTest::keyClicks(edVersion, key == "up" || key == "down" ? typed : input);
                // The box has to accept invalid text as typed. If it swallowed the minus of "-1",
                // the row would test 1 instead.
                QCOMPARE(edVersion->text(), key == "up" || key == "down" ? typed : input);
            }
            if (key == "up" || key == "down")
                QTest::keyClick(edVersion, key == "up" ? Qt::Key_Up : Qt::Key_Down);
            ClickOk(dlg);
        }));
        QCOMPARE(int(ed.Form->ProgList()->ProgSetHeader().Version), stored);
    }

    // 29 February 2020 picked in the date box is stored and printed by the next generation.
    void leapDay()
    {
        TEditor ed;
        QVERIFY(FileOptions(ed, [](TfrmFileOptions *dlg) {
            QDateEdit *dtp = DtpDate(dlg);
            dtp->setFocus();
            // Year, then month, then day: 29 February exists only in a leap year, so the day can
            // be typed only once the other two are set.
            dtp->setSelectedSection(QDateTimeEdit::YearSection);
            QTest::keyClicks(dtp, "2020");
            dtp->setCurrentSection(QDateTimeEdit::MonthSection);
            // Stops at February, and after twelve presses at the latest, so a month that does not
            // move ends in a failed comparison below and not in an endless loop.
            for (int i = 0; i < 12 && dtp->date().month() != 2; ++i)
                QTest::keyClick(dtp, Qt::Key_Down);
            dtp->setSelectedSection(QDateTimeEdit::DaySection);
            QTest::keyClicks(dtp, "29");
            QCOMPARE(dtp->date(), QDate(2020, 2, 29));
            ClickOk(dlg);
        }));
        const TProgSetHeader &h = ed.Form->ProgList()->ProgSetHeader();
        QCOMPARE(int(h.Day), 29);
        QCOMPARE(int(h.Month), 2);
        QCOMPARE(int(h.Year()), 2020);

        // Generation opens a modal dialog of its own, so its script is also set up before the
        // click. Its button is named "btnOK", unlike "btnOk" in the properties dialog.
        const auto generated = WhenModal<QDialog>(
            [](QDialog *dlg) { QTest::mouseClick(dlg->findChild<QPushButton *>("btnOK"), Qt::LeftButton); });
        ed.Click("btnGenerate");
        QVERIFY(*generated);
        // Version 0 is the new document's own, left untouched when the date was picked.
        QVERIFY(ed.Child<QPlainTextEdit>("memSrc")->toPlainText().contains(QStringLiteral("// Версия: 0; 29.02.2020\n")));
    }

    // A header date that is no calendar date, or one the picker cannot show:
    // the error is reported first, the dialog shows the header's own version
    // and comment with today's date, and OK keeps the date bytes unless the
    // user picks another date.
    void impossibleDate_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("changeDate");
        const QString encode = QStringLiteral("Invalid argument to date encode");
        const QString calendar = QStringLiteral("Failed to set calendar date or time");
        QTest::newRow("31.02.2020") << 31 << 2 << 2020 << encode << false;
        QTest::newRow("month 0") << 1 << 0 << 2020 << encode << false;
        QTest::newRow("month 13") << 1 << 13 << 2020 << encode << false;
        QTest::newRow("day 0") << 0 << 5 << 2020 << encode << false;
        QTest::newRow("year 0") << 1 << 1 << 0 << encode << false;
        QTest::newRow("year 10000") << 1 << 1 << 10000 << encode << false;
        // 1 January 50 is a real calendar date, so it passes the first check and fails at the
        // picker, with the other message.
        QTest::newRow("year 50, before the picker") << 1 << 1 << 50 << calendar << false;
        QTest::newRow("31.02.2020, date picked") << 31 << 2 << 2020 << encode << true;
    }
    void impossibleDate()
    {
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(QString, error);
        QFETCH(bool, changeDate);
        QTemporaryDir dir;
        TEditor ed;
        const QByteArray comment = ToAnsi(QStringLiteral("Мой набор"));
        ed.Form->FileDoLoad(WriteHeader(dir.filePath("odd.qir"), day, month, year, comment));
        // Loading accepts the odd date silently; the error belongs to opening the properties.
        QVERIFY(ed.Dialogs.Calls.isEmpty());
        const QByteArray before = Bytes(ed.Form->ProgList()->ProgSetHeader());

        QStringList reportedFirst;
        QVERIFY(FileOptions(ed, [&](TfrmFileOptions *dlg) {
            // Recorded while the dialog is open, which proves the error came before it and not on
            // OK.
            reportedFirst = ed.Dialogs.Kinds();
            QCOMPARE(EdVersion(dlg)->text(), QStringLiteral("7"));
            QCOMPARE(MemComment(dlg)->toPlainText(), QStringLiteral("Мой набор"));
            QCOMPARE(DtpDate(dlg)->date(), QDate::currentDate());
            if (changeDate) {
                DtpDate(dlg)->setFocus();
                // One step down in the year moves the shown date, today's, back a year; that is
                // why the expected date below is counted from today and not from the header.
                DtpDate(dlg)->setCurrentSection(QDateTimeEdit::YearSection);
                QTest::keyClick(DtpDate(dlg), Qt::Key_Down);
            }
            ClickOk(dlg);
        }));
        QCOMPARE(reportedFirst, QStringList{"error"});
        QCOMPARE(ed.Dialogs.Calls[0].Text, error);
        QVERIFY(ed.Form->Modified());
        const TProgSetHeader &h = ed.Form->ProgList()->ProgSetHeader();
        if (changeDate) {
            QCOMPARE(QDate(h.Year(), h.Month, h.Day), QDate::currentDate().addYears(-1));
        } else {
            // With the date left alone, OK writes back the impossible bytes, not the date on show,
            // and the document is still marked modified.
            QCOMPARE(Bytes(h), before);
        }
        // Version and comment must survive in both cases, whether or not a new date replaced the
        // odd one.
        QCOMPARE(int(h.Version), 7);
        QCOMPARE(h.Comment(), comment);
    }
};

QIR_APP_TEST_MAIN(TstFrmFileOptions)
#include "tst_frmfileoptions.moc"
