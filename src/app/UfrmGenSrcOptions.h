// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The source-generation settings dialog: the header and footer lines and
// the two declaration templates of the program set.

#include <QDialog>

#include <memory>

class TProgList;
namespace Ui {
class TfrmGenSrcOptions;
}

class TfrmGenSrcOptions : public QDialog {
    Q_OBJECT

public:
    explicit TfrmGenSrcOptions(QWidget *Owner);
    ~TfrmGenSrcOptions() override;

    // The four settings into the controls, and back.
    void LoadSettings(const TProgList &ProgList);
    void StoreSettings(TProgList &ProgList) const;

private:
    void LoadTexts();

    std::unique_ptr<Ui::TfrmGenSrcOptions> ui;
};

// Runs the dialog for the set; true exactly when it was closed with OK, and
// then the set holds the dialog's values, stored as they stand (no check).
bool ShowGenSrcOptions(QWidget *Owner, TProgList &ProgList);
