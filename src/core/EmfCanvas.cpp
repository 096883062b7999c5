// SPDX-License-Identifier: GPL-2.0-or-later
// Recording of a picture through TEmfCanvas: libuemf records, text
// measured with the platform's fonts.

#include "EmfShared.h"

#include "Errors.h"
#include "Strings.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>

#include <cstring>
#include <new>
#include <vector>

using namespace EmfDetail;

namespace {

bool FontSystemRunning()
{
    // The cast gives null both when there is no application object and when it is a plain
    // QCoreApplication, which cannot measure text.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

// Drawing state is kept twice: what the caller last asked for (BrushColor, FontName, FontColor)
// and what the records already say (Brush, RecordedBrushColor, Font, RecordedTextColor). Setters
// mostly change the first kind; the Realize methods compare the two and record the difference just
// before a drawing needs it.
struct TEmfCanvas::TState {
    QByteArray Records; // everything after the header
    quint32 RecordCount = 1; // the header counts
    std::vector<bool> Handles{false}; // slot 0 belongs to the metafile itself
    // The most slots in use at one time, not the number of objects ever created; Close derives the
    // header's handle count from it.
    int PeakHandles = 0;
    bool HasBounds = false;
    // Right below left and bottom below top mean an empty box; the header gets it unchanged when
    // nothing was drawn.
    U_RECTL Bounds = RectL(0, 0, -1, -1);
    bool Closed = false;

    // For Pen, Brush and Font, 0 means that no object exists yet, which works because slot 0 is
    // never handed out.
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

    // Takes ownership of a record that libuemf allocated with malloc: its bytes are copied and the
    // block is freed here. The library returns null when it cannot allocate, hence the exception.
    // Every record after the header must come through here, or the header's record count is wrong.
    void Append(char *Record)
    {
        if (!Record)
            throw std::bad_alloc();
        const auto *emr = reinterpret_cast<const U_EMR *>(Record);
        Records.append(Record, qsizetype(emr->nSize));
        std::free(Record);
        ++RecordCount;
    }

    // Hands out the lowest free slot and grows the table only when there is none. With pen 1,
    // brush 2 and font 3 alive, a changed brush gets 4 and then frees 2, so the brush after it
    // gets 2 again; the peak stays at 4.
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

    // The object must no longer be selected when this is called. Index is a reference so that the
    // caller's handle falls back to 0, "not created".
    void DeleteHandle(uint32_t &Index)
    {
        Append(U_EMRDELETEOBJECT_set(Index));
        Handles[Index] = false;
        Index = 0;
    }

    void AddBounds(const U_RECTL &R)
    {
        // Inverted boxes are what fully clipped text passes in; merging one would stretch the
        // bounds to a place where nothing is drawn.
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
        // The pen is black for the whole recording, so one creation is enough.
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
        // The new brush is created and selected before the old one is deleted, so no deleted
        // object is ever the selected one. For that moment both occupy a slot, which counts
        // towards the peak.
        uint32_t old = Brush;
        Brush = NewHandle();
        Append(U_EMRCREATEBRUSHINDIRECT_set(Brush, logbrush_set(U_BS_SOLID, ColorRef(BrushColor), 0)));
        Append(U_EMRSELECTOBJECT_set(Brush));
        RecordedBrushColor = BrushColor;
        if (old)
            DeleteHandle(old);
    }

    // For the initial 10 points this is 10 * 96 / 72 = 13.3, recorded as -13.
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
            // Cut one unit short of the field, so that the zero-filled buffer still ends in a
            // terminator.
            const QString name = FontName.left(U_LF_FACESIZE - 1);
            std::copy(name.utf16(), name.utf16() + name.size(), face.begin());
            const U_LOGFONT lf = logfont_set(LogicalFontHeight(), 0, 0, 0, U_FW_NORMAL, 0, 0, 0, U_DEFAULT_CHARSET,
                                             U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY,
                                             U_DEFAULT_PITCH, face.data());
            // Full name, style and PANOSE stay blank; the player takes only face name, height,
            // weight and italic from this record.
            uint16_t none[1] = {0};
            U_PANOSE panose;
            std::memset(&panose, 0, sizeof panose);
            const U_LOGFONT_PANOSE elfw = logfont_panose_set(lf, none, none, 0, panose);
            Font = NewHandle();
            Append(U_EMREXTCREATEFONTINDIRECTW_set(Font, nullptr, reinterpret_cast<const char *>(&elfw)));
            Append(U_EMRSELECTOBJECT_set(Font));
        }
        // Kept apart from the font, so that a new colour alone costs one small record and no new
        // font object.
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
    // When this throws, the destructor does not run, so Close is not reached and the picture's
    // bytes are not touched.
    if (!FontSystemRunning())
        throw EQirError(Str::PictureNoFonts);
}

TEmfCanvas::~TEmfCanvas()
{
    // An exception must not leave a destructor, least of all one that runs while another exception
    // unwinds the stack.
    try {
        Close();
    } catch (...) {
        // Out of memory while finishing: leave the picture empty rather than half-made.
        FPicture.FBytes.clear();
    }
}

void TEmfCanvas::SetBrushColor(const QColor &Color)
{
    // QColor's comparison also looks at the colour model, so colours are kept as RGB; otherwise
    // the same colour given as HSV would count as a change and record a new brush.
    FState->BrushColor = Color.toRgb();
}

void TEmfCanvas::Rectangle(const QRect &R)
{
    if (FState->Closed || R.width() <= 0 || R.height() <= 0)
        return;
    // Records take effect in file order, so pen and brush have to be selected before the
    // rectangle's own record.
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
    // Destination is given as corner and size, not as two corners. The player paints this record
    // only with U_PATCOPY and no source bitmap, so both must stay as they are.
    FState->Append(U_EMRBITBLT_set(bounds, point32_set(R.left(), R.top()), point32_set(R.width(), R.height()),
                                   point32_set(0, 0), identity, colorref3_set(0, 0, 0), 0, U_PATCOPY, nullptr,
                                   0, nullptr));
    FState->AddBounds(bounds);
}

void TEmfCanvas::SetBkModeTransparent()
{
    if (FState->Closed)
        return;
    // Playing starts in opaque mode, where text gets a filled box behind it; this record turns
    // that off for the text that follows.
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
        // The stock font is selected first because a selected object must not be deleted. With
        // Font at 0, RealizeFont creates the new font at the next text.
        FState->Font = 0;
        FState->Append(U_EMRSELECTOBJECT_set(U_SYSTEM_FONT));
        FState->DeleteHandle(old);
    }
}

