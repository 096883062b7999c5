// SPDX-License-Identifier: GPL-2.0-or-later
#include "UfrmGenSrcOptions.h"

#include "DialogFrame.h"
#include "MemoText.h"
#include "Progs.h"
#include "Strings.h"
#include "ui_UfrmGenSrcOptions.h"

TfrmGenSrcOptions::TfrmGenSrcOptions(QWidget *Owner)
    : QDialog(Owner), ui(std::make_unique<Ui::TfrmGenSrcOptions>())
{
    ui->setupUi(this);
    LoadTexts();
    SetUpFixedDialog(*this, QStringLiteral("Tahoma"), ui->btnOK, ui->btnCancel);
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

void TfrmGenSrcOptions::LoadSettings(const TProgList &ProgList)
{
    SetMemoLines(*ui->memSrcFileHeader, ProgList.SrcFileHeader());
    SetMemoLines(*ui->memSrcFileFooter, ProgList.SrcFileFooter());
    ui->edSrcFilePrgLenDecl->setText(ProgList.SrcFilePrgLenDecl());
    ui->edSrcFilePrgStpDecl->setText(ProgList.SrcFilePrgStpDecl());
}

void TfrmGenSrcOptions::StoreSettings(TProgList &ProgList) const
{
    ProgList.SetSrcFileHeader(MemoLines(*ui->memSrcFileHeader));
    ProgList.SetSrcFileFooter(MemoLines(*ui->memSrcFileFooter));
    ProgList.SetSrcFilePrgLenDecl(ui->edSrcFilePrgLenDecl->text());
    ProgList.SetSrcFilePrgStpDecl(ui->edSrcFilePrgStpDecl->text());
}

bool ShowGenSrcOptions(QWidget *Owner, TProgList &ProgList)
{
    // Owned here and freed on every way out, an error included.
    TfrmGenSrcOptions frmGenSrcOptions(Owner);
    frmGenSrcOptions.LoadSettings(ProgList);
    if (frmGenSrcOptions.exec() != QDialog::Accepted)
        return false;
    frmGenSrcOptions.StoreSettings(ProgList);
    return true;
}
