// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The source-generation settings dialog: the header and footer lines and
// the two declaration templates of the program set.

#include <QDialog>

#include <memory>

struct TSrcSettings;
namespace Ui {
class TfrmGenSrcOptions;
}

class TfrmGenSrcOptions : public QDialog {
    Q_OBJECT

public:
    explicit TfrmGenSrcOptions(QWidget *Owner);
    ~TfrmGenSrcOptions() override;

    // The four settings into the controls, and back.
    void LoadSettings(const TSrcSettings &Settings);
    void StoreSettings(TSrcSettings &Settings) const;

private:
    void LoadTexts();

    std::unique_ptr<Ui::TfrmGenSrcOptions> ui;
};

// Runs the dialog for Settings; true exactly when it was closed with OK, and
// then Settings holds the dialog's values, stored as they stand (no check).
bool ShowGenSrcOptions(QWidget *Owner, TSrcSettings &Settings);
