// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// "Чтение из устройства": the board kind (remembered for the run), the
// serial port (the system's list with what it says of each port,
// refreshed on demand, or a name typed in), Read, the bytes read so far,
// and Cancel, which stops a read within a second. The port is read on a
// thread of its own, so the window never waits for the board; a read
// that fails says why and the dialog stays for another try.

#include "BoardKinds.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class TBoardReadJob;
class TDialogs;
namespace Ui {
class TfrmReadBoard;
}

// What a read brought: the board kind, its port and its whole flash.
struct TBoardFlash {
    const TBoardKind *Kind = nullptr;
    QString Port;
    QByteArray Flash;
};

class TfrmReadBoard : public QDialog {
    Q_OBJECT

public:
    TfrmReadBoard(TDialogs &Dialogs, QWidget *Owner);
    ~TfrmReadBoard() override;

    // The read's result, once the dialog was accepted.
    const TBoardFlash &Result() const { return FResult; }
    // The port a list item or a typed text names: the list shows "name —
    // description".
    static QString PortOf(const QString &Text);

public slots:
    // Esc, the close box and Cancel: a running read is stopped first.
    void reject() override;

private:
    void LoadTexts();
    void btnRefreshClick();
    void btnReadClick();
    void ReadFinished();
    void SetReading(bool Reading);

    std::unique_ptr<Ui::TfrmReadBoard> ui;
    TDialogs &FDialogs;
    std::unique_ptr<TBoardReadJob> FJob;
    bool FClosing = false;
    TBoardFlash FResult;
};

// Creates the dialog, shows it modally and frees it when it closes; the
// flash read, or nothing when the user cancelled.
std::optional<TBoardFlash> ShowReadBoard(TDialogs &Dialogs, QWidget *Owner);
