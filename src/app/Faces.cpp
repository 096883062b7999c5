// SPDX-License-Identifier: GPL-2.0-or-later
#include "Faces.h"

#include <QFontDatabase>

QString FaceOrTwin(const QString &Face, const QString &Twin)
{
    return QFontDatabase::hasFamily(Face) || !QFontDatabase::hasFamily(Twin) ? Face : Twin;
}

QString SansFace(const QString &Face)
{
    for (const QString &face : {Face, QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}) {
        if (QFontDatabase::hasFamily(face))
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
