// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The document being edited: the program set, its file name and the
// history of its edits. Every edit is an undoable command; "modified" is
// the history's distance from its clean state. Views follow the signals.

#include "Progs.h"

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

    TProgList &ProgList() { return *FProgList; }
    const TProgList &ProgList() const { return *FProgList; }
    QUndoStack &UndoStack() { return FUndoStack; }
    bool Modified() const { return !FUndoStack.isClean(); }

    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &Value) { FFileName = Value; }

    // Whole documents: each starts a fresh history.
    void NewDocument(const QDate &Today);
    // False when the file was rejected (after Warn); the document is then as it was.
    bool Load(const QString &AFileName, const TWarningHandler &Warn);
    // The set back from a header this program generated: a fresh history,
    // modified from its start (there is no file of it yet). False when refused.
    bool Import(const QString &AFileName, const TWarningHandler &Warn);
    // Writes the set to AFileName; once written the document is named so and clean.
    void Save(const QString &AFileName);

    // Edits: each pushes one command, after checking its indices, so a
    // refused edit leaves the history as it was. Text names the edit for
    // the Undo and Redo commands; empty gives the usual name.
    void InsertProgs(int Index, std::vector<std::unique_ptr<TProg>> Progs, const QString &Text = {});
    void RemoveProgs(int Index, int Count, const QString &Text = {});
    void MoveProg(int From, int To);
    // Renames made under one Session merge into one edit.
    void RenameProg(int Index, const QByteArray &Hint, int Session);
    void InsertSteps(int Prog, int Index, const std::vector<uint8_t> &Steps, const QString &Text = {});
    void RemoveSteps(int Prog, int Index, int Count, const QString &Text = {});
    void MoveStep(int Prog, int From, int To);
    void CycleChannel(int Prog, int Step, int Channel);
    // Stored as an edit even when nothing differs: accepting the dialog marks the document.
    void SetProperties(const TDocProperties &Value);

    // A new program as the insert command makes it, numbered after the current count.
    std::unique_ptr<TProg> NewProg() const;

signals:
    // The whole document was replaced (New, Open).
    void Reset();
    void ProgsInserted(int Index, int Count);
    void ProgsRemoved(int Index, int Count);
    void ProgsMoved(int From, int To);
    void ProgRenamed(int Index);
    // Steps of one program changed: their values, their count or both.
    void StepsChanged(int Prog);
    void HeaderChanged();
    // After an undo or a redo: where the edit happened, so the user sees it.
    // Step -1 keeps the step, Channel 0 the channel.
    void ShowPosition(int Prog, int Step, int Channel);
    void ModifiedChanged(bool Modified);

private:
    void CheckProg(int Index) const;
    void CheckStep(int Prog, int Index) const;
    void StartHistory();

    std::unique_ptr<TProgList> FProgList;
    QString FFileName;
    QUndoStack FUndoStack;
};
