// SPDX-License-Identifier: GPL-2.0-or-later
#include "Faces.h"

#include <QFontDatabase>
#include <QFontInfo>

QString FaceOrTwin(const QString &Face, const QString &Twin)
{
    return QFontDatabase::hasFamily(Face) || !QFontDatabase::hasFamily(Twin) ? Face : Twin;
}

namespace {

// A face listed can still be drawn with another: Wine lists Windows' "MS
// Shell Dlg" and draws it with whatever face comes first.
bool DrawnAsNamed(const QString &Face)
{
    return QFontDatabase::hasFamily(Face) && QFontInfo(QFont(Face)).family().compare(Face, Qt::CaseInsensitive) == 0;
}

} // namespace

QString SansFace(const QString &Face)
{
    for (const QString &face : {Face, QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}) {
        if (DrawnAsNamed(face))
            return face;
    }
    // The face the system draws its own windows with: a sans face.
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

const QString &MonoFace()
{
    static const QString face = [] {
        const QString named = FaceOrTwin(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        return QFontDatabase::hasFamily(named) ? named : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return face;
}

QFont MonoFont(int PointSize)
{
    QFont font(MonoFace(), PointSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

QFont WithInstalledFace(QFont Font)
{
    if (!DrawnAsNamed(Font.family()))
        Font.setFamily(SansFace(Font.family()));
    return Font;
}
