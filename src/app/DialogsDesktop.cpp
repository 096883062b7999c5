// SPDX-License-Identifier: GPL-2.0-or-later
// The file dialogs of a desktop system: Qt's own, configured as asked.
#include "Dialogs.h"

#include "QtSettingsSink.h"

#include <QFileDialog>

void TFileDialogDeleter::operator()(QFileDialog *Dialog) const
{
    const TQtSettingsSink sink;
    delete Dialog;
}

TFileDialogPtr TQtDialogs::CreateFileDialog(QWidget *Owner, const TFileDialogRequest &Request)
{
    TFileDialogPtr dlg;
    {
        // Made as it is destroyed, with Qt's settings going nowhere: opening
        // them to read the saved state would already make their key.
        const TQtSettingsSink sink;
        dlg.reset(new QFileDialog(Owner, QString(), Request.Directory, QtFileFilter(Request.Filter)));
    }
    if (Request.Kind == TFileDialogKind::Open) {
        dlg->setAcceptMode(QFileDialog::AcceptOpen);
        // A name that cannot be opened is reported by the reader.
        dlg->setFileMode(QFileDialog::AnyFile);
    } else {
        dlg->setAcceptMode(QFileDialog::AcceptSave);
        dlg->setFileMode(QFileDialog::AnyFile);
        dlg->setOption(QFileDialog::DontConfirmOverwrite, false);
    }
    dlg->setDefaultSuffix(Request.DefaultSuffix);
    // With several kinds of file on offer, a name typed without extension
    // gets that of the kind in view.
    if (dlg->nameFilters().size() > 1) {
        QObject::connect(dlg.get(), &QFileDialog::filterSelected, dlg.get(), [d = dlg.get()](const QString &Filter) {
            if (const QString suffix = FilterSuffix(Filter); !suffix.isEmpty())
                d->setDefaultSuffix(suffix);
        });
    }
    dlg->setSizeGripEnabled(true);
    if (!Request.FileName.isEmpty())
        dlg->selectFile(Request.FileName);
    return dlg;
}

std::optional<QString> TQtDialogs::FileName(QWidget *Owner, const TFileDialogRequest &Request)
{
    auto dlg = CreateFileDialog(Owner, Request);
    if (dlg->exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty())
        return std::nullopt;
    return dlg->selectedFiles().constFirst();
}
