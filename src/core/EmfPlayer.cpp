// SPDX-License-Identifier: GPL-2.0-or-later
// Walking a picture's records, and playing them onto a QPainter.

#include "EmfRecords.h"
#include "EmfShared.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>

#include <uemf_safe.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

using namespace EmfDetail;

namespace {

// One slot of the handle table. Type decides which of the other fields count; None marks a slot
// that is free or was deleted.
struct TWalkObject {
    enum Kind { None, Pen, Brush, Font } Type = None;
    QColor Color;
    bool Null = false;
    QFont TextFont;
};

// The device context as the records change it.
struct TWalker {
    TEmfDrawing &D;
    // Indexed by the handle the records use. Store grows it, and handles skipped on the way stay
    // None.
    std::vector<TWalkObject> Table;
    TEmfPen Pen;
    TEmfBrush Brush;
    // These values hold until a record changes them, so a picture that selects nothing still draws
    // with defined settings.
    QFont TextFont = PlatformFont(QStringLiteral("System"), 16);
    QColor TextColor = Qt::black;
    QColor BkColor = Qt::white;
    uint32_t BkMode = U_OPAQUE;
    uint32_t TextAlign = U_TA_TOP | U_TA_LEFT;

    explicit TWalker(TEmfDrawing &Drawing) : D(Drawing) {}

    // Reads the record in place without a check of its own. It relies on WalkEmfRecords having
    // checked size and alignment, and on Walk having chosen T by the record's type.
    template <class T> static const T &As(const char *Record) { return *reinterpret_cast<const T *>(Record); }

    // The pointer holds only until the next Store, which may move the table.
    TWalkObject *Object(uint32_t Index)
    {
        return Index < Table.size() ? &Table[Index] : nullptr;
    }

    void SelectStock(uint32_t Index)
    {
        switch (Index) {
        case U_WHITE_BRUSH: Brush = {false, Qt::white}; break;
        case U_BLACK_BRUSH: Brush = {false, Qt::black}; break;
        // Only the flag changes; the colour left behind is not used while Null is set.
        case U_NULL_BRUSH: Brush.Null = true; break;
        case U_WHITE_PEN: Pen = {false, Qt::white}; break;
        case U_BLACK_PEN: Pen = {false, Qt::black}; break;
        case U_NULL_PEN: Pen.Null = true; break;
        default: break; // stock fonts and palettes change nothing we draw
        }
    }

    void Select(uint32_t Index)
    {
        // Stock objects are marked by a high bit in the index and have no slot in the table.
        if (Index & U_STOCK_OBJECT) {
            SelectStock(Index);
            return;
        }
        // A handle that was never stored, or whose slot is empty, leaves the current selection as
        // it is. Otherwise the object's values are copied, so deleting it later does not change
        // what is being drawn with.
        const TWalkObject *o = Object(Index);
        if (!o)
            return;
        switch (o->Type) {
        case TWalkObject::Pen: Pen = {o->Null, o->Color}; break;
        case TWalkObject::Brush: Brush = {o->Null, o->Color}; break;
        case TWalkObject::Font: TextFont = o->TextFont; break;
        case TWalkObject::None: break;
        }
    }

    void Store(uint32_t Index, TWalkObject Obj)
    {
        // Slot 0 stands for the metafile itself. The upper limit keeps the table at 65536 entries
        // at most, whatever index a record names.
        if (Index == 0 || Index > 0xFFFF)
            return;
        if (Index >= Table.size())
            Table.resize(Index + 1);
        Table[Index] = std::move(Obj);
    }

