// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The editor's one main window: the form, its frame (toolbar, status bar,
// group boxes, source pane), texts and hints, and the window's events.
// The document, the grids' models and delegates, the controllers that
// carry out the commands and the actions that trigger them each live in
// their own unit; the handlers named here forward to them.

#include <QMainWindow>

#include <memory>

class QLabel;
class TClipController;
class TDialogs;
class TDocController;
class TDrawGrid;
class TMainActions;
class TProgDocument;
class TProgList;
class TPlaybackController;
class TProgsController;
class TProgsModel;
class TStepsController;
class TStepsModel;
namespace Ui {
class TfrmMain;
}

class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    // Questions, warnings and file choices go through Dialogs.
    explicit TfrmMain(TDialogs &Dialogs, QWidget *parent = nullptr);
    TfrmMain();
    ~TfrmMain() override;

    // Document state.
    TProgDocument &Document() const { return *FDocument; }
    const TProgList *ProgList() const;
    bool Modified() const;
    const QString &FileName() const; // empty while the document has no file

    void SetModified(bool Value);
    void DisplayHint(const QString &Hint);

    // Opening a file from outside: a named file, and the command line's.
    void FileDoLoad(const QString &AFileName);
    void OpenAtStart(const QStringList &Arguments);

    // The toolbar's commands; the grids' commands are the controllers' own.
    void btnFileNewClick();
    void btnFileOpenClick();
    void btnFileSaveClick();
    void btnFileSaveAsClick();
    void btnPreviewClick();
    void btnAboutClick();
    void btnExitClick();
    void btnFileOptionsClick();
    void btnGenerateClick();
    void btnSaveHeaderClick();

protected:
    bool event(QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;
    // The source pane takes dropped text itself; files go to the window.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void FormCreate();
    // The drawn size, centred on the screen; where that does not fit, the
    // screen's available area.
    void FitToScreen();
    void FormCloseQuery(bool &CanClose);
    void SetColWidths();
    void LoadTexts();
    void ShowDocumentName(const QString &AFileName);
    void ConnectPlayback();

    std::unique_ptr<Ui::TfrmMain> ui;
    TDialogs &FDialogs;
    QLabel *FPanel0 = nullptr; // modified mark
    QLabel *FPanel1 = nullptr; // file name

    // Declared in the order they depend on one another: the document
    // outlives everything that refers to it.
    std::unique_ptr<TProgDocument> FDocument;
    TProgsModel *FProgsModel = nullptr;
    TStepsModel *FStepsModel = nullptr;
    TProgsController *FProgsCtl = nullptr;
    TStepsController *FStepsCtl = nullptr;
    TClipController *FClipCtl = nullptr;
    TDocController *FDocCtl = nullptr;
    TPlaybackController *FPlaybackCtl = nullptr;
    TMainActions *FActions = nullptr;
};
