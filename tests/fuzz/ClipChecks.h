// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What every clip a reader accepts must be: within what both forms can
// hold, and the same clip again after a trip through either writer.

#include "ProgsClipboard.h"
#include "Strings.h"

#include <QString>

inline void Check(bool Condition)
{
    if (!Condition)
        __builtin_trap();
}

inline void CheckAccepted(const TClipRead &Read)
{
    Check(Read.Clip.has_value() && Read.Error.isEmpty());
    const TClip &clip = *Read.Clip;
    if (clip.Kind == TClipKind::Steps) {
        Check(clip.Progs.empty());
        Check(!clip.Steps.empty() && clip.Steps.size() <= 255);
    } else {
        Check(clip.Steps.empty());
        Check(!clip.Progs.empty() && clip.Progs.size() <= 255);
        for (const TClipProg &prog : clip.Progs)
            Check(prog.Steps.size() <= 255 && prog.Hint.size() <= TProgList::HintMax);
    }

    const TClipRead fromText = ClipFromText(ClipToText(clip));
    Check(fromText.Clip && *fromText.Clip == clip);
    const TClipRead fromBytes = ClipFromBytes(ClipToBytes(clip));
    Check(fromBytes.Clip && *fromBytes.Clip == clip);

    // The limits: a clip goes in exactly when what it makes stays within them.
    if (clip.Kind == TClipKind::Steps) {
        Check(PasteStepsRefusal(clip, 0).isEmpty() == (clip.Steps.size() <= size_t(MaxSteps)));
        Check(!PasteStepsRefusal(clip, MaxSteps).isEmpty());
        Check(PasteProgsRefusal(clip, 0) == Str::ClipNotProgs);
    } else {
        bool fits = clip.Progs.size() <= size_t(MaxProgs);
        for (const TClipProg &prog : clip.Progs)
            fits = fits && !prog.Steps.empty() && prog.Steps.size() <= size_t(MaxSteps);
        Check(PasteProgsRefusal(clip, 0).isEmpty() == fits);
        Check(!PasteProgsRefusal(clip, MaxProgs, TClipAction::Duplicate).isEmpty());
        Check(PasteStepsRefusal(clip, 0) == Str::ClipNotSteps);
    }
}

// A rejected input gives nothing, and says why in the given form.
inline void CheckRejected(const TClipRead &Read, const QString &Prefix, const QString &Other = QString())
{
    Check(!Read.Clip.has_value());
    Check(Read.Error.startsWith(Prefix) || (!Other.isEmpty() && Read.Error == Other));
}
