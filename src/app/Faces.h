// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The faces the windows were designed with, and what stands in for them on
// a system that lacks them: a face with the same metrics where there is
// one, else the system's own sans or fixed face; never a serif face for
// the windows' text, never a proportional one for code.

#include <QFont>
#include <QString>

// The face itself where it is installed, otherwise its metric twin where
// that is, otherwise the face itself again (the platform substitutes):
// named directly, no search for one runs.
QString FaceOrTwin(const QString &Face, const QString &Twin);

// A sans face the windows' text is drawn with: Face where installed, else
// one with Arial's metrics, which the layout fits, else the system's own.
QString SansFace(const QString &Face);

// "Courier New", else its metric twin, else the system's own fixed face.
const QString &MonoFace();

// MonoFace() at PointSize, asked for as fixed pitch, so that whatever the
// platform substitutes for a face it lacks is monospace too.
QFont MonoFont(int PointSize);

// Font itself where its face is installed and drawn as named, else the
// same font in SansFace's choice: the system's own face may be missing
// too (Windows names it directly, and Wine draws a serif face for it).
QFont WithInstalledFace(QFont Font);
