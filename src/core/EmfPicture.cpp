#include "EmfPicture.h"

#include "Errors.h"
#include "Format.h"
#include "Strings.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QSaveFile>

#include <uemf.h>
#include <uemf_safe.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

using Dev = TEmfReferenceDevice;

// Hundredths of a millimetre across the reference device.
constexpr qint64 DevWidth01Mm = qint64(Dev::WidthMm) * 100;
constexpr qint64 DevHeight01Mm = qint64(Dev::HeightMm) * 100;

// a * b / c rounded to the nearest integer, halves away from zero.
qint64 MulDiv(qint64 a, qint64 b, qint64 c)
{
    const qint64 p = a * b;
    const qint64 q = p / c;
    const qint64 r = p % c;
    if (2 * (r < 0 ? -r : r) >= c)
        return p < 0 ? q - 1 : q + 1;
    return q;
}

U_COLORREF ColorRef(const QColor &C)
{
    const QColor rgb = C.toRgb();
    return colorref3_set(uint8_t(rgb.red()), uint8_t(rgb.green()), uint8_t(rgb.blue()));
}

QColor FromColorRef(const U_COLORREF &C)
{
    return QColor(C.Red, C.Green, C.Blue);
}

U_RECTL RectL(int Left, int Top, int Right, int Bottom)
{
    U_RECTL r;
    r.left = Left;
    r.top = Top;
    r.right = Right;
    r.bottom = Bottom;
    return r;
}

bool FontSystemRunning()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// A font as the platform sees it from a logical-font height in drawing units:
// a negative height is the character height, i.e. the em size.
QFont PlatformFont(const QString &Name, int LogicalHeight, int Weight = U_FW_NORMAL, bool Italic = false)
{
    QFont f(Name);
    f.setPixelSize(std::max(1, std::abs(LogicalHeight)));
    f.setWeight(QFont::Weight(std::clamp(Weight, 1, 1000)));
    f.setItalic(Italic);
    return f;
}

} // namespace

// ---------------------------------------------------------------- picture

void TEmfPicture::Clear()
{
    FBytes.clear();
    FWidth = 0;
    FHeight = 0;
}

void TEmfPicture::SetSize(int AWidth, int AHeight)
{
    if (AWidth < 0 || AHeight < 0)
        throw ERangeError();
    FWidth = AWidth;
    FHeight = AHeight;
}

void TEmfPicture::SaveToFile(const QString &FileName) const
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(Format(Str::PictureFileError, {FileName, file.errorString()}));
    if (file.write(FBytes) != FBytes.size() || !file.commit())
        throw EFileError(Format(Str::PictureFileError, {FileName, file.errorString()}));
}

// ---------------------------------------------------------------- recording

struct TEmfCanvas::TState {
    QByteArray Records; // everything after the header
    quint32 RecordCount = 1; // the header counts
    std::vector<bool> Handles{false}; // slot 0 belongs to the metafile itself
    int PeakHandles = 0;
    bool HasBounds = false;
    U_RECTL Bounds = RectL(0, 0, -1, -1);
    bool Closed = false;

    uint32_t Pen = 0;
    uint32_t Brush = 0;
    QColor BrushColor = Qt::white; // the device's default brush
    QColor RecordedBrushColor;

    uint32_t Font = 0;
    QString FontName = QStringLiteral("System");
    int FontSize = 10;
    QColor FontColor = Qt::black;
    bool TextColorRecorded = false;
    QColor RecordedTextColor;

    // Measuring of the current font.
    std::unique_ptr<QFontMetrics> Metrics;
    QHash<char16_t, int> Advances;

    void Append(char *Record)
    {
        if (!Record)
            throw std::bad_alloc();
        const auto *emr = reinterpret_cast<const U_EMR *>(Record);
        Records.append(Record, qsizetype(emr->nSize));
        std::free(Record);
        ++RecordCount;
    }

    uint32_t NewHandle()
    {
        auto it = std::find(Handles.begin() + 1, Handles.end(), false);
        const auto index = uint32_t(it - Handles.begin());
        if (it == Handles.end())
            Handles.push_back(true);
        else
            *it = true;
        PeakHandles = std::max(PeakHandles, int(std::count(Handles.begin(), Handles.end(), true)));
        return index;
    }

    void DeleteHandle(uint32_t &Index)
    {
        Append(U_EMRDELETEOBJECT_set(Index));
        Handles[Index] = false;
        Index = 0;
    }

    void AddBounds(const U_RECTL &R)
    {
        if (R.left > R.right || R.top > R.bottom)
            return;
        if (!HasBounds) {
            Bounds = R;
            HasBounds = true;
            return;
        }
        Bounds.left = std::min(Bounds.left, R.left);
        Bounds.top = std::min(Bounds.top, R.top);
        Bounds.right = std::max(Bounds.right, R.right);
        Bounds.bottom = std::max(Bounds.bottom, R.bottom);
    }

