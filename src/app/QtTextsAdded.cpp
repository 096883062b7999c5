// SPDX-License-Identifier: GPL-2.0-or-later
#include "QtTextsAdded.h"

#include <cstring>

// Looks up a text by exact, case-sensitive match of both context and source in a small fixed
// table, so "Folder" asked under another context finds nothing here.
QString TQtTextsAdded::translate(const char *Context, const char *SourceText, const char *, int) const
{
    struct TText {
        const char *Context;
        const char *Source;
        const char16_t *Russian;
    };
    // As the system's own file windows name them.
    static constexpr TText Texts[] = {
        {"QAbstractFileIconProvider", "Folder", u"Папка"},
        {"QAbstractFileIconProvider", "File Folder", u"Папка с файлами"},
        {"QAbstractFileIconProvider", "Drive", u"Диск"},
        {"QAbstractFileIconProvider", "Shortcut", u"Ярлык"},
        {"QAbstractFileIconProvider", "Alias", u"Псевдоним"},
        {"QAbstractFileIconProvider", "Unknown", u"Неизвестно"},
    };
    if (!Context || !SourceText)
        return {};
    for (const TText &t : Texts)
        if (std::strcmp(Context, t.Context) == 0 && std::strcmp(SourceText, t.Source) == 0)
            return QString::fromUtf16(t.Russian);
    // A null string tells Qt that this translator has no answer, and the translators installed
    // earlier are asked next.
    return {};
}
