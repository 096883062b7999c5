// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The drawing that a picture's records describe, decoded once for every
// kind of output: the player paints it onto a QPainter, the SVG writer
// turns it into elements. The walker keeps the device context's state
// (objects, pen, brush, font, colours, alignment) and hands each drawing
// over with the state it was made in.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;
class TEmfPicture;

struct TEmfPen {
    bool Null = false; // draws nothing
    QColor Color = Qt::black;
};

struct TEmfBrush {
    bool Null = false; // fills nothing
    QColor Color = Qt::white;
};

// One line of text with its own advances, as the record holds it.
struct TEmfTextRun {
    QString Text;
    std::vector<int> Advances; // per character, in drawing units
    qint64 Width = 0;          // their sum
    // The left end of the text, the alignment already applied.
    qint64 Left = 0;
    // The reference point's y and what it stands for.
    int Y = 0;
    enum TVertical { Top, Baseline, Bottom } Vertical = Top;
    QFont Font;
    QColor Color = Qt::black;
    bool Clipped = false;   // drawn only inside ClipRect
    bool OpaqueRect = false; // ClipRect filled with BkColor first
    QRect ClipRect;
    bool OpaqueBackground = false; // the text's own box filled with BkColor
    QColor BkColor = Qt::white;
};

// What a walk draws onto.
class TEmfDrawing {
public:
    virtual ~TEmfDrawing() = default;
    // False for a part of the picture that cannot show, so that the walk
    // skips it without decoding.
    virtual bool Shows(const QRect &R) const
    {
        Q_UNUSED(R);
        return true;
    }
    // Box is inclusive: the outline runs on its first and last pixels.
    virtual void Rectangle(const QRect &Box, const TEmfPen &Pen, const TEmfBrush &Brush) = 0;
    virtual void FillRect(const QRect &R, const TEmfBrush &Brush) = 0;
    virtual void Text(const TEmfTextRun &Run) = 0;
};

// Walks the picture's records in order onto Drawing. An empty picture
// draws nothing; a record that fails libuemf's checks ends the walk.
void WalkEmfRecords(const TEmfPicture &Picture, TEmfDrawing &Drawing);

// A part of a picture shown elsewhere: what lies in Source, moved so that
// Source's top-left corner lands on Target.
struct TEmfPiece {
    QRect Source;
    QPoint Target;
};

// Plays every piece of Picture onto Painter, each clipped to its source, in
// one walk of the records however many pieces there are (a printed page
// holds a hundred). The painter's state is left as it was.
void PlayEmfPieces(const TEmfPicture &Picture, QPainter &Painter, const std::vector<TEmfPiece> &Pieces);
