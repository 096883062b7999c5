// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The file properties dialog: version, date and comment of the document header.

#include <QDate>
#include <QDialog>

#include <memory>

struct TProgSetHeader;
namespace Ui {
class TfrmFileOptions;
}

class TfrmFileOptions : public QDialog {
    Q_OBJECT

public:
    // Loads the header into the controls (FormCreate).
    TfrmFileOptions(QWidget *Owner, const TProgSetHeader &Header);
    ~TfrmFileOptions() override;

    // Stores date, version and comment, in that order.
    void StoreHeader(TProgSetHeader &Header);

private:
    void FormCreate(const TProgSetHeader &Header);
    void LoadTexts();

    std::unique_ptr<Ui::TfrmFileOptions> ui;
    // A header date the picker cannot show is kept as it is, unless the user
    // picks another date than the one shown in its place.
    bool FKeepHeaderDate = false;
    QDate FShownDate;
};

// Runs the dialog for the header; true exactly when it was closed with OK,
// and then the header holds the dialog's values.
bool ShowFileOptions(QWidget *Owner, TProgSetHeader &Header);
