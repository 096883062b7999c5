// SPDX-License-Identifier: GPL-2.0-or-later
#include "ClipController.h"

#include "Dialogs.h"
#include "DrawGrid.h"
#include "GridModels.h"
#include "ProgDocument.h"
#include "ProgsClipboard.h"
#include "Strings.h"

#include <QWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <optional>

namespace {

// A copy goes on the system's clipboard twice: exactly, for this editor
// (also in another process), and as text for everything else.
void PutOnClipboard(const TClip &Clip)
{
    // The clipboard takes ownership of the object in setMimeData, so it is not deleted here.
    auto *mime = new QMimeData;
    mime->setData(ClipMimeType, ClipToBytes(Clip));
    mime->setText(ClipToText(Clip));
    QGuiApplication::clipboard()->setMimeData(mime);
}

// What the clipboard holds, the exact form first; the reason when it
// holds nothing the editor can read.
TClipRead ReadClipboard()
{
    // mimeData() can be null. Where the private type is present its result stands, even when that
    // is an error: the text is then not tried.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(ClipMimeType) ? ClipFromBytes(mime->data(ClipMimeType))
           : mime && mime->hasText()             ? ClipFromText(mime->text())
                                                 : TClipRead{std::nullopt, Str::ClipEmpty};
}

// Builds new program objects from the clip, in its order. The caller owns them until it moves them
// into the document.
std::vector<std::unique_ptr<TProg>> MakeProgs(const TClip &Clip)
{
    std::vector<std::unique_ptr<TProg>> progs;
    for (const TClipProg &prog : Clip.Progs)
        progs.push_back(MakeProg(prog));
    return progs;
}

} // namespace

// Keeps references only, so the document, grids, model and dialogs must outlive this object, which
// goes with Owner as its parent. The commands below turn grid rows, counted from 1, into document
// indexes, counted from 0; a first selected row below 1 means there is nothing to act on.
TClipController::TClipController(TProgDocument &Doc, TDrawGrid &Progs, TDrawGrid &Steps, TStepsModel &StepsModel,
                                 TDialogs &Dialogs, QWidget *Owner)
    : QObject(Owner), FDoc(Doc), FProgs(Progs), FSteps(Steps), FStepsModel(StepsModel), FDialogs(Dialogs),
      FOwner(Owner)
{
}

void TClipController::Warn(const QString &Text) const { FDialogs.Warning(FOwner, Text); }

// ---------------------------------------------------------------- programs

void TClipController::actCopyProgsExecute()
{
    const int first = FProgs.SelFirst();
    if (first < 1)
        return;
    FProgs.CloseEditor(); // the name as typed goes with its program
    // Rows 3 to 5 give index 2 and a count of 3.
    PutOnClipboard(ProgsClip(FDoc.ProgList(), first - 1, FProgs.SelLast() - first + 1));
}

void TClipController::actCutProgsExecute()
{
    const int first = FProgs.SelFirst();
    if (first < 1)
        return;
    const int count = FProgs.SelLast() - first + 1;
    // Asked before anything changes, so a refused cut leaves the clipboard, the open name editor
    // and the programs as they were.
    if (const QString refusal = FDoc.RemoveProgsRefusal(count, TEditKind::Cut); !refusal.isEmpty())
        return Warn(refusal);
    // The order matters: closing the editor hands over a name still being typed, the copy then
    // takes it, and only after that do the programs go.
    FProgs.CloseEditor();
    PutOnClipboard(ProgsClip(FDoc.ProgList(), first - 1, count));
    FDoc.RemoveProgs(first - 1, count, TEditKind::Cut);
}

void TClipController::actPasteProgsExecute()
{
    const TClipRead read = ReadClipboard();
    if (!read.Clip)
        return Warn(read.Error);
    // The clipboard may hold steps instead; those are refused here, before any programs are built
    // from the clip.
    if (read.Clip->Kind != TClipKind::Progs)
        return Warn(Str::ClipNotProgs);
    std::vector<std::unique_ptr<TProg>> progs = MakeProgs(*read.Clip);
    // The check needs the finished programs, so they are built first; on a refusal they are simply
    // freed on return.
    if (const QString refusal = FDoc.InsertProgsRefusal(progs, TEditKind::Paste); !refusal.isEmpty())
        return Warn(refusal);
    FProgs.CloseEditor();
    // The current row r is index r - 1, so inserting there puts the programs before it: row 4
    // gives index 3. With no row (0) the index is held at 0, the start of the list.
    FDoc.InsertProgs(std::max(FProgs.Row() - 1, 0), std::move(progs), TEditKind::Paste);
}

