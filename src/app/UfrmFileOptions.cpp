// SPDX-License-Identifier: GPL-2.0-or-later
#include "UfrmFileOptions.h"

#include "Ansi.h"
#include "Application.h"
#include "DialogFrame.h"
#include "Errors.h"
#include "MemoText.h"
#include "Progs.h"
#include "Strings.h"
#include "ui_UfrmFileOptions.h"

#include <QLineEdit>
#include <QLocale>

namespace {

// The picker's range: Qt's date editor shows no year before 100.
const QDate FirstPickerDate(100, 1, 1);
const QDate LastPickerDate(9999, 12, 31);

// The locale's short date format, with every year written in full: a
// two-digit year would put 1987 and 2087 on the same text.
QString PickerFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

} // namespace

TfrmFileOptions::TfrmFileOptions(QWidget *Owner, const TProgSetHeader &Header)
    : QDialog(Owner), ui(std::make_unique<Ui::TfrmFileOptions>())
{
    ui->setupUi(this);
    // The spinner's edit box carries the name of the edit box it stands for.
    if (auto *edVersion = ui->udVersion->findChild<QLineEdit *>())
        edVersion->setObjectName(QStringLiteral("edVersion"));
    ui->dtpDate->setDisplayFormat(PickerFormat());
    ui->dtpDate->setDateRange(FirstPickerDate, LastPickerDate);
    LoadTexts();
    SetUpFixedDialog(*this, QStringLiteral("MS Sans Serif"), ui->btnOk, ui->btnCancel);
    FormCreate(Header);
}

TfrmFileOptions::~TfrmFileOptions() = default;

void TfrmFileOptions::LoadTexts()
{
    setWindowTitle(Str::FileOptionsDialogCaption);
    ui->lblVersion->setText(Str::FileOptionsVersionLabel);
    ui->lblDate->setText(Str::FileOptionsDateLabel);
    ui->lblComment->setText(Str::FileOptionsCommentLabel);
    ui->btnOk->setText(Str::BtnOk);
    ui->btnCancel->setText(Str::BtnCancel);
}

void TfrmFileOptions::FormCreate(const TProgSetHeader &Header)
{
    // A date that is no calendar date, or one the picker cannot show, is
    // reported; the dialog still shows the header's own version and comment,
    // and today's date in the picker.
    try {
        const QDate date = Header.Date();
        if (date < FirstPickerDate || date > LastPickerDate)
            throw EQirError(Str::CalendarDateError);
        ui->dtpDate->setDate(date);
    } catch (const EQirError &) {
        TApplication::ShowException(std::current_exception());
        FKeepHeaderDate = true;
        ui->dtpDate->setDate(QDate::currentDate());
    }
    FShownDate = ui->dtpDate->date();
    ui->udVersion->SetPosition(Header.Version);
    SetMemoText(*ui->memComment, FromAnsi(Header.Comment()));
}

void TfrmFileOptions::StoreHeader(TProgSetHeader &Header)
{
    ui->dtpDate->interpretText();
    const QDate date = ui->dtpDate->date();
    if (!FKeepHeaderDate || date != FShownDate)
        Header.SetDate(date);
    Header.Version = uint8_t(ui->udVersion->Position());
    // Each line break counts as its two characters, CR and LF.
    QString comment = MemoText(*ui->memComment);
    comment.replace(u'\n', QStringLiteral("\r\n"));
    Header.SetComment(ToAnsi(comment, TProgSetHeader::CommentMax));
}

bool ShowFileOptions(QWidget *Owner, TProgSetHeader &Header)
{
    // Owned here and freed on every way out, an error included.
    TfrmFileOptions frmFileOptions(Owner, Header);
    if (frmFileOptions.exec() != QDialog::Accepted)
        return false;
    frmFileOptions.StoreHeader(Header);
    return true;
}
