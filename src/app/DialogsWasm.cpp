// SPDX-License-Identifier: GPL-2.0-or-later
// The file choices of a browser page. A file to open comes from the
// browser's own file chooser and is copied into the page's folder
// (UserFiles.h); a file to save is named in a small dialog of the page and
// then saved there, which offers it as a download. The browser decides
// where a download goes (its downloads folder, or where the user says).
#include "Dialogs.h"

#include "Strings.h"
#include "UserFiles.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <emscripten.h>

namespace {

// The choice being waited for; the browser's answer ends its loop.
QEventLoop *WaitingChoice = nullptr;
bool ChoiceMade = false;

} // namespace

// The browser's answer: a file was copied into the page (its name is
// Module.qirChosenFile), or the chooser was closed without one.
extern "C" EMSCRIPTEN_KEEPALIVE void qir_file_chosen(int Chosen)
{
    ChoiceMade = Chosen != 0;
    if (WaitingChoice)
        WaitingChoice->quit();
}

namespace {

// Shows the browser's file chooser for one file of the kinds in Accept.
// The file chosen is copied into Folder under its own name, which the
// browser gives without any folder; a name that would lead out of the
// folder is made harmless. A file that cannot be read is not copied: the
// editor then reports it as one it cannot open.
EM_JS(void, qir_choose_file, (const char *accept, const char *folder), {
    // Read now: the strings are the caller's, gone once this returns.
    let base = UTF8ToString(folder);
    while (base.endsWith("/"))
        base = base.slice(0, -1);
    const input = document.createElement("input");
    input.type = "file";
    input.accept = UTF8ToString(accept);
    input.style.display = "none";
    let answered = false;
    const answer = (path) => {
        if (answered)
            return;
        answered = true;
        input.remove();
        // The keys go to the editor's canvas again, not to the page.
        const canvas = (Module.qtContainerElements || [])[0];
        if (canvas)
            canvas.focus();
        Module.qirChosenFile = path;
        _qir_file_chosen(path === null ? 0 : 1);
    };
    input.addEventListener("change", () => {
        const file = input.files[0];
        if (!file) {
            answer(null);
            return;
        }
        let name = file.name.split("/").join("_");
        if (name === "" || name === "." || name === "..")
            name = "_" + name;
        const path = base + "/" + name;
        file.arrayBuffer().then((data) => {
            try {
                FS.mkdirTree(base);
                FS.writeFile(path, new Uint8Array(data));
            } catch (e) {
                // Not copied: the editor says it cannot open the file.
                if (FS.analyzePath(path).exists)
                    FS.unlink(path);
            }
            answer(path);
        }, () => {
            if (FS.analyzePath(path).exists)
                FS.unlink(path);
            answer(path);
        });
    });
    input.addEventListener("cancel", () => answer(null));
    document.body.appendChild(input);
    input.click();
});

EM_JS(int, qir_chosen_file_size, (), { return lengthBytesUTF8(Module.qirChosenFile) + 1; });
EM_JS(void, qir_chosen_file_copy, (char *out, int size), { stringToUTF8(Module.qirChosenFile, out, size); });

// The browser's chooser lists files by their extensions: ".qir,.hex,...".
QString AcceptedExtensions(const QString &Filter)
{
    const QStringList parts = Filter.split(u'|');
    QStringList extensions;
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        for (const QString &pattern : parts[i].split(u';')) {
            if (pattern.startsWith(QStringLiteral("*.")) && pattern.indexOf(u'*', 1) < 0)
                extensions << pattern.mid(1);
        }
    }
    return extensions.join(u',');
}

std::optional<QString> ChooseFileToOpen(const TFileDialogRequest &Request)
{
    // One chooser at a time: the page waits for the browser's answer.
    if (WaitingChoice)
        return std::nullopt;
    QEventLoop loop;
    WaitingChoice = &loop;
    ChoiceMade = false;
    qir_choose_file(AcceptedExtensions(Request.Filter).toUtf8().constData(), UserFilesFolder().toUtf8().constData());
    loop.exec();
    WaitingChoice = nullptr;
    if (!ChoiceMade)
        return std::nullopt;
    QByteArray path(qir_chosen_file_size(), Qt::Uninitialized);
    qir_chosen_file_copy(path.data(), int(path.size()));
    return QString::fromUtf8(path.constData());
}

// Qt's own words for its file dialog, from its Russian catalogue.
QString QtFileDialogText(const char *Text) { return QCoreApplication::translate("QFileDialog", Text); }

// The name a download is to have, typed as in a desktop's save dialog: a
// name without extension gets that of the kind chosen.
std::optional<QString> ChooseNameToSave(QWidget *Owner, const TFileDialogRequest &Request)
{
    QDialog dlg(Owner);
    dlg.setObjectName(QStringLiteral("dlgSaveName"));
    dlg.setWindowTitle(QtFileDialogText("Save As"));
    auto *layout = new QVBoxLayout(&dlg);
    auto *form = new QFormLayout;
    auto *name = new QLineEdit(QFileInfo(Request.FileName).fileName(), &dlg);
    name->setObjectName(QStringLiteral("edFileName"));
    name->setMinimumWidth(320);
    form->addRow(QtFileDialogText("File &name:"), name);
    const QStringList kinds = QtFileFilter(Request.Filter).split(QStringLiteral(";;"));
    QComboBox *kind = nullptr;
    if (kinds.size() > 1) {
        kind = new QComboBox(&dlg);
        kind->setObjectName(QStringLiteral("cbFileType"));
        kind->addItems(kinds);
        form->addRow(QtFileDialogText("Files of type:"), kind);
    }
    layout->addLayout(form);
    auto *where = new QLabel(Str::WebSaveWhere, &dlg);
    where->setWordWrap(true);
    layout->addWidget(where);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, &dlg);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // A name, not a path: the page has one folder.
    const auto valid = [name] {
        const QString text = name->text().trimmed();
        return !text.isEmpty() && !text.contains(u'/') && text != u"." && text != u"..";
    };
    QObject::connect(name, &QLineEdit::textChanged, &dlg,
                     [buttons, valid] { buttons->button(QDialogButtonBox::Save)->setEnabled(valid()); });
    buttons->button(QDialogButtonBox::Save)->setEnabled(valid());
    name->selectAll();
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    QString chosen = name->text().trimmed();
    if (QFileInfo(chosen).suffix().isEmpty()) {
        const QString suffix = kind ? FilterSuffix(kind->currentText()) : QString();
        const QString ext = suffix.isEmpty() ? Request.DefaultSuffix : suffix;
        if (!ext.isEmpty())
            chosen += u'.' + ext;
    }
    return QDir(UserFilesFolder()).filePath(chosen);
}

} // namespace

std::optional<QString> TQtDialogs::FileName(QWidget *Owner, const TFileDialogRequest &Request)
{
    return Request.Kind == TFileDialogKind::Open ? ChooseFileToOpen(Request) : ChooseNameToSave(Owner, Request);
}