    // Turns a text record into a TEmfTextRun. The characters and their advances lie at offsets
    // that the record itself gives, so these are checked against its size before anything is read,
    // and a record that fails is skipped.
    void Text(const char *Record)
    {
        const auto &emr = As<U_EMREXTTEXTOUTW>(Record);
        const uint32_t size = emr.emr.nSize;
        const U_EMRTEXT &t = emr.emrtext;
        const uint32_t n = t.nChars;
        const bool hasRect = !(t.fOptions & U_ETO_NO_RECT);
        const uint32_t textBase = uint32_t(offsetof(U_EMREXTTEXTOUTW, emrtext));
        // The offset of the advances follows the fixed part and the rectangle, which is absent
        // under U_ETO_NO_RECT. With the rectangle the field is at 36 + 20 + 16 = 72, without it at
        // 56.
        const uint32_t offDxField = textBase + uint32_t(sizeof(U_EMRTEXT)) + (hasRect ? uint32_t(sizeof(U_RECTL)) : 0);
        if (offDxField + 4 > size)
            return;
        uint32_t offDx;
        std::memcpy(&offDx, Record + offDxField, 4);
        // Computed in 64 bits, because a huge character count times 4 would wrap around in 32 bits
        // and pass the test.
        if (qint64(t.offString) + qint64(n) * 2 > size || qint64(offDx) + qint64(n) * 4 > size)
            return;
        U_RECTL rcl = RectL(0, 0, -1, -1);
        if (hasRect)
            std::memcpy(&rcl, Record + textBase + sizeof(U_EMRTEXT), sizeof rcl);

        TEmfTextRun run;
        // The clip rectangle's right and bottom are exclusive, as DrawTextCentered records them,
        // so the plain difference is the width; a rectangle record's box is inclusive instead.
        run.ClipRect = QRect(rcl.left, rcl.top, rcl.right - rcl.left, rcl.bottom - rcl.top);
        run.Clipped = t.fOptions & U_ETO_CLIPPED;
        // Leaves before the text is copied. Only clipped text can be judged by its rectangle; the
        // rest may reach beyond it.
        if (run.Clipped && !D.Shows(run.ClipRect))
            return;
        run.OpaqueRect = t.fOptions & U_ETO_OPAQUE;
        run.Text = QString(qsizetype(n), Qt::Uninitialized);
        std::memcpy(run.Text.data(), Record + t.offString, size_t(n) * 2);
        run.Advances.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            int32_t d;
            // Copied rather than read through a pointer, since the offset comes from the record
            // and need not be aligned.
            std::memcpy(&d, Record + offDx + size_t(i) * 4, 4);
            run.Advances[i] = d;
            run.Width += d;
        }
        run.Left = t.ptlReference.x;
        // The bits of U_TA_CENTER include the one of U_TA_RIGHT, so centring is tested first and
        // against its full mask. Centred text 40 wide at reference point 100 starts at 80.
        // U_TA_BASELINE and U_TA_BOTTOM overlap in the same way below.
        if ((TextAlign & U_TA_CENTER) == U_TA_CENTER)
            run.Left -= run.Width / 2;
        else if (TextAlign & U_TA_RIGHT)
            run.Left -= run.Width;
        run.Y = t.ptlReference.y;
        if ((TextAlign & U_TA_BASELINE) == U_TA_BASELINE)
            run.Vertical = TEmfTextRun::Baseline;
        else if (TextAlign & U_TA_BOTTOM)
            run.Vertical = TEmfTextRun::Bottom;
        run.Font = TextFont;
        run.Color = TextColor;
        run.OpaqueBackground = BkMode == U_OPAQUE;
        run.BkColor = BkColor;
        D.Text(run);
    }

