// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Reading a written .emf file back with readers that are not ours:
// libuemf's record structures and safety checks for the records, and
// Debian's emf2svg-conv for what a viewer draws.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QXmlStreamReader>

#include <uemf.h>
#include <uemf_safe.h>

#include <cstring>
#include <vector>

namespace EmfRead {

// One record of the file, pointing into the bytes it was read from.
struct TRecord {
    uint32_t Type;
    const char *Data;

    template <class T> const T &As() const { return *reinterpret_cast<const T *>(Data); }
};

// Splits the file into records; every record must pass libuemf's safety
// check, the first must be the header and the last the end-of-file record.
// An empty result with Error set means the file is malformed.
inline std::vector<TRecord> Records(const QByteArray &Bytes, QString *Error)
{
    std::vector<TRecord> out;
    const char *data = Bytes.constData();
    const auto size = quint64(Bytes.size());
    quint64 off = 0;
    while (off < size) {
        if (off + sizeof(U_EMR) > size) {
            *Error = QStringLiteral("truncated record at %1").arg(off);
            return {};
        }
        const auto *emr = reinterpret_cast<const U_EMR *>(data + off);
        if (emr->nSize < sizeof(U_EMR) || emr->nSize % 4 || off + emr->nSize > size) {
            *Error = QStringLiteral("bad record size at %1").arg(off);
            return {};
        }
        if (!U_emf_record_safe(data + off)) {
            *Error = QStringLiteral("libuemf rejects record %1 (type %2)").arg(out.size()).arg(emr->iType);
            return {};
        }
        out.push_back({emr->iType, data + off});
        off += emr->nSize;
    }
    if (out.empty() || out.front().Type != U_EMR_HEADER || out.back().Type != U_EMR_EOF) {
        *Error = QStringLiteral("no header or no end-of-file record");
        return {};
    }
    return out;
}

inline QRect Rect(const U_RECTL &R)
{
    return QRect(QPoint(R.left, R.top), QPoint(R.right, R.bottom)); // inclusive, as recorded
}

inline QColor Color(const U_COLORREF &C)
{
    return QColor(C.Red, C.Green, C.Blue);
}

// An EMR_EXTTEXTOUTW record, with the text colour in force when it was drawn.
struct TText {
    QString Text;
    QPoint Reference;
    QRect Clip; // as recorded: right and bottom exclusive
    uint32_t Options = 0;
    uint32_t GraphicsMode = 0;
    float ExScale = 0;
    float EyScale = 0;
    QRect Bounds;
    std::vector<int32_t> Dx;
    QColor Color;
};

inline std::vector<TText> Texts(const std::vector<TRecord> &Records)
{
    std::vector<TText> out;
    QColor color = Qt::black; // the device's default
    for (const TRecord &r : Records) {
        if (r.Type == U_EMR_SETTEXTCOLOR)
            color = Color(r.As<U_EMRSETTEXTCOLOR>().crColor);
        if (r.Type != U_EMR_EXTTEXTOUTW)
            continue;
        const auto &e = r.As<U_EMREXTTEXTOUTW>();
        TText t;
        t.Reference = QPoint(e.emrtext.ptlReference.x, e.emrtext.ptlReference.y);
        t.Options = e.emrtext.fOptions;
        t.GraphicsMode = e.iGraphicsMode;
        t.ExScale = e.exScale;
        t.EyScale = e.eyScale;
        t.Bounds = Rect(e.rclBounds);
        const char *text = reinterpret_cast<const char *>(&e.emrtext);
        U_RECTL rcl;
        std::memcpy(&rcl, text + sizeof(U_EMRTEXT), sizeof rcl); // present unless U_ETO_NO_RECT
        t.Clip = QRect(rcl.left, rcl.top, rcl.right - rcl.left, rcl.bottom - rcl.top);
        uint32_t offDx;
        std::memcpy(&offDx, text + sizeof(U_EMRTEXT) + sizeof(U_RECTL), 4);
        t.Text = QString::fromUtf16(reinterpret_cast<const char16_t *>(r.Data + e.emrtext.offString),
                                    qsizetype(e.emrtext.nChars));
        t.Dx.resize(e.emrtext.nChars);
        std::memcpy(t.Dx.data(), r.Data + offDx, t.Dx.size() * 4);
        t.Color = color;
        out.push_back(t);
    }
    return out;
}

inline std::vector<QRect> Rectangles(const std::vector<TRecord> &Records)
{
    std::vector<QRect> out;
    for (const TRecord &r : Records)
        if (r.Type == U_EMR_RECTANGLE)
            out.push_back(Rect(r.As<U_EMRRECTANGLE>().rclBox));
    return out;
}

// What emf2svg-conv makes of the file.
struct TSvgRect {
    QRectF Rect;
    QString Fill;
    QString Stroke;
};
struct TSvgText {
    QPointF Pos;
    QString Text;
    QString Fill;
    QString Family;
    double Size = 0;
};
struct TSvg {
    QSizeF Size;
    std::vector<TSvgRect> Rects;
    std::vector<TSvgText> Texts;
    int Paths = 0;
};

inline QString Emf2SvgProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("emf2svg-conv"));
}

// Converts EmfFile to SvgFile and reads the result; Error set on failure.
inline TSvg Svg(const QString &EmfFile, const QString &SvgFile, QString *Error)
{
    TSvg svg;
    QProcess p;
    p.start(Emf2SvgProgram(), {QStringLiteral("-i"), EmfFile, QStringLiteral("-o"), SvgFile});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *Error = QStringLiteral("emf2svg-conv failed: %1").arg(QString::fromLocal8Bit(p.readAllStandardError()));
        return svg;
    }
    QFile f(SvgFile);
    if (!f.open(QIODevice::ReadOnly)) {
        *Error = QStringLiteral("no SVG written");
        return svg;
    }
    QXmlStreamReader xml(&f);
    const auto num = [&](const char *name) { return xml.attributes().value(QLatin1String(name)).toDouble(); };
    const auto str = [&](const char *name) { return xml.attributes().value(QLatin1String(name)).toString(); };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("svg")) {
            svg.Size = QSizeF(num("width"), num("height"));
        } else if (xml.name() == QLatin1String("rect")) {
            svg.Rects.push_back({QRectF(num("x"), num("y"), num("width"), num("height")), str("fill"), str("stroke")});
        } else if (xml.name() == QLatin1String("text")) {
            TSvgText t{QPointF(num("x"), num("y")), QString(), str("fill"), str("font-family"), num("font-size")};
            t.Text = xml.readElementText();
            svg.Texts.push_back(t);
        } else if (xml.name() == QLatin1String("path")) {
            ++svg.Paths;
        }
    }
    if (xml.hasError())
        *Error = QStringLiteral("SVG: %1").arg(xml.errorString());
    return svg;
}

} // namespace EmfRead
