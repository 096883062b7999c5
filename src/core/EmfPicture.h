// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// An enhanced metafile (EMF) picture: recorded once through TEmfCanvas, then
// played onto a QPainter or written to a .emf file. Playing reads the very
// records that are saved, so the screen shows what the file holds.

#include "SaveFile.h"

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QString>

#include <memory>

class QPainter;

// What a picture file that cannot be saved reports, in every format:
// "Cannot create file "NAME". REASON".
const TSaveErrorTexts &PictureSaveErrorTexts();

// The reference device of every recording: a 96 pixels-per-inch screen.
struct TEmfReferenceDevice {
    static constexpr int WidthPixels = 1920;
    static constexpr int HeightPixels = 1080;
    static constexpr int WidthMm = 508;
    static constexpr int HeightMm = 286;
    static constexpr int PixelsPerInch = 96;
};

class TEmfPicture {
public:
    TEmfPicture() = default;

    // Throws the content away; the picture is empty with size 0 x 0.
    void Clear();
    bool Empty() const { return FBytes.isEmpty(); }

    // The size in drawing units (reference-device pixels). Set before a
    // recording; after it, converted back from the recorded frame.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetSize(int AWidth, int AHeight); // range error for a negative size

    // The whole .emf file: header, records, end-of-file record.
    const QByteArray &Bytes() const { return FBytes; }

    // Draws the recorded records with the picture's top-left corner at the
    // painter's origin, one drawing unit per device pixel. An empty picture
    // draws nothing. The painter's state is left as it was.
    void Play(QPainter &Painter) const;

    // Writes Bytes() to FileName through SaveBytesToFile, with the
    // picture's error text.
    TSaveResult SaveToFile(const QString &FileName) const;

private:
    friend class TEmfCanvas;

    QByteArray FBytes;
    int FWidth = 0;
    int FHeight = 0;
};

// A recording canvas on a picture, with the operations the step diagram
// needs. Rectangles are QRects: right and bottom edges exclusive
// (left + width, top + height). Recording starts when the canvas is created
// and ends with Close() or with the destructor, also after a failure; the
// finished recording becomes the content of the picture.
//
// Text is measured with the platform's fonts, which needs a running
// QGuiApplication (the offscreen platform will do); without one the
// constructor raises EQirError and the picture stays empty.
class TEmfCanvas {
public:
    explicit TEmfCanvas(TEmfPicture &Picture);
    ~TEmfCanvas();
    TEmfCanvas(const TEmfCanvas &) = delete;
    TEmfCanvas &operator=(const TEmfCanvas &) = delete;

    void SetBrushColor(const QColor &Color);
    // Outline with the pen (black, one unit, solid), inside with the brush.
    void Rectangle(const QRect &R);
    // The whole rectangle with the brush, no outline.
    void FillRect(const QRect &R);
    void SetBkModeTransparent();
    void SetFont(const QString &Name, int SizePoints);
    void SetFontColor(const QColor &Color);
    // One line, centred horizontally and vertically in R, clipped to R.
    void DrawTextCentered(const QString &Text, const QRect &R);

    // Finishes the recording; further calls do nothing.
    void Close();

private:
    struct TState;
    std::unique_ptr<TState> FState;
    TEmfPicture &FPicture;
};

// Shrinking and growing a rectangle by one unit on every side.
inline QRect InflateRect(const QRect &R, int D)
{
    return R.adjusted(-D, -D, D, D);
}