    // Records that create, select or set something only change the walker; rectangles, fills and
    // texts go on to D with the state as it stands at that point.
    void Walk(const char *Record, uint32_t Type)
    {
        switch (Type) {
        case U_EMR_CREATEPEN: {
            const auto &r = As<U_EMRCREATEPEN>(Record);
            TWalkObject o;
            o.Type = TWalkObject::Pen;
            // The low four bits hold the line style, the others the pen's kind, caps and joins.
            // Width and dashes are not kept: a pen that is not null draws a solid line one unit
            // wide.
            o.Null = (r.lopn.lopnStyle & 0xF) == U_PS_NULL;
            o.Color = FromColorRef(r.lopn.lopnColor);
            Store(r.ihPen, o);
            break;
        }
        case U_EMR_CREATEBRUSHINDIRECT: {
            const auto &r = As<U_EMRCREATEBRUSHINDIRECT>(Record);
            TWalkObject o;
            o.Type = TWalkObject::Brush;
            // Any other style is treated as a solid brush of the recorded colour.
            o.Null = r.lb.lbStyle == U_BS_NULL;
            o.Color = FromColorRef(r.lb.lbColor);
            Store(r.ihBrush, o);
            break;
        }
        case U_EMR_EXTCREATEFONTINDIRECTW: {
            const auto &r = As<U_EMREXTCREATEFONTINDIRECTW>(Record);
            const U_LOGFONT &lf = r.elfw.elfLogFont;
            const auto *face = reinterpret_cast<const char16_t *>(lf.lfFaceName);
            // The search stops at the end of the field, so a name that fills it without a
            // terminator is still read correctly.
            const QString name = QString::fromUtf16(face, std::find(face, face + U_LF_FACESIZE, u'\0') - face);
            TWalkObject o;
            o.Type = TWalkObject::Font;
            // A weight of 0 means "don't care" in a LOGFONT and is taken as normal.
            o.TextFont = PlatformFont(name, lf.lfHeight, lf.lfWeight ? lf.lfWeight : U_FW_NORMAL, lf.lfItalic);
            Store(r.ihFont, o);
            break;
        }
        case U_EMR_SELECTOBJECT:
            Select(As<U_EMRSELECTOBJECT>(Record).ihObject);
            break;
        case U_EMR_DELETEOBJECT:
            if (TWalkObject *o = Object(As<U_EMRDELETEOBJECT>(Record).ihObject))
                *o = TWalkObject();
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
            if (b.right < b.left || b.bottom < b.top)
                break;
            // The two-point constructor takes inclusive corners, just as the record does: 10 to 39
            // gives back the width of 30 that was drawn.
            const QRect box(QPoint(b.left, b.top), QPoint(b.right, b.bottom));
            if (D.Shows(box))
                D.Rectangle(box, Pen, Brush);
            break;
        }
        case U_EMR_BITBLT: {
            const auto &r = As<U_EMRBITBLT>(Record);
            const QRect dest(r.Dest.x, r.Dest.y, r.cDest.x, r.cDest.y);
            // Only the pure brush fill, as FillRect records it, is played; any other raster
            // operation or a source bitmap is passed over.
            if (r.dwRop == U_PATCOPY && r.cbBmiSrc == 0 && D.Shows(dest))
                D.FillRect(dest, Brush);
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

// The player: the walk painted with a QPainter.
struct TPainterDrawing final : TEmfDrawing {
    QPainter &P;
    // The part of the picture the painter can show; drawings wholly outside
    // it are skipped, which keeps repainting a small window over a large
    // diagram fast.
    QRect Visible;
    QFont MetricsFont;
    // Kept between texts, because a diagram draws many in a row with the same font.
    std::unique_ptr<QFontMetrics> Metrics; // of MetricsFont on the painter's device
    bool ThinPen = false;

    // Outlines drawn as a pen's lines rather than filled units (ThinPen).
    TPainterDrawing(QPainter &Painter, const QRect &Area, bool AThinPen = false)
        : P(Painter), Visible(Area), ThinPen(AThinPen)
    {
    }

    // Finds the visible area for a painter used directly. A device 200 pixels wide under a
    // translation of -500 shows the picture from 500 to 700, which the margin widens to 499 and
    // 701.
    explicit TPainterDrawing(QPainter &Painter) : P(Painter)
    {
        QRectF area;
        if (const QPaintDevice *dev = P.device())
            area = QRectF(0, 0, dev->width(), dev->height());
        // The system clip is in device pixels, so it is applied before the mapping back to the
        // painter's coordinates; the painter's own clip is already in those and comes after.
        if (const QPaintEngine *engine = P.paintEngine(); engine && !engine->systemClip().isEmpty())
            area &= QRectF(engine->systemClip().boundingRect());
        area = P.deviceTransform().inverted().mapRect(area);
        if (P.hasClipping())
            area &= P.clipBoundingRect();
        // One unit more on each side, so that rounding cannot drop a drawing that just touches the
        // edge.
        Visible = area.toAlignedRect().adjusted(-1, -1, 1, 1);
    }

    bool Shows(const QRect &R) const override { return R.intersects(Visible); }

    void Rectangle(const QRect &Box, const TEmfPen &Pen, const TEmfBrush &Brush) override
    {
        // The brush fills what lies inside the outline. Filled as exact
        // rectangles, which stay pixel-true under any translation.
        const QBrush fill = Brush.Null ? QBrush(Qt::NoBrush) : QBrush(Brush.Color);
        // Without an outline the fill leaves out the last column and row, as GDI does with a null
        // pen: a box 30 wide is filled 29 wide.
        if (Pen.Null) {
            P.fillRect(Box.adjusted(0, 0, -1, -1), fill);
            return;
        }
        P.fillRect(Box.adjusted(1, 1, -1, -1), fill);
        const QColor c = Pen.Color;
        if (ThinPen) {
            // A pen one unit wide: shrunk below a device pixel it still
            // draws one, where a filled unit would come and go with the
            // rounding (a print preview zoomed out).
            P.save();
            P.setPen(QPen(c, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            P.setBrush(Qt::NoBrush);
            // Half a unit inwards puts the middle of the line in the middle of the outline's
            // units: a box from 10 to 40 is drawn along 10.5 and 39.5, so the line covers the same
            // area as the four fills below.
            P.drawRect(QRectF(Box).adjusted(0.5, 0.5, -0.5, -0.5));
            P.restore();
            return;
        }
        P.fillRect(QRect(Box.left(), Box.top(), Box.width(), 1), c);
        // bottom() and right() of a QRect are its last row and column, so these lines lie inside
        // the box.
        P.fillRect(QRect(Box.left(), Box.bottom(), Box.width(), 1), c);
        P.fillRect(QRect(Box.left(), Box.top(), 1, Box.height()), c);
        P.fillRect(QRect(Box.right(), Box.top(), 1, Box.height()), c);
    }

    void FillRect(const QRect &R, const TEmfBrush &Brush) override
    {
        if (!Brush.Null)
            P.fillRect(R, Brush.Color);
    }

    void Text(const TEmfTextRun &Run) override
    {
        if (!Metrics || MetricsFont != Run.Font) {
            MetricsFont = Run.Font;
            Metrics = std::make_unique<QFontMetrics>(Run.Font, P.device());
        }
        const QFontMetrics &fm = *Metrics;
        qint64 x = Run.Left;
        qint64 top = Run.Y;
        // Run.Y is the top, baseline or bottom of the text, depending on the alignment; from here
        // on only the top is used.
        if (Run.Vertical == TEmfTextRun::Baseline)
            top -= fm.ascent();
        else if (Run.Vertical == TEmfTextRun::Bottom)
            top -= fm.ascent() + fm.descent();

        // Confines clip, font and pen to this text. The clip is intersected, not replaced, so that
        // the clip of a piece or of the caller still holds.
        P.save();
        if (Run.Clipped)
            P.setClipRect(Run.ClipRect, Qt::IntersectClip);
        if (Run.OpaqueRect)
            P.fillRect(Run.ClipRect, Run.BkColor);
        if (Run.OpaqueBackground)
            P.fillRect(QRect(int(x), int(top), int(Run.Width), fm.ascent() + fm.descent()), Run.BkColor);
        P.setFont(Run.Font);
        P.setPen(Run.Color);
        const int baseline = int(top) + fm.ascent();
        // Each character is placed by its recorded advance, not by the width it has on this
        // device, so the text stays as wide as it was when it was centred. Spaces only move x.
        for (qsizetype i = 0; i < Run.Text.size(); ++i) {
            if (!Run.Text[i].isSpace())
                P.drawText(QPoint(int(x), baseline), QString(Run.Text[i]));
            x += Run.Advances[size_t(i)];
        }
        P.restore();
    }
};

// Pieces of the picture, each played where it goes.
struct TPiecesDrawing final : TEmfDrawing {
    QPainter &P;
    // A reference, so the caller's list has to outlive this object.
    const std::vector<TEmfPiece> &Pieces;
    // Each takes its piece's Source as its visible area and draws outlines as thin pens; all of
    // them share the one painter.
    std::vector<std::unique_ptr<TPainterDrawing>> Players; // one per piece, showing its source
    // The bounding box of all sources may also cover gaps between them, so a hit here still has to
    // be tested piece by piece.
    QRect Sources; // all of them, for a quick no

    TPiecesDrawing(QPainter &Painter, const std::vector<TEmfPiece> &AllPieces) : P(Painter), Pieces(AllPieces)
    {
        for (const TEmfPiece &piece : Pieces) {
            Players.push_back(std::make_unique<TPainterDrawing>(P, piece.Source, true));
            Sources |= piece.Source;
        }
    }

    bool Shows(const QRect &R) const override { return R.intersects(Sources); }

    // Draw onto every piece that shows Bounds.
    template <class F> void Each(const QRect &Bounds, F &&Draw)
    {
        if (!Bounds.intersects(Sources))
            return;
        for (size_t i = 0; i < Pieces.size(); ++i) {
            const TEmfPiece &piece = Pieces[i];
            if (!Bounds.intersects(piece.Source))
                continue;
            P.save();
            // The clip is set before the translation because it is in target coordinates; it keeps
            // a drawing that crosses the piece's edge out of its neighbours. A source at (300, 0)
            // with its target at (20, 50) is moved by (-280, 50).
            P.setClipRect(QRect(piece.Target, piece.Source.size()), Qt::IntersectClip);
            P.translate(piece.Target - piece.Source.topLeft());
            Draw(*Players[i]);
            P.restore();
        }
    }

    void Rectangle(const QRect &Box, const TEmfPen &Pen, const TEmfBrush &Brush) override
    {
        // A box that crosses from one piece into another is drawn on both, and each shows its own
        // part.
        Each(Box, [&](TPainterDrawing &D) { D.Rectangle(Box, Pen, Brush); });
    }
    void FillRect(const QRect &R, const TEmfBrush &Brush) override
    {
        Each(R, [&](TPainterDrawing &D) { D.FillRect(R, Brush); });
    }
    void Text(const TEmfTextRun &Run) override
    {
        // Unclipped text may reach a character height beyond its point.
        const int reach = std::max(1, Run.Font.pixelSize()) * 2;
        // For a 16-pixel font the strip runs from 32 above Y to 32 below it, which covers top,
        // baseline and bottom alignment alike. The minimum of 1 is for fonts sized in points,
        // whose pixelSize() is -1.
        const QRect bounds = Run.Clipped ? Run.ClipRect
                                         : QRect(int(Run.Left), Run.Y - reach, int(Run.Width), 2 * reach);
        Each(bounds, [&](TPainterDrawing &D) { D.Text(Run); });
    }
};

} // namespace

// Passes the records to the walker one by one until the end record, the end of the bytes or the
// first record that fails a check. What was drawn before a damaged record stays. The header goes
// through as well and falls into Walk's default case.
void WalkEmfRecords(const TEmfPicture &Picture, TEmfDrawing &Drawing)
{
    const QByteArray &bytes = Picture.Bytes();
    if (bytes.size() < qsizetype(sizeof(U_EMRHEADER)))
        return;
    const char *data = bytes.constData();
    const auto size = quint64(bytes.size());

    TWalker walker(Drawing);
    quint64 off = 0;
    while (off + sizeof(U_EMR) <= size) {
        U_EMR emr;
        std::memcpy(&emr, data + off, sizeof emr);
        // A size below that of the record's own head could stop the loop from advancing, one that
        // is not a multiple of 4 would misalign the next record, and one past the end would read
        // outside the bytes.
        if (emr.nSize < sizeof(U_EMR) || emr.nSize % 4 != 0 || off + emr.nSize > size)
            break;
        // Records live in a QByteArray, which keeps them 4-byte aligned.
        const char *record = data + off;
        // Checks the record's inner sizes and offsets by its type; Walk casts the record to its
        // structure on the strength of this.
        if (!U_emf_record_safe(record))
            break;
        if (emr.iType == U_EMR_EOF)
            break;
        walker.Walk(record, emr.iType);
        off += emr.nSize;
    }
}

void TEmfPicture::Play(QPainter &Painter) const
{
    if (Empty())
        return;
    Painter.save();
    // The unit-wide fills need sharp edges; smoothing would blur them whenever the painter's scale
    // is not whole.
    Painter.setRenderHint(QPainter::Antialiasing, false);
    TPainterDrawing drawing(Painter);
    WalkEmfRecords(*this, drawing);
    Painter.restore();
}

void PlayEmfPieces(const TEmfPicture &Picture, QPainter &Painter, const std::vector<TEmfPiece> &Pieces)
{
    if (Picture.Empty() || Pieces.empty())
        return;
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    // The records are walked once for all pieces together, not once per piece, and within a piece
    // the drawings keep their recorded order.
    TPiecesDrawing drawing(Painter, Pieces);
    WalkEmfRecords(Picture, drawing);
    Painter.restore();
}
