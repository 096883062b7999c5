// SPDX-License-Identifier: GPL-2.0-or-later
#include "FileKind.h"

#include "FileNames.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

// Intel HEX: the first byte that is not blank is a record's colon.
bool LooksLikeHex(const QByteArray &Head)
{
    for (const char c : Head) {
        if (c == ':')
            return true;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return false;
}

bool HasSuffix(const QString &FileName, const QStringList &Suffixes)
{
    return Suffixes.contains(QFileInfo(FileName).suffix(), Qt::CaseInsensitive);
}

} // namespace

bool IsText(const QByteArray &Head)
{
    // Some ASCII, too: erased flash (0xFF throughout) is no letters, while
    // a header of Russian names still has its C around them.
    qsizetype ascii = 0;
    for (const char c : Head) {
        const uchar b = uchar(c);
        if (b < 0x20 ? (b != '\n' && b != '\r' && b != '\t' && b != '\f') : b == 0x7F)
            return false;
        ascii += b < 0x80;
    }
    return ascii * 8 >= Head.size();
}

TFileKind FileKindOf(const QByteArray &Head, const QString &FileName)
{
    if (Head.startsWith("!QIR"))
        return TFileKind::ProgSet;
    if (Head.startsWith("\x7F" "ELF"))
        return TFileKind::Elf;
    if (!Head.isEmpty()) {
        const QByteArray head = Head.left(FileKindHeadSize);
        if (LooksLikeHex(head))
            return TFileKind::IntelHex;
        // The generator's comment names the program in every header it makes.
        if (IsText(head) && head.contains("QIR!Prog"))
            return TFileKind::Header;
    }
    static const QStringList images = {QStringLiteral("bin"), QStringLiteral("img"), QStringLiteral("raw"),
                                       QStringLiteral("rom"), QStringLiteral("elf"), QStringLiteral("hex"),
                                       QStringLiteral("ihex"), QStringLiteral("ihx")};
    static const QStringList headers = {QStringLiteral("h"), QStringLiteral("hh"), QStringLiteral("hpp")};
    if (HasSuffix(FileName, images))
        return TFileKind::RawImage;
    if (HasSuffix(FileName, headers))
        return TFileKind::Header;
    return TFileKind::Unknown;
}

TFileKind FileKindOfFile(const QString &FileName)
{
    // Only a regular file is read: a FIFO would block.
    if (!NotRegularFileKind(FileName).isEmpty())
        return FileKindOf(QByteArray(), FileName);
    return FileKindOf(ReadFileHead(FileName, FileKindHeadSize).value_or(QByteArray()), FileName);
}

bool IsFirmwareKind(TFileKind Kind)
{
    return Kind == TFileKind::Elf || Kind == TFileKind::IntelHex || Kind == TFileKind::RawImage;
}