    // Pen and brush are created when a drawing first needs them, as a
    // device context does; a changed brush colour makes a new brush.
    void RealizePen()
    {
        if (Pen)
            return;
        U_POINT width;
        width.x = 1;
        width.y = 0;
        Pen = NewHandle();
        Append(U_EMRCREATEPEN_set(Pen, logpen_set(U_PS_SOLID, width, ColorRef(Qt::black))));
        Append(U_EMRSELECTOBJECT_set(Pen));
    }

    void RealizeBrush()
    {
        if (Brush && RecordedBrushColor == BrushColor)
            return;
        uint32_t old = Brush;
        Brush = NewHandle();
        Append(U_EMRCREATEBRUSHINDIRECT_set(Brush, logbrush_set(U_BS_SOLID, ColorRef(BrushColor), 0)));
        Append(U_EMRSELECTOBJECT_set(Brush));
        RecordedBrushColor = BrushColor;
        if (old)
            DeleteHandle(old);
    }

    int LogicalFontHeight() const
    {
        // Points at the reference device's resolution; negative: character height.
        return -int(MulDiv(FontSize, Dev::PixelsPerInch, 72));
    }

    // Measuring needs no record, only the platform's font.
    const QFontMetrics &FontMetrics()
    {
        if (!Metrics) {
            Metrics = std::make_unique<QFontMetrics>(PlatformFont(FontName, LogicalFontHeight()));
            Advances.clear();
        }
        return *Metrics;
    }

    // The font and text colour are recorded when text first needs them.
    void RealizeFont()
    {
        if (Font == 0) {
            std::vector<uint16_t> face(U_LF_FACESIZE, 0);
            const QString name = FontName.left(U_LF_FACESIZE - 1);
            std::copy(name.utf16(), name.utf16() + name.size(), face.begin());
            const U_LOGFONT lf = logfont_set(LogicalFontHeight(), 0, 0, 0, U_FW_NORMAL, 0, 0, 0, U_DEFAULT_CHARSET,
                                             U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY,
                                             U_DEFAULT_PITCH, face.data());
            uint16_t none[1] = {0};
            U_PANOSE panose;
            std::memset(&panose, 0, sizeof panose);
            const U_LOGFONT_PANOSE elfw = logfont_panose_set(lf, none, none, 0, panose);
            Font = NewHandle();
            Append(U_EMREXTCREATEFONTINDIRECTW_set(Font, nullptr, reinterpret_cast<const char *>(&elfw)));
            Append(U_EMRSELECTOBJECT_set(Font));
        }
        if (!TextColorRecorded || RecordedTextColor != FontColor) {
            Append(U_EMRSETTEXTCOLOR_set(ColorRef(FontColor)));
            RecordedTextColor = FontColor;
            TextColorRecorded = true;
        }
    }

    int Advance(QChar C)
    {
        auto it = Advances.constFind(C.unicode());
        if (it != Advances.constEnd())
            return *it;
        const int a = FontMetrics().horizontalAdvance(C);
        Advances.insert(C.unicode(), a);
        return a;
    }

    int TextHeight() { return FontMetrics().ascent() + FontMetrics().descent(); }
};

TEmfCanvas::TEmfCanvas(TEmfPicture &Picture) : FState(std::make_unique<TState>()), FPicture(Picture)
{
    if (!FontSystemRunning())
        throw EQirError(Str::PictureNoFonts);
}

TEmfCanvas::~TEmfCanvas()
{
    try {
        Close();
    } catch (...) {
        // Out of memory while finishing: leave the picture empty rather than half-made.
        FPicture.FBytes.clear();
    }
}

void TEmfCanvas::SetBrushColor(const QColor &Color)
{
    FState->BrushColor = Color.toRgb();
}

void TEmfCanvas::Rectangle(const QRect &R)
{
    if (FState->Closed || R.width() <= 0 || R.height() <= 0)
        return;
    FState->RealizePen();
    FState->RealizeBrush();
    // The record's box is inclusive-inclusive.
    const U_RECTL box = RectL(R.left(), R.top(), R.left() + R.width() - 1, R.top() + R.height() - 1);
    FState->Append(U_EMRRECTANGLE_set(box));
    FState->AddBounds(box);
}

