// SPDX-License-Identifier: GPL-2.0-or-later
// Playing a picture's records onto a QPainter.

#include "EmfShared.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>

#include <uemf_safe.h>

#include <cstddef>
#include <cstring>
#include <vector>

using namespace EmfDetail;

namespace {

struct TPlayObject {
    enum Kind { None, Pen, Brush, Font } Type = None;
    QColor Color;
    bool Null = false;
    QFont TextFont;
};

struct TPlayer {
    QPainter &P;
    std::vector<TPlayObject> Table;
    QPen Pen{Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin};
    QBrush Brush{Qt::white};
    QFont TextFont = PlatformFont(QStringLiteral("System"), 16);
    std::unique_ptr<QFontMetrics> TextMetrics; // of TextFont on the painter's device
    QColor TextColor = Qt::black;
    QColor BkColor = Qt::white;
    uint32_t BkMode = U_OPAQUE;
    uint32_t TextAlign = U_TA_TOP | U_TA_LEFT;

    // The part of the picture the painter can show; drawings wholly outside
    // it are skipped, which keeps repainting a small window over a large
    // diagram fast.
    QRect Visible;

    explicit TPlayer(QPainter &Painter) : P(Painter)
    {
        QRectF area;
        if (const QPaintDevice *dev = P.device())
            area = QRectF(0, 0, dev->width(), dev->height());
        if (const QPaintEngine *engine = P.paintEngine(); engine && !engine->systemClip().isEmpty())
            area &= QRectF(engine->systemClip().boundingRect());
        area = P.deviceTransform().inverted().mapRect(area);
        if (P.hasClipping())
            area &= P.clipBoundingRect();
        Visible = area.toAlignedRect().adjusted(-1, -1, 1, 1);
    }

    bool Shows(const QRect &R) const { return R.intersects(Visible); }

    template <class T> static const T &As(const char *Record) { return *reinterpret_cast<const T *>(Record); }

    TPlayObject *Object(uint32_t Index)
    {
        return Index < Table.size() ? &Table[Index] : nullptr;
    }

    void SelectStock(uint32_t Index)
    {
        switch (Index) {
        case U_WHITE_BRUSH: Brush = QBrush(Qt::white); break;
        case U_BLACK_BRUSH: Brush = QBrush(Qt::black); break;
        case U_NULL_BRUSH: Brush = Qt::NoBrush; break;
        case U_WHITE_PEN: Pen.setStyle(Qt::SolidLine); Pen.setColor(Qt::white); break;
        case U_BLACK_PEN: Pen.setStyle(Qt::SolidLine); Pen.setColor(Qt::black); break;
        case U_NULL_PEN: Pen.setStyle(Qt::NoPen); break;
        default: break; // stock fonts and palettes change nothing we draw
        }
    }

    void Select(uint32_t Index)
    {
        if (Index & U_STOCK_OBJECT) {
            SelectStock(Index);
            return;
        }
        const TPlayObject *o = Object(Index);
        if (!o)
            return;
        switch (o->Type) {
        case TPlayObject::Pen:
            Pen.setStyle(o->Null ? Qt::NoPen : Qt::SolidLine);
            Pen.setColor(o->Color);
            break;
        case TPlayObject::Brush:
            Brush = o->Null ? QBrush(Qt::NoBrush) : QBrush(o->Color);
            break;
        case TPlayObject::Font:
            TextFont = o->TextFont;
            TextMetrics.reset();
            break;
        case TPlayObject::None:
            break;
        }
    }

    void Store(uint32_t Index, TPlayObject Obj)
    {
        if (Index == 0 || Index > 0xFFFF)
            return;
        if (Index >= Table.size())
            Table.resize(Index + 1);
        Table[Index] = std::move(Obj);
    }

