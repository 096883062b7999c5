// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Copy and paste of steps and programs: what a copy holds (TClip), its two
// clipboard forms, and the limits a paste must keep. No clipboard here: the
// window puts the bytes and the text on it and takes them back.
//
// For the window:
//   copy:   TClip clip = StepsClip(prog, first, count);   // or ProgsClip(list, first, count)
//           auto *mime = new QMimeData;
//           mime->setData(ClipMimeType, ClipToBytes(clip));
//           mime->setText(ClipToText(clip));
//           QGuiApplication::clipboard()->setMimeData(mime);
//   paste:  const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
//           TClipRead read = mime->hasFormat(ClipMimeType) ? ClipFromBytes(mime->data(ClipMimeType))
//                          : mime->hasText()               ? ClipFromText(mime->text())
//                                                          : TClipRead{std::nullopt, Str::ClipEmpty};
//           if (!read.Clip) -> warning read.Error, change nothing
//           QString refusal = PasteStepsRefusal(*read.Clip, prog.StepCount());  // or PasteProgsRefusal
//           if (!refusal.isEmpty()) -> warning refusal, change nothing
//           otherwise insert read.Clip->Steps before the current step, or
//           MakeProg(p) for each of read.Clip->Progs before the current program.
//   duplicate: PasteProgsRefusal(ProgsClip(list, first, count), list.Count(), TClipAction::Duplicate)

#include "Progs.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The private clipboard type; its bytes are described in ProgsClipboard.cpp.
inline const QString ClipMimeType = QStringLiteral("application/x-qirprog-clip");

struct TClipProg {
    QByteArray Hint; // Windows-1251 bytes, at most 28
    std::vector<uint8_t> Steps;
    bool operator==(const TClipProg &) const = default;
};

enum class TClipKind { Steps, Progs };

// Either a run of steps (1 to 255) or a list of programs (1 to 255, each of
// 0 to 255 steps, as a file may hold them).
struct TClip {
    TClipKind Kind = TClipKind::Steps;
    std::vector<uint8_t> Steps;   // Kind == Steps
    std::vector<TClipProg> Progs; // Kind == Progs
    bool operator==(const TClip &) const = default;
};

// A copy of Count steps from First, or of Count programs from First (names
// cut to 28 bytes, as the file keeps them). ERangeError outside the program
// or the set, or for a Count below 1.
TClip StepsClip(const TProg &Prog, int First, int Count);
TClip ProgsClip(const TProgList &List, int First, int Count);
// A new program for the set from a copied one.
std::unique_ptr<TProg> MakeProg(const TClipProg &Prog);

// Both writers raise ERangeError for a clip that the forms cannot hold (an
// empty one, or more than 255 of anything); the copies above never are.
QByteArray ClipToBytes(const TClip &Clip);
QString ClipToText(const TClip &Clip);

// What a reader made of the clipboard: a clip, or nothing and the reason in
// the user's words. The readers take any input, from anywhere.
struct TClipRead {
    std::optional<TClip> Clip;
    QString Error;
};
TClipRead ClipFromBytes(const QByteArray &Data);
TClipRead ClipFromText(const QString &Text);

// Whether a paste may go ahead: empty when it may, otherwise the warning to
// show, in the words of the speed buttons' limits; a refused paste changes
// nothing. The steps go into a program of TargetStepCount steps, the
// programs into a set of SetCount programs.
enum class TClipAction { Paste, Duplicate };
QString PasteStepsRefusal(const TClip &Clip, int TargetStepCount);
QString PasteProgsRefusal(const TClip &Clip, int SetCount, TClipAction Action = TClipAction::Paste);
