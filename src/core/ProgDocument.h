// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The document being edited: the program set, its file name and the
// history of its edits. The set changes only here: every edit is an
// undoable command, and the commands change the set through the private
// primitives below, each of which tells the views what changed (the
// "AboutTo" signal before, the other after, as item models want them).
// "Modified" is the history's distance from its clean state. The document
// keeps the editor's limits itself: an edit that would break them is
// refused with the user's message and pushes nothing.

#include "Progs.h"

#include <QMetaType>
#include <QObject>
#include <QUndoStack>

#include <memory>
#include <vector>

// The fields of the document header that the file properties dialog edits.
struct TDocProperties {
    uint8_t Version = 0;
    uint8_t Day = 0;
    uint8_t Month = 0;
    uint16_t Year = 0;
    QByteArray Comment;

    static TDocProperties Of(const TProgSetHeader &Header);
    void StoreInto(TProgSetHeader &Header) const;
    bool operator==(const TDocProperties &) const = default;
};

// Where an edit happened, for the views to select after an undo or a redo:
// ProgCount programs from Prog and, when Step is not -1, StepCount steps
// from Step of that program; Channel 0 keeps the current channel.
struct TEditPlace {
    int Prog = 0;
    int ProgCount = 1;
    int Step = -1;
    int StepCount = 1;
    int Channel = 0;
    bool operator==(const TEditPlace &) const = default;
};
Q_DECLARE_METATYPE(TEditPlace)

// How an edit came about: it names the edit for Undo and picks the words of a refusal.
enum class TEditKind { Insert, Delete, Paste, Cut, Duplicate };

class TProgCommand;

class TProgDocument : public QObject {
    Q_OBJECT

public:
    // Limits the editor keeps.
    static constexpr int MaxProgs = ::MaxProgs;
    static constexpr int MinProgs = 1;
    static constexpr int MaxSteps = ::MaxSteps;
    static constexpr int MinSteps = 1;
    static constexpr int NewProgSteps = 8;

    explicit TProgDocument(QObject *parent = nullptr);
    ~TProgDocument() override;

    // The set, for reading; it changes only through the edits below.
    const TProgList &ProgList() const { return *FProgList; }
    // The generator's settings also live in the set; they belong to the
    // run, not to the document, so setting them is no edit of the history.
    void SetSrcSettings(const TSrcSettings &Value) { FProgList->SetSrcSettings(Value); }
    QUndoStack &UndoStack() { return FUndoStack; }
    bool Modified() const { return !FUndoStack.isClean(); }
    // Marks the document as changed (true), or its present state as the
    // saved one (false); a change marked so cannot be undone to clean.
    void SetModified(bool Value);

    // The set's file: where it was opened from or last saved to, empty
    // while the document has none (new or imported).
    const QString &FileName() const { return FProgList->FileName(); }

    // Whole documents: each starts a fresh history.
    void NewDocument(const QDate &Today);
    // False when the file was rejected (after Warn); the document is then as it was.
    bool Load(const QString &AFileName, const TWarningHandler &Warn);
    // The set back from a header this program generated: a fresh history,
    // modified from its start (there is no file of it yet). False when refused.
    bool Import(const QString &AFileName, const TWarningHandler &Warn);
    // A set recovered from a firmware, taken as Import takes a header's.
    void Recover(TImportedSet &&Set);
    // Writes the set to AFileName; once written the document is named so and
    // clean, and the result tells what the save could not make sure of.
    TSaveResult Save(const QString &AFileName);

    // Edits. Each returns the refusal in the user's words when it would
    // break the limits (and pushes nothing), otherwise pushes one command
    // and returns an empty text. Indices outside the set raise the run
    // time's errors, also before anything is pushed.
    QString InsertProgs(int Index, std::vector<std::unique_ptr<TProg>> Progs, TEditKind Kind = TEditKind::Insert);
    QString RemoveProgs(int Index, int Count, TEditKind Kind = TEditKind::Delete);
    QString InsertSteps(int Prog, int Index, const std::vector<uint8_t> &Steps, TEditKind Kind = TEditKind::Insert);
    QString RemoveSteps(int Prog, int Index, int Count, TEditKind Kind = TEditKind::Delete);
    // What the edits above would answer, asked before anything else happens.
    QString InsertProgsRefusal(const std::vector<std::unique_ptr<TProg>> &Progs, TEditKind Kind) const;
    QString RemoveProgsRefusal(int Count, TEditKind Kind) const;
    QString InsertStepsRefusal(int Prog, const std::vector<uint8_t> &Steps, TEditKind Kind) const;
    QString RemoveStepsRefusal(int Prog, int Count, TEditKind Kind) const;

    // Moves Count programs (steps) from First so that the first of them
    // stands at To; one edit, nothing when To is First.
    void MoveProgs(int First, int Count, int To);
    void MoveSteps(int Prog, int First, int Count, int To);
    // Renames made under one Session merge into one edit. A name handed
    // over unchanged is no edit, but marks the document, as any closing
    // of the name editor does.
    void RenameProg(int Index, const QByteArray &Hint, int Session);
    void CycleChannel(int Prog, int Step, int Channel);
    // Stored as an edit even when nothing differs: accepting the dialog marks the document.
    void SetProperties(const TDocProperties &Value);

    // A new program as the insert command makes it, numbered after the current count.
    std::unique_ptr<TProg> NewProg() const;

signals:
    // The whole document is replaced (New, Open, import).
    void AboutToReset();
    void Reset();
    void ProgsAboutToBeInserted(int Index, int Count);
    void ProgsInserted(int Index, int Count);
    void ProgsAboutToBeRemoved(int Index, int Count);
    void ProgsRemoved(int Index, int Count);
    // Count programs from First go to To (the index of the first of them afterwards).
    void ProgsAboutToBeMoved(int First, int Count, int To);
    void ProgsMoved(int First, int Count, int To);
    void ProgRenamed(int Index);
    void StepsAboutToBeInserted(int Prog, int Index, int Count);
    void StepsInserted(int Prog, int Index, int Count);
    void StepsAboutToBeRemoved(int Prog, int Index, int Count);
    void StepsRemoved(int Prog, int Index, int Count);
    void StepsAboutToBeMoved(int Prog, int First, int Count, int To);
    void StepsMoved(int Prog, int First, int Count, int To);
    void StepChanged(int Prog, int Step);
    // After an edit, its undo or its redo: where it happened, for the views to select.
    void ShowPosition(const TEditPlace &Place);
    void ModifiedChanged(bool Modified);
    // After New, Open, import and every save.
    void FileNameChanged(const QString &FileName);

private:
    friend class TProgCommand;

    void CheckProg(int Index) const;
    void CheckStep(int Prog, int Index) const;
    void StartHistory();
    template <class TFill> bool ReplaceSet(TFill Fill, const TWarningHandler &Warn);

    // The primitives of the commands.
    void PutProgs(int Index, std::vector<std::unique_ptr<TProg>> &Progs);
    std::vector<std::unique_ptr<TProg>> TakeProgs(int Index, int Count);
    void ShiftProgs(int First, int Count, int To);
    void SetHint(int Prog, const QByteArray &Hint);
    void PutSteps(int Prog, int Index, const std::vector<uint8_t> &Steps);
    std::vector<uint8_t> TakeSteps(int Prog, int Index, int Count);
    void ShiftSteps(int Prog, int First, int Count, int To);
    void SetStep(int Prog, int Index, uint8_t Value);
    void PutProperties(const TDocProperties &Value);
    void Show(const TEditPlace &Place);

    std::unique_ptr<TProgList> FProgList;
    QUndoStack FUndoStack;
};
