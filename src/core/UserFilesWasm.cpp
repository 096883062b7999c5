// SPDX-License-Identifier: GPL-2.0-or-later
// A browser page: files come from the browser's file chooser into the
// page's memory and leave it as downloads.
#include "UserFiles.h"

#include <QDir>
#include <QFileInfo>

#include <emscripten.h>

namespace {

// The browser saves the bytes as a file of that name, in its downloads
// folder or where the user says. The link's address outlives the click for
// a while: some browsers read it only after the click has returned. Under
// Node.js (the core's tests) there is no page, and the file stays in memory.
EM_JS(void, qir_offer_download, (const char *name, const char *data, int size), {
    if (typeof document === "undefined")
        return;
    const url = URL.createObjectURL(new Blob([HEAPU8.slice(data, data + size)], {type: "application/octet-stream"}));
    const link = document.createElement("a");
    link.href = url;
    link.download = UTF8ToString(name);
    link.style.display = "none";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
});

// The page's file system is emscripten's, made here as the chooser's
// copies are.
EM_JS(void, qir_make_folder, (const char *path), { FS.mkdirTree(UTF8ToString(path)); });

} // namespace

// A folder of the page's own, the same all along (the home folder a page
// has depends on what its environment holds when asked).
QString UserFilesFolder()
{
    static const QString folder = [] {
        const QString path = QStringLiteral("/files");
        qir_make_folder(path.toUtf8().constData());
        return path;
    }();
    return folder;
}

void HandOverSavedFile(const QString &FileName, const QByteArray &Data)
{
    const QByteArray name = QFileInfo(FileName).fileName().toUtf8();
    qir_offer_download(name.constData(), Data.constData(), int(Data.size()));
}

QString UserPath(const QString &Path)
{
    // The folder may be the root ("/" when the page has no home).
    const QFileInfo file(QDir::cleanPath(Path));
    return file.absolutePath() == QDir::cleanPath(UserFilesFolder()) ? file.fileName() : Path;
}