    void Text(const char *Record)
    {
        const auto &emr = As<U_EMREXTTEXTOUTW>(Record);
        const uint32_t size = emr.emr.nSize;
        const U_EMRTEXT &t = emr.emrtext;
        const uint32_t n = t.nChars;
        const bool hasRect = !(t.fOptions & U_ETO_NO_RECT);
        const uint32_t textBase = uint32_t(offsetof(U_EMREXTTEXTOUTW, emrtext));
        const uint32_t offDxField = textBase + uint32_t(sizeof(U_EMRTEXT)) + (hasRect ? uint32_t(sizeof(U_RECTL)) : 0);
        if (offDxField + 4 > size)
            return;
        uint32_t offDx;
        std::memcpy(&offDx, Record + offDxField, 4);
        if (qint64(t.offString) + qint64(n) * 2 > size || qint64(offDx) + qint64(n) * 4 > size)
            return;
        U_RECTL rcl = RectL(0, 0, -1, -1);
        if (hasRect)
            std::memcpy(&rcl, Record + textBase + sizeof(U_EMRTEXT), sizeof rcl);

        QString text(qsizetype(n), Qt::Uninitialized);
        std::memcpy(text.data(), Record + t.offString, size_t(n) * 2);
        std::vector<int32_t> dx(n);
        std::memcpy(dx.data(), Record + offDx, size_t(n) * 4);
        qint64 width = 0;
        for (int32_t d : dx)
            width += d;

        const QRect clipRect(rcl.left, rcl.top, rcl.right - rcl.left, rcl.bottom - rcl.top);
        if ((t.fOptions & U_ETO_CLIPPED) && !Shows(clipRect))
            return;
        if (!TextMetrics)
            TextMetrics = std::make_unique<QFontMetrics>(TextFont, P.device());
        const QFontMetrics &fm = *TextMetrics;
        qint64 x = t.ptlReference.x;
        qint64 top = t.ptlReference.y;
        if ((TextAlign & U_TA_CENTER) == U_TA_CENTER)
            x -= width / 2;
        else if (TextAlign & U_TA_RIGHT)
            x -= width;
        if ((TextAlign & U_TA_BASELINE) == U_TA_BASELINE)
            top -= fm.ascent();
        else if (TextAlign & U_TA_BOTTOM)
            top -= fm.ascent() + fm.descent();

        P.save();
        if (t.fOptions & U_ETO_CLIPPED)
            P.setClipRect(clipRect, Qt::IntersectClip);
        if (t.fOptions & U_ETO_OPAQUE)
            P.fillRect(clipRect, BkColor);
        if (BkMode == U_OPAQUE)
            P.fillRect(QRect(int(x), int(top), int(width), fm.ascent() + fm.descent()), BkColor);
        P.setFont(TextFont);
        P.setPen(TextColor);
        const int baseline = int(top) + fm.ascent();
        for (uint32_t i = 0; i < n; ++i) {
            if (!text[qsizetype(i)].isSpace())
                P.drawText(QPoint(int(x), baseline), QString(text[qsizetype(i)]));
            x += dx[i];
        }
        P.restore();
    }

