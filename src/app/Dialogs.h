// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The questions the editor asks and the files it asks for go through this
// one interface, so that tests can answer them without a modal window.
// The real file choices differ per system: Qt's file dialogs on a desktop
// (DialogsDesktop.cpp), the browser's file chooser and downloads in a page
// (DialogsWasm.cpp).

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QDialog;
class QProgressDialog;
class TBackgroundJob;
class QFileDialog;
class QMessageBox;
class QWidget;

enum class TAnswer { Yes, No, Cancel };

enum class TFileDialogKind { Open, SaveAs };

// What a file dialog is to show.
struct TFileDialogRequest {
    TFileDialogKind Kind = TFileDialogKind::Open;
    QString Filter;        // "description|pattern|..." pairs
    QString DefaultSuffix; // added to a typed name without extension
    QString Directory;     // initial folder; empty lets the system choose
    QString FileName;      // initial name
};

class TDialogs {
public:
    virtual ~TDialogs() = default;
    // Yes/No/Cancel with a question icon; closing the box counts as Cancel.
    virtual TAnswer Question(QWidget *Owner, const QString &Text) = 0;
    // Yes/No/Cancel with its own texts for Yes and No (overwrite, save as),
    // Cancel the default; closing the box counts as Cancel. Without texts
    // of its own it is the plain question.
    virtual TAnswer Choice(QWidget *Owner, const QString &Text, const QString &YesText, const QString &NoText)
    {
        Q_UNUSED(YesText);
        Q_UNUSED(NoText);
        return Question(Owner, Text);
    }
    // A refused command or a rejected file: warning icon, OK.
    virtual void Warning(QWidget *Owner, const QString &Text) = 0;
    // The default error box: error icon, OK.
    virtual void Error(QWidget *Owner, const QString &Text) = 0;
    // The chosen file's full name, or nothing when cancelled. In a browser
    // page a file to open is one the user gave the page (copied into its
    // memory, UserFiles.h), and a file to save one the page will offer as
    // a download.
    virtual std::optional<QString> FileName(QWidget *Owner, const TFileDialogRequest &Request) = 0;
    // One of Items in a list under Text, OK and Cancel; the index chosen,
    // or nothing when cancelled.
    virtual std::optional<int> ChooseItem(QWidget *Owner, const QString &Text, const QStringList &Items) = 0;
    // Runs Job while the window stays alive but takes no input: a busy
    // cursor at once and, if it takes a moment, a box with Text and a
    // Cancel button (Esc) that stops the job. False when it was cancelled.
    // The real wait for every implementation: the job is real work.
    virtual bool Wait(QWidget *Owner, const QString &Text, TBackgroundJob &Job);

    // How long a job runs before the box shows (tests set 0).
    static inline int WaitBoxDelayMs = 400;
    // The box: "dlgBusy", the text, a Cancel button, application-modal.
    static std::unique_ptr<QProgressDialog> CreateWaitBox(QWidget *Owner, const QString &Text);
};

// Destroys a file dialog so that the state it saves on the way (history,
// folder, layout in the user's settings) is dropped.
struct TFileDialogDeleter {
    void operator()(QFileDialog *Dialog) const;
};
using TFileDialogPtr = std::unique_ptr<QFileDialog, TFileDialogDeleter>;

// The real dialogs of the desktop.
class TQtDialogs : public TDialogs {
public:
    TAnswer Question(QWidget *Owner, const QString &Text) override;
    TAnswer Choice(QWidget *Owner, const QString &Text, const QString &YesText, const QString &NoText) override;
    void Warning(QWidget *Owner, const QString &Text) override;
    void Error(QWidget *Owner, const QString &Text) override;
    std::optional<QString> FileName(QWidget *Owner, const TFileDialogRequest &Request) override;
    std::optional<int> ChooseItem(QWidget *Owner, const QString &Text, const QStringList &Items) override;

    static TQtDialogs &Instance();

    // The configured, not yet shown dialogs (also for inspection by tests).
    static std::unique_ptr<QMessageBox> CreateQuestionBox(QWidget *Owner, const QString &Text);
    static std::unique_ptr<QMessageBox> CreateChoiceBox(QWidget *Owner, const QString &Text, const QString &YesText,
                                                        const QString &NoText);
    static std::unique_ptr<QMessageBox> CreateMessageBox(QWidget *Owner, const QString &Text, bool IsError);
    static TFileDialogPtr CreateFileDialog(QWidget *Owner, const TFileDialogRequest &Request);
    // The list dialog: a label "lblChoose", a list "lstChoose" with the first
    // item current, OK and Cancel.
    static std::unique_ptr<QDialog> CreateChooseDialog(QWidget *Owner, const QString &Text, const QStringList &Items);
};

// The folder where the file dialogs of an untitled document start: the
// executable's folder, where a portable copy or a build run from its own
// folder keeps its files, or, when that folder is an install folder (even
// one its user may write, as a per-user install on Windows) or cannot be
// written to (an installed editor in /usr/bin), the user's documents
// folder. Every such dialog asks this.
QString UntitledDialogFolder();
QString UntitledDialogFolder(const QString &ExeFolder);

// "desc|pattern|desc|pattern" -> "desc (pattern);;desc (pattern)".
QString QtFileFilter(const QString &Filter);
// The extension of a Qt filter's first pattern ("Pictures (*.png *.jpg)" ->
// "png"); empty when that pattern names no one extension ("*", "*.*").
QString FilterSuffix(const QString &QtFilter);