void TEmfCanvas::SetFontColor(const QColor &Color)
{
    FState->FontColor = Color.toRgb();
}

// Measures each UTF-16 unit, centres the sum of the widths and records the text together with
// these widths, so that the player can place the characters without measuring them again. A
// 40-unit text in a box 100 wide at 0 starts at x = 30.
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
    // The visible part of the text, with inclusive edges, while clip's right and bottom are
    // exclusive. A text of 40 x 13 in a box of 100 x 20 at the origin starts at (30, 3) and gets
    // the bounds 30, 3, 71, 17.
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
    // Here 100 * 286 / 1080 = 26.48, and 26.46 horizontally.
    const float eyScale = float(100.0 * Dev::HeightMm / Dev::HeightPixels);
    char *record = U_EMREXTTEXTOUTW_set(bounds, U_GM_COMPATIBLE, exScale, eyScale,
                                        reinterpret_cast<PU_EMRTEXT>(text));
    // The record holds its own copy of the text block. Freeing the block before Append means it
    // does not leak if Append throws.
    std::free(text);
    FState->Append(record);
    FState->AddBounds(bounds);
}

void TEmfCanvas::Close()
{
    if (FState->Closed)
        return;
    // Set before anything is appended: if a later step throws, the destructor's call returns at
    // once instead of adding a second end to the same records.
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

    // The frame is in hundredths of a millimetre, as the EMF header wants it, and comes from the
    // picture's set size, not from what was drawn.
    const qint64 frameW = MulDiv(FPicture.FWidth, DevWidth01Mm, Dev::WidthPixels);
    const qint64 frameH = MulDiv(FPicture.FHeight, DevHeight01Mm, Dev::HeightPixels);
    char *header = U_EMRHEADER_set(s.Bounds, RectL(0, 0, int(frameW), int(frameH)), nullptr, 0, nullptr,
                                   sizel_set(Dev::WidthPixels, Dev::HeightPixels),
                                   sizel_set(Dev::WidthMm, Dev::HeightMm), 0);
    if (!header)
        throw std::bad_alloc();
    auto *h = reinterpret_cast<U_EMRHEADER *>(header);
    // Size and counts are known only now that the end record is in, so they are patched into the
    // finished header. The handle count includes slot 0: a pen and a brush alone give 3.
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