    void Play(const char *Record, uint32_t Type)
    {
        switch (Type) {
        case U_EMR_CREATEPEN: {
            const auto &r = As<U_EMRCREATEPEN>(Record);
            TPlayObject o;
            o.Type = TPlayObject::Pen;
            o.Null = (r.lopn.lopnStyle & 0xF) == U_PS_NULL;
            o.Color = FromColorRef(r.lopn.lopnColor);
            Store(r.ihPen, o);
            break;
        }
        case U_EMR_CREATEBRUSHINDIRECT: {
            const auto &r = As<U_EMRCREATEBRUSHINDIRECT>(Record);
            TPlayObject o;
            o.Type = TPlayObject::Brush;
            o.Null = r.lb.lbStyle == U_BS_NULL;
            o.Color = FromColorRef(r.lb.lbColor);
            Store(r.ihBrush, o);
            break;
        }
        case U_EMR_EXTCREATEFONTINDIRECTW: {
            const auto &r = As<U_EMREXTCREATEFONTINDIRECTW>(Record);
            const U_LOGFONT &lf = r.elfw.elfLogFont;
            const auto *face = reinterpret_cast<const char16_t *>(lf.lfFaceName);
            const QString name = QString::fromUtf16(face, std::find(face, face + U_LF_FACESIZE, u'\0') - face);
            TPlayObject o;
            o.Type = TPlayObject::Font;
            o.TextFont = PlatformFont(name, lf.lfHeight, lf.lfWeight ? lf.lfWeight : U_FW_NORMAL, lf.lfItalic);
            Store(r.ihFont, o);
            break;
        }
        case U_EMR_SELECTOBJECT:
            Select(As<U_EMRSELECTOBJECT>(Record).ihObject);
            break;
        case U_EMR_DELETEOBJECT:
            if (TPlayObject *o = Object(As<U_EMRDELETEOBJECT>(Record).ihObject))
                *o = TPlayObject();
            break;
        case U_EMR_SETBKMODE:
            BkMode = As<U_EMRSETBKMODE>(Record).iMode;
            break;
        case U_EMR_SETTEXTCOLOR:
            TextColor = FromColorRef(As<U_EMRSETTEXTCOLOR>(Record).crColor);
            break;
        case U_EMR_SETBKCOLOR:
            BkColor = FromColorRef(As<U_EMRSETBKCOLOR>(Record).crColor);
            break;
        case U_EMR_SETTEXTALIGN:
            TextAlign = As<U_EMRSETTEXTALIGN>(Record).iMode;
            break;
        case U_EMR_RECTANGLE: {
            const U_RECTL &b = As<U_EMRRECTANGLE>(Record).rclBox;
            // An inclusive box: the one-unit outline runs on its first and
            // last pixels, the brush fills what lies inside. Filled as exact
            // rectangles, which stay pixel-true under any translation.
            if (b.right < b.left || b.bottom < b.top)
                break;
            const QRect box(QPoint(b.left, b.top), QPoint(b.right, b.bottom));
            if (!Shows(box))
                break;
            if (Pen.style() == Qt::NoPen) {
                P.fillRect(box.adjusted(0, 0, -1, -1), Brush);
                break;
            }
            P.fillRect(box.adjusted(1, 1, -1, -1), Brush);
            const QColor c = Pen.color();
            P.fillRect(QRect(box.left(), box.top(), box.width(), 1), c);
            P.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), c);
            P.fillRect(QRect(box.left(), box.top(), 1, box.height()), c);
            P.fillRect(QRect(box.right(), box.top(), 1, box.height()), c);
            break;
        }
        case U_EMR_BITBLT: {
            const auto &r = As<U_EMRBITBLT>(Record);
            if (r.dwRop == U_PATCOPY && r.cbBmiSrc == 0 && Shows(QRect(r.Dest.x, r.Dest.y, r.cDest.x, r.cDest.y)))
                P.fillRect(QRect(r.Dest.x, r.Dest.y, r.cDest.x, r.cDest.y), Brush);
            break;
        }
        case U_EMR_EXTTEXTOUTW:
            Text(Record);
            break;
        default:
            break; // nothing else is ever recorded
        }
    }
};

} // namespace

void TEmfPicture::Play(QPainter &Painter) const
{
    if (FBytes.size() < qsizetype(sizeof(U_EMRHEADER)))
        return;
    const char *data = FBytes.constData();
    const auto size = quint64(FBytes.size());

    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    TPlayer player(Painter);
    quint64 off = 0;
    while (off + sizeof(U_EMR) <= size) {
        U_EMR emr;
        std::memcpy(&emr, data + off, sizeof emr);
        if (emr.nSize < sizeof(U_EMR) || emr.nSize % 4 != 0 || off + emr.nSize > size)
            break;
        // Records live in a QByteArray, which keeps them 4-byte aligned.
        const char *record = data + off;
        if (!U_emf_record_safe(record))
            break;
        if (emr.iType == U_EMR_EOF)
            break;
        player.Play(record, emr.iType);
        off += emr.nSize;
    }
    Painter.restore();
}
