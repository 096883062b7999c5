// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The document commands: the save-changes question (CheckFileSave), New,
// Open, Save, Save As, the header file save, and opening a file from
// outside (the command line, a drop), which loads a program-set file or
// imports a header this program generated. Questions and file choices go
// through TDialogs; the window shows the name and the mark by following
// the document's signals. A name that is not a regular file (a FIFO, a
// device) is refused before it is opened, which could block the window.
// The file's identity is kept when it is opened or saved; Save asks before
// it overwrites a file that another program changed since.

#include "FileNames.h"

#include <QObject>

#include <functional>
#include <optional>

class QMimeData;
class QWidget;
class TDialogs;
class TProgDocument;
struct TFirmwareCandidate;
struct TFirmwareSearch;
struct TImportedSet;

class TDocController : public QObject {
    Q_OBJECT

public:
    TDocController(TProgDocument &Doc, TDialogs &Dialogs, QWidget *Owner);

    // Whether the current document may be given up: asks, if it is
    // modified, whether to save it; false when the user cancelled or the
    // save did not happen.
    bool CheckFileSave();
    void FileDoNew();
    void FileDoOpen();
    void FileDoLoad(const QString &AFileName);
    bool FileDoSave();
    bool FileDoSaveAs();
    // Writes Text, the source pane's, to a .h file the user picks.
    void FileDoSaveHeader(const QString &Text);

    // FileDoOpenFile asks the save-changes question, then loads a
    // program-set file or imports a header this program generated.
    // FileDoImport rebuilds the set from such a header without asking: an
    // untitled, modified document, since it has no program-set file yet; a
    // header it refuses changes nothing.
    void FileDoOpenFile(const QString &AFileName);
    void FileDoImport(const QString &AFileName);
    // FileDoRecover brings the set back from a compiled firmware in the
    // same way, searching off the window's thread (a busy cursor, then a box
    // that cancels); among candidates the firmware does not tell apart, or
    // that it does not prove, the user chooses, each shown with why it is
    // not sure; a file that holds none is refused with its reason and
    // changes nothing.
    void FileDoRecover(const QString &AFileName);
    // The set a search of a firmware or a board's flash found, opened in
    // the same way: the one candidate, or the user's choice among equals
    // (asked with ChooseText) or among candidates the firmware does not
    // prove (ChooseUnsure); a search without any is refused with Refusal
    // and changes nothing. SetOf makes the document's set.
    void FileDoRecoverFound(const TFirmwareSearch &Search, const QString &ChooseText, const QString &ChooseUnsure,
                            const QString &Refusal,
                            const std::function<TImportedSet(const TFirmwareCandidate &)> &SetOf);
    // The file named on the command line (the first argument that is not
    // an option; "--" ends the options), opened as FileDoOpenFile does.
    void OpenAtStart(const QStringList &Arguments);

    // Where the commands ask their questions.
    TDialogs &Dialogs() const { return FDialogs; }

    // The one local file of a drag that the editor can open: a .qir file, or
    // one whose content or name tells a set, a header or a firmware; empty otherwise.
    static QString DroppedFile(const QMimeData *Data);

signals:
    // Before the document is given up or written: the name being edited
    // goes to its program first.
    void CommitEdits();

private:
    bool RefuseNotRegular(const QString &AFileName);
    // Loads, imports or recovers by what the file holds (FileKind).
    void OpenByKind(const QString &AFileName);
    // Saves the document under that name; a save that is done but whose
    // folder could not be confirmed on disk counts as done, with a warning.
    bool SaveDocument(const QString &AFileName);
    // The document's file as it was last read or written here; nothing
    // for an untitled document.
    void RememberFile();

    std::optional<TFileIdentity> FFileIdentity;
    TProgDocument &FDoc;
    TDialogs &FDialogs;
    QWidget *FOwner;
};
