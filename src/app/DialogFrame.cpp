// SPDX-License-Identifier: GPL-2.0-or-later
#include "DialogFrame.h"

#include "Faces.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

// Gives dialogs their font, fixed frame and button wiring, and escapes captures of Qt's modified
// mark in captions.
QFont DesignFont(const QString &Face, int PointSize)
{
    return QFont(SansFace(Face), PointSize);
}

void SetUpFixedDialog(QDialog &Dialog, const QString &Face, QPushButton *Ok, QPushButton *Cancel)
{
    Dialog.setFont(DesignFont(Face, 8));
    Dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint);
    // Fixes the size the dialog has now, so the caller must have laid it out before this call.
    Dialog.setFixedSize(Dialog.size());
    // Measured after setFont, since the labels' text widths depend on the face.
    for (QLabel *label : Dialog.findChildren<QLabel *>())
        label->adjustSize();
    if (Ok)
        QObject::connect(Ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
    if (Cancel)
        QObject::connect(Cancel, &QPushButton::clicked, &Dialog, &QDialog::reject);
}

QString LiteralTitle(QString Title)
{
    // Qt shows a doubled mark as one literal "[*]": "a[*].qir" becomes "a[*][*].qir" and reads
    // "a[*].qir" in the title.
    return Title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}
