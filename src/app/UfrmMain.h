// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QMainWindow>

#include <memory>

class QLabel;
class QMenu;
class TDialogs;
class TDrawGrid;
class TProg;
class TProgDocument;
class TProgList;
struct TClip;
namespace Ui {
class TfrmMain;
}

// The editor's one main window; it owns the document of the run (the
// program set with its history) and keeps the two grids in step with it.
class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    // Questions, warnings and file choices go through Dialogs.
    explicit TfrmMain(TDialogs &Dialogs, QWidget *parent = nullptr);
    TfrmMain();
    ~TfrmMain() override;

    // Document state.
    TProgDocument &Document() const { return *FDocument; }
    TProgList *ProgList() const { return FProgList; }
    bool Modified() const;
    const QString &FileName() const;

    void SetModified(bool Value);
    void ShowFileName(const QString &AFileName);
    void DisplayHint(const QString &Hint);
    void SetColWidths();
    void SelectCell(TDrawGrid *AGrid, int ACol, int ARow);

    // Document commands.
    bool CheckFileSave();
    void FileDoNew();
    void FileDoOpen();
    void FileDoLoad(const QString &AFileName);
    bool FileDoSave();
    bool FileDoSaveAs();
    // Writes the source pane to a .h file the user picks.
    void FileDoSaveHeader();

    // Opening from outside (the command line, a drop). FileDoOpenFile asks
    // the save-changes question, then loads a program-set file or imports a
    // header this program generated. FileDoImport rebuilds the set from such
    // a header without asking: an untitled, modified document, since it has
    // no program-set file yet; a header it refuses changes nothing.
    void FileDoOpenFile(const QString &AFileName);
    void FileDoImport(const QString &AFileName);
    // The file named on the command line (the first argument that is not
    // an option), opened as FileDoOpenFile does; errors go to the error box.
    void OpenAtStart(const QStringList &Arguments);

protected:
    bool event(QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;
    // The source pane takes dropped text itself; files go to the window.
    // The grids' menus pass their hints on.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    class TGridRefresh;

    void FormCreate();
    void FormCloseQuery(bool &CanClose);
    void LoadTexts();
    void CreateActions();
    void ConnectDocument();

    // Toolbar.
    void btnFileNewClick() { FileDoNew(); }
    void btnFileOpenClick() { FileDoOpen(); }
    void btnFileSaveClick() { FileDoSave(); }
    void btnFileSaveAsClick() { FileDoSaveAs(); }
    void btnPreviewClick();
    void btnAboutClick();
    void btnExitClick();
    void btnFileOptionsClick();
    void btnGenerateClick();
    void btnSaveHeaderClick() { FileDoSaveHeader(); }

    // Undo and Redo; the edit's place is shown, scrolled into view.
    void actUndoExecute();
    void actRedoExecute();

    // Programs grid.
    TProg *SelectedProg() const;
    int SelectedIndex() const; // -1 while no program row is current
    void CloseProgEditor();
    void StepsFollowSelection();
    // The grids follow the document.
    void DocumentReset();
    void ProgCountChanged();
    void StepsChanged(int Prog);
    void ShowPosition(int Prog, int Step, int Channel);
    void dgProgsDrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, bool Selected);
    QString dgProgsGetEditText(int ACol, int ARow);
    void dgProgsSetEditText(int ACol, int ARow, const QString &Value);
    bool dgProgsKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void dgProgsMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ACol, int ARow);
    void dgProgsSelectCell(int ACol, int ARow);
    void btnInsProgClick();
    void btnDelProgClick();
    void btnProgMoveUpClick();
    void btnProgMoveDownClick();

    // Steps grid.
    void dgStepsDrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, bool Selected);
    void dgStepsMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ACol, int ARow);
    // Space: the current channel cell cycles as by a Ctrl+click.
    void actStepCycleExecute();
    void btnInsStepClick();
    void btnDelStepClick();
    void btnStepMoveUpClick();
    void btnStepMoveDownClick();

    // Clipboard: the selected rows of the grid whose keys or menu were used.
    // Pastes go before the current row, duplicates after the selection;
    // each is one edit, and the new rows are selected.
    void actCopyProgsExecute();
    void actCutProgsExecute();
    void actPasteProgsExecute();
    void actDuplicateProgsExecute();
    void actCopyStepsExecute();
    void actCutStepsExecute();
    void actPasteStepsExecute();
    void actDuplicateStepsExecute();
    void InsertClipProgs(int Index, const TClip &Clip, const QString &Text);
    void InsertClipSteps(int Index, const TClip &Clip, const QString &Text);

    void DetachDrawing(TDrawGrid *AGrid);
    void AttachDrawing(TDrawGrid *AGrid);

    std::unique_ptr<Ui::TfrmMain> ui;
    TDialogs &FDialogs;
    QLabel *FPanel0 = nullptr; // modified mark
    QLabel *FPanel1 = nullptr; // file name

    std::unique_ptr<TProgDocument> FDocument;
    TProgList *FProgList = nullptr; // the document's
    int FRenameSession = 0;         // one rename per opening of the name editor
    bool FFromHistory = false;      // an undo or redo is running

    QAction *actUndo = nullptr;
    QAction *actRedo = nullptr;
    QAction *actInsProg = nullptr;
    QAction *actDelProg = nullptr;
    QAction *actProgMoveUp = nullptr;
    QAction *actProgMoveDown = nullptr;
    QAction *actInsStep = nullptr;
    QAction *actDelStep = nullptr;
    QAction *actStepMoveUp = nullptr;
    QAction *actStepMoveDown = nullptr;
    QAction *actStepCycle = nullptr;
    QAction *actCopyProgs = nullptr;
    QAction *actCutProgs = nullptr;
    QAction *actPasteProgs = nullptr;
    QAction *actDuplicateProgs = nullptr;
    QAction *actCopySteps = nullptr;
    QAction *actCutSteps = nullptr;
    QAction *actPasteSteps = nullptr;
    QAction *actDuplicateSteps = nullptr;
    QMenu *pmProgs = nullptr;
    QMenu *pmSteps = nullptr;
};
