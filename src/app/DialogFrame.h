// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the editor's modal dialogs share: the face the layout was drawn
// with, a fixed frame, and labels that take the size of their text.

#include <QFont>
#include <QString>

class QDialog;
class QPushButton;

// Face at the given point size where it is installed; elsewhere a face with
// Arial's metrics, which the layout fits, or the system's own sans face.
QFont DesignFont(const QString &Face, int PointSize);

// A dialog of fixed client size (its drawn size), with no minimise or
// maximise box; Ok accepts and Cancel rejects it (Esc and the close box
// reject it too; a dialog that decides itself passes neither), and every
// label is as wide as its text.
void SetUpFixedDialog(QDialog &Dialog, const QString &Face, QPushButton *Ok, QPushButton *Cancel);

// A caption shown as it is (a file or program name): Qt would take "[*]"
// in it for the modified mark.
QString LiteralTitle(QString Title);
