#pragma once
// The undoable edits of a program set, one class per kind. Each holds only
// what it changes (removed programs and steps while they are out of the
// set), changes the set through the document's primitives and, on undo
// and redo, tells the views where the edit happened.

#include "ProgDocument.h"

#include <QUndoCommand>

class TProgCommand : public QUndoCommand {
public:
    TProgCommand(TProgDocument &Doc, const QString &Text);

protected:
    const TProg &Prog(int Index) const { return *FDoc.ProgList().Progs(Index); }

    // The document's primitives, each with the signals that tell the views.
    void PutProgs(int Index, std::vector<std::unique_ptr<TProg>> &Progs) { FDoc.PutProgs(Index, Progs); }
    std::vector<std::unique_ptr<TProg>> TakeProgs(int Index, int Count) { return FDoc.TakeProgs(Index, Count); }
    void ShiftProgs(int First, int Count, int To) { FDoc.ShiftProgs(First, Count, To); }
    void SetHint(int AProg, const QByteArray &Hint) { FDoc.SetHint(AProg, Hint); }
    void PutSteps(int AProg, int Index, const std::vector<uint8_t> &Steps) { FDoc.PutSteps(AProg, Index, Steps); }
    std::vector<uint8_t> TakeSteps(int AProg, int Index, int Count) { return FDoc.TakeSteps(AProg, Index, Count); }
    void ShiftSteps(int AProg, int First, int Count, int To) { FDoc.ShiftSteps(AProg, First, Count, To); }
    void SetStep(int AProg, int Index, uint8_t Value) { FDoc.SetStep(AProg, Index, Value); }
    void PutProperties(const TDocProperties &Value) { FDoc.PutProperties(Value); }
    void Show(const TEditPlace &Place) { FDoc.Show(Place); }

    TProgDocument &FDoc;
};

class TInsertProgsCommand : public TProgCommand {
public:
    TInsertProgsCommand(TProgDocument &Doc, int Index, std::vector<std::unique_ptr<TProg>> Progs, TEditKind Kind);
    void redo() override;
    void undo() override;

private:
    int FIndex;
    int FCount;
    std::vector<std::unique_ptr<TProg>> FProgs; // held while undone
};

class TRemoveProgsCommand : public TProgCommand {
public:
    TRemoveProgsCommand(TProgDocument &Doc, int Index, int Count, TEditKind Kind);
    void redo() override;
    void undo() override;

private:
    int FIndex;
    int FCount;
    std::vector<std::unique_ptr<TProg>> FProgs; // held while done
};

class TMoveProgsCommand : public TProgCommand {
public:
    TMoveProgsCommand(TProgDocument &Doc, int First, int Count, int To);
    void redo() override;
    void undo() override;

private:
    int FFirst;
    int FCount;
    int FTo;
};

class TRenameProgCommand : public TProgCommand {
public:
    TRenameProgCommand(TProgDocument &Doc, int Index, const QByteArray &Hint, int Session);
    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *Other) override;
    // Whether a rename of program Index in Session would merge into this one.
    bool Merges(int Index, int Session) const { return Index == FIndex && Session == FSession; }

private:
    int FIndex;
    int FSession;
    QByteArray FOld;
    QByteArray FNew;
};

class TInsertStepsCommand : public TProgCommand {
public:
    TInsertStepsCommand(TProgDocument &Doc, int Prog, int Index, std::vector<uint8_t> Steps, TEditKind Kind);
    void redo() override;
    void undo() override;

private:
    int FProg;
    int FIndex;
    std::vector<uint8_t> FSteps;
};

class TRemoveStepsCommand : public TProgCommand {
public:
    TRemoveStepsCommand(TProgDocument &Doc, int Prog, int Index, int Count, TEditKind Kind);
    void redo() override;
    void undo() override;

private:
    int FProg;
    int FIndex;
    int FCount;
    std::vector<uint8_t> FSteps; // held while done
};

class TMoveStepsCommand : public TProgCommand {
public:
    TMoveStepsCommand(TProgDocument &Doc, int Prog, int First, int Count, int To);
    void redo() override;
    void undo() override;

private:
    int FProg;
    int FFirst;
    int FCount;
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
