// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The About box: title, version, rights, the maker's links and the
// machine's physical memory, mostly painted onto the window.

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
namespace Ui {
class TfrmAbout;
}

// The maker's addresses; an empty one is not shown.
struct TMakerContacts {
    QString Mail;
    QString Internet;
};

// Those set when the program was built (CMake: QIR_MAKER_EMAIL, QIR_MAKER_WEB).
TMakerContacts BuiltInContacts();

class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAbout(const TMakerContacts &Contacts = BuiltInContacts(), QWidget *Owner = nullptr);
    ~TfrmAbout() override;

    // "Доступная физическая память: N кБ", N grouped as the locale groups digits.
    static QString MemoryText(quint64 TotalBytes);

protected:
    void paintEvent(QPaintEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void FormCreate();
    void FormPaint();
    void LinkMouseEnter(QLabel *Sender);
    void LinkMouseLeave(QLabel *Sender);
    void lblMailClick();
    void lblInternetClick();

    std::unique_ptr<Ui::TfrmAbout> ui;
    TMakerContacts FContacts;
};

// Creates the About box, shows it modally and frees it when it closes.
void ShowAbout();