void TClipController::actDuplicateProgsExecute()
{
    const int first = FProgs.SelFirst();
    if (first < 1)
        return;
    const int last = FProgs.SelLast();
    // This copy serves only to ask whether the document would take the programs; the ones inserted
    // are made after the editor is closed.
    std::vector<std::unique_ptr<TProg>> progs = MakeProgs(ProgsClip(FDoc.ProgList(), first - 1, last - first + 1));
    if (const QString refusal = FDoc.InsertProgsRefusal(progs, TEditKind::Duplicate); !refusal.isEmpty())
        return Warn(refusal);
    // Closed only once the document has agreed, so a refusal does not interrupt the typing of a
    // name.
    FProgs.CloseEditor();
    // Copied again: the editor may just have handed a name over.
    FDoc.InsertProgs(last, MakeProgs(ProgsClip(FDoc.ProgList(), first - 1, last - first + 1)),
                     TEditKind::Duplicate);
}

// ---------------------------------------------------------------- steps

void TClipController::actCopyStepsExecute()
{
    // The steps belong to the program the steps model shows; a negative index means it shows none,
    // and then there is nothing to copy.
    const int prog = FStepsModel.ProgIndex();
    const int first = FSteps.SelFirst();
    if (prog < 0 || first < 1)
        return;
    PutOnClipboard(StepsClip(*FDoc.ProgList().Progs(prog), first - 1, FSteps.SelLast() - first + 1));
}

void TClipController::actCutStepsExecute()
{
    const int prog = FStepsModel.ProgIndex();
    const int first = FSteps.SelFirst();
    if (prog < 0 || first < 1)
        return;
    const int count = FSteps.SelLast() - first + 1;
    if (const QString refusal = FDoc.RemoveStepsRefusal(prog, count, TEditKind::Cut); !refusal.isEmpty())
        return Warn(refusal);
    // Copied before the removal, while first and count still point at these steps.
    PutOnClipboard(StepsClip(*FDoc.ProgList().Progs(prog), first - 1, count));
    FDoc.RemoveSteps(prog, first - 1, count, TEditKind::Cut);
}

void TClipController::actPasteStepsExecute()
{
    // Only a program is required here, not a selected step, so that a program without steps can be
    // pasted into.
    const int prog = FStepsModel.ProgIndex();
    if (prog < 0)
        return;
    const TClipRead read = ReadClipboard();
    if (!read.Clip)
        return Warn(read.Error);
    if (read.Clip->Kind != TClipKind::Steps)
        return Warn(Str::ClipNotSteps);
    // Into a program without steps (possible in a file) at its start.
    if (const QString refusal = FDoc.InsertSteps(prog, std::max(FSteps.Row() - 1, 0), read.Clip->Steps,
                                                 TEditKind::Paste);
        !refusal.isEmpty())
        Warn(refusal);
}

void TClipController::actDuplicateStepsExecute()
{
    const int prog = FStepsModel.ProgIndex();
    const int first = FSteps.SelFirst();
    if (prog < 0 || first < 1)
        return;
    const int last = FSteps.SelLast();
    // For rows 2 to 4 the clip takes 3 steps from index 1. The copy goes straight to the document
    // and leaves the clipboard alone.
    const TClip clip = StepsClip(*FDoc.ProgList().Progs(prog), first - 1, last - first + 1);
    // last is a row counted from 1, so used as an index it is the place just after the selection:
    // row 4 is index 3, and the copies start at index 4. Unlike for programs, one call both checks
    // and inserts, and returns the reason when it refuses.
    if (const QString refusal = FDoc.InsertSteps(prog, last, clip.Steps, TEditKind::Duplicate); !refusal.isEmpty())
        Warn(refusal);
}
