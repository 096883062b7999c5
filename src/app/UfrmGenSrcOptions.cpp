// SPDX-License-Identifier: GPL-2.0-or-later
#include "UfrmGenSrcOptions.h"

#include "DialogFrame.h"
#include "Faces.h"
#include "MemoText.h"
#include "Progs.h"
#include "Strings.h"
#include "ui_UfrmGenSrcOptions.h"

// Edits the source-generation settings in two multi-line and two single-line fields. The dialog
// keeps no reference to the settings: LoadSettings copies them into the controls and StoreSettings
// copies them back. ShowGenSrcOptions runs these around the modal loop and stores only after OK.
TfrmGenSrcOptions::TfrmGenSrcOptions(QWidget *Owner)
    : QDialog(Owner), ui(std::make_unique<Ui::TfrmGenSrcOptions>())
{
    ui->setupUi(this);
    LoadTexts();
    SetUpFixedDialog(*this, QStringLiteral("Tahoma"), ui->btnOK, ui->btnCancel);
    // The fields hold code: monospace, whatever faces the system has.
    const QFont mono = MonoFont(8);
    // The memos and line edits are of different classes, so each is cast to QWidget to give the
    // list one element type.
    for (QWidget *field : {static_cast<QWidget *>(ui->memSrcFileHeader), static_cast<QWidget *>(ui->memSrcFileFooter),
                           static_cast<QWidget *>(ui->edSrcFilePrgLenDecl),
                           static_cast<QWidget *>(ui->edSrcFilePrgStpDecl)})
        field->setFont(mono);
}

TfrmGenSrcOptions::~TfrmGenSrcOptions() = default;

void TfrmGenSrcOptions::LoadTexts()
{
    setWindowTitle(Str::GenSrcOptionsCaption);
    ui->lblSrcFileHeader->setText(Str::GenSrcFileHeaderLabel);
    ui->lblSrcFileFooter->setText(Str::GenSrcFileFooterLabel);
    ui->lblSrcFilePrgLenDecl->setText(Str::GenSrcPrgLenDeclLabel);
    ui->lblSrcFilePrgStpDecl->setText(Str::GenSrcPrgStpDeclLabel);
    ui->btnOK->setText(Str::BtnOk);
    ui->btnCancel->setText(Str::BtnCancel);
}

void TfrmGenSrcOptions::LoadSettings(const TSrcSettings &Settings)
{
    // Header and footer travel as lists of lines, the two declarations as single strings;
    // StoreSettings must mirror this split.
    SetMemoLines(*ui->memSrcFileHeader, Settings.FileHeader);
    SetMemoLines(*ui->memSrcFileFooter, Settings.FileFooter);
    ui->edSrcFilePrgLenDecl->setText(Settings.PrgLenDecl);
    ui->edSrcFilePrgStpDecl->setText(Settings.PrgStpDecl);
}

void TfrmGenSrcOptions::StoreSettings(TSrcSettings &Settings) const
{
    Settings.FileHeader = MemoLines(*ui->memSrcFileHeader);
    Settings.FileFooter = MemoLines(*ui->memSrcFileFooter);
    Settings.PrgLenDecl = ui->edSrcFilePrgLenDecl->text();
    Settings.PrgStpDecl = ui->edSrcFilePrgStpDecl->text();
}

bool ShowGenSrcOptions(QWidget *Owner, TSrcSettings &Settings)
{
    // Owned here and freed on every way out, an error included.
    TfrmGenSrcOptions frmGenSrcOptions(Owner);
    // Loading comes before exec, otherwise the user would see empty fields and OK would store them
    // over the settings.
    frmGenSrcOptions.LoadSettings(Settings);
    // Cancel and Esc leave here with the caller's settings untouched.
    if (frmGenSrcOptions.exec() != QDialog::Accepted)
        return false;
    frmGenSrcOptions.StoreSettings(Settings);
    return true;
}
