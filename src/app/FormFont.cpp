/*
 * Builds a font in the requested face, or in Arial where the font database lacks that family.
 */
#include "FormFont.h"

#include <QFontDatabase>

QFont FormFont(const QString &Face, int Points)
{
    return QFont(QFontDatabase::hasFamily(Face) ? Face : QStringLiteral("Arial"), Points);
}