void TEmfCanvas::FillRect(const QRect &R)
{
    if (FState->Closed || R.width() <= 0 || R.height() <= 0)
        return;
    FState->RealizeBrush();
    // A pattern copy with the current brush and no source bitmap.
    const U_RECTL bounds = RectL(R.left(), R.top(), R.left() + R.width() - 1, R.top() + R.height() - 1);
    const U_XFORM identity = xform_set(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    FState->Append(U_EMRBITBLT_set(bounds, point32_set(R.left(), R.top()), point32_set(R.width(), R.height()),
                                   point32_set(0, 0), identity, colorref3_set(0, 0, 0), 0, U_PATCOPY, nullptr,
                                   0, nullptr));
    FState->AddBounds(bounds);
}

void TEmfCanvas::SetBkModeTransparent()
{
    if (FState->Closed)
        return;
    FState->Append(U_EMRSETBKMODE_set(U_TRANSPARENT));
}

void TEmfCanvas::SetFont(const QString &Name, int SizePoints)
{
    if (Name == FState->FontName && SizePoints == FState->FontSize)
        return;
    FState->FontName = Name;
    FState->FontSize = SizePoints;
    FState->Metrics.reset();
    if (FState->Font && !FState->Closed) {
        // The next text selects a new font and drops this one.
        uint32_t old = FState->Font;
        FState->Font = 0;
        FState->Append(U_EMRSELECTOBJECT_set(U_SYSTEM_FONT));
        FState->DeleteHandle(old);
    }
}

void TEmfCanvas::SetFontColor(const QColor &Color)
{
    FState->FontColor = Color.toRgb();
}

void TEmfCanvas::DrawTextCentered(const QString &Text, const QRect &R)
{
    if (FState->Closed || Text.isEmpty())
        return; // an empty line draws nothing
    FState->RealizeFont();

    std::vector<uint32_t> dx(size_t(Text.size()));
    qint64 textWidth = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        dx[size_t(i)] = uint32_t(FState->Advance(Text[i]));
        textWidth += dx[size_t(i)];
    }
    const int textHeight = FState->TextHeight();
    // Centred as a single line; a text wider or taller than the box starts
    // before it and is clipped on both sides.
    const int x = int(R.left() + (R.width() - textWidth) / 2);
    const int y = R.top() + (R.height() - textHeight) / 2;

    const U_RECTL clip = RectL(R.left(), R.top(), R.left() + R.width(), R.top() + R.height());
    U_RECTL bounds = RectL(std::max(x, clip.left), std::max(y, clip.top),
                           int(std::min<qint64>(x + textWidth + 1, clip.right - 1)),
                           std::min(y + textHeight + 1, clip.bottom - 1));
    if (bounds.left > bounds.right || bounds.top > bounds.bottom)
        bounds = RectL(0, 0, -1, -1);

    char *text = emrtext_set(point32_set(x, y), U_NUM_STR(Text.size()), 2,
                             const_cast<QChar *>(Text.constData()), U_ETO_CLIPPED, clip, dx.data());
    if (!text)
        throw std::bad_alloc();
    // Scales from drawing units to hundredths of a millimetre on the reference device.
    const float exScale = float(100.0 * Dev::WidthMm / Dev::WidthPixels);
    const float eyScale = float(100.0 * Dev::HeightMm / Dev::HeightPixels);
    char *record = U_EMREXTTEXTOUTW_set(bounds, U_GM_COMPATIBLE, exScale, eyScale,
                                        reinterpret_cast<PU_EMRTEXT>(text));
    std::free(text);
    FState->Append(record);
    FState->AddBounds(bounds);
}

void TEmfCanvas::Close()
{
    if (FState->Closed)
        return;
    FState->Closed = true;
    TState &s = *FState;

    // Give the device its own objects back, then drop ours.
    if (s.Pen)
        s.Append(U_EMRSELECTOBJECT_set(U_BLACK_PEN));
    if (s.Brush)
        s.Append(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH));
    if (s.Font)
        s.Append(U_EMRSELECTOBJECT_set(U_SYSTEM_FONT));
    for (uint32_t *h : {&s.Pen, &s.Brush, &s.Font})
        if (*h)
            s.DeleteHandle(*h);

    EMFTRACK track;
    std::memset(&track, 0, sizeof track); // nSizeLast is the size of the record itself
    s.Append(U_EMREOF_set(0, nullptr, &track));

    const qint64 frameW = MulDiv(FPicture.FWidth, DevWidth01Mm, Dev::WidthPixels);
    const qint64 frameH = MulDiv(FPicture.FHeight, DevHeight01Mm, Dev::HeightPixels);
    char *header = U_EMRHEADER_set(s.Bounds, RectL(0, 0, int(frameW), int(frameH)), nullptr, 0, nullptr,
                                   sizel_set(Dev::WidthPixels, Dev::HeightPixels),
                                   sizel_set(Dev::WidthMm, Dev::HeightMm), 0);
    if (!header)
        throw std::bad_alloc();
    auto *h = reinterpret_cast<U_EMRHEADER *>(header);
    h->nBytes = uint32_t(h->emr.nSize + s.Records.size());
    h->nRecords = s.RecordCount;
    h->nHandles = uint16_t(s.PeakHandles + 1);
    QByteArray bytes(header, qsizetype(h->emr.nSize));
    std::free(header);
    bytes += s.Records;
    s.Records.clear();

    FPicture.FBytes = bytes;
    // The size the picture reports comes back from the frame.
    FPicture.FWidth = int(MulDiv(frameW, Dev::WidthPixels, DevWidth01Mm));
    FPicture.FHeight = int(MulDiv(frameH, Dev::HeightPixels, DevHeight01Mm));
}

// ---------------------------------------------------------------- playing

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
