// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The undoable edits of a program set, one class per kind. Each holds only
// what it changes (removed programs and steps while they are out of the
// set) and, on undo and redo, tells the views where the edit happened.

#include "ProgDocument.h"

#include <QUndoCommand>

class TProgCommand : public QUndoCommand {
public:
    TProgCommand(TProgDocument &Doc, const QString &Text);

protected:
    TProgList &List() const { return FDoc.ProgList(); }
    TProg &Prog(int Index) const { return *FDoc.ProgList().Progs(Index); }

    // The set's changes, each with the signal that tells the views.
    void PutProgs(int Index, std::vector<std::unique_ptr<TProg>> &Progs);
    std::vector<std::unique_ptr<TProg>> TakeProgs(int Index, int Count);
    void ExchangeProgs(int From, int To);
    void PutSteps(int Prog, int Index, const std::vector<uint8_t> &Steps);
    std::vector<uint8_t> TakeSteps(int Prog, int Index, int Count);
    void ExchangeSteps(int Prog, int From, int To);
    void SetStep(int Prog, int Index, uint8_t Value);
    void SetHint(int Prog, const QByteArray &Hint);
    void SetProperties(const TDocProperties &Value);
    // Program Prog, step Step (clamped to what exists), channel Channel.
    void Show(int Prog, int Step = -1, int Channel = 0);

    TProgDocument &FDoc;
};

class TInsertProgsCommand : public TProgCommand {
public:
    TInsertProgsCommand(TProgDocument &Doc, int Index, std::vector<std::unique_ptr<TProg>> Progs, const QString &Text);
    void redo() override;
    void undo() override;

private:
    int FIndex;
    int FCount;
    std::vector<std::unique_ptr<TProg>> FProgs; // held while undone
};

class TRemoveProgsCommand : public TProgCommand {
public:
    TRemoveProgsCommand(TProgDocument &Doc, int Index, int Count, const QString &Text);
    void redo() override;
    void undo() override;

private:
    int FIndex;
    int FCount;
    std::vector<std::unique_ptr<TProg>> FProgs; // held while done
};

class TMoveProgCommand : public TProgCommand {
public:
    TMoveProgCommand(TProgDocument &Doc, int From, int To);
    void redo() override;
    void undo() override;

private:
    int FFrom;
    int FTo;
};

class TRenameProgCommand : public TProgCommand {
public:
    TRenameProgCommand(TProgDocument &Doc, int Index, const QByteArray &Hint, int Session);
    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *Other) override;

private:
    int FIndex;
    int FSession;
    QByteArray FOld;
    QByteArray FNew;
};

class TInsertStepsCommand : public TProgCommand {
public:
    TInsertStepsCommand(TProgDocument &Doc, int Prog, int Index, std::vector<uint8_t> Steps, const QString &Text);
    void redo() override;
    void undo() override;

private:
    int FProg;
    int FIndex;
    std::vector<uint8_t> FSteps;
};

class TRemoveStepsCommand : public TProgCommand {
public:
    TRemoveStepsCommand(TProgDocument &Doc, int Prog, int Index, int Count, const QString &Text);
    void redo() override;
    void undo() override;

private:
    int FProg;
    int FIndex;
    int FCount;
    std::vector<uint8_t> FSteps; // held while done
};

class TMoveStepCommand : public TProgCommand {
public:
    TMoveStepCommand(TProgDocument &Doc, int Prog, int From, int To);
    void redo() override;
    void undo() override;

private:
    int FProg;
    int FFrom;
    int FTo;
};

class TCycleChannelCommand : public TProgCommand {
public:
    TCycleChannelCommand(TProgDocument &Doc, int Prog, int Step, int Channel);
    void redo() override;
    void undo() override;

private:
    int FProg;
    int FStep;
    int FChannel;
    uint8_t FOld;
};

class TSetPropertiesCommand : public TProgCommand {
public:
    TSetPropertiesCommand(TProgDocument &Doc, const TDocProperties &Value);
    void redo() override;
    void undo() override;

private:
    TDocProperties FOld;
    TDocProperties FNew;
};
