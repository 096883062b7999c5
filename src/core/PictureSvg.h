// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The picture as an SVG document written from its own records: rectangles
// as <rect>, text as <text> with its face, size and colour and every
// character at the place the record gives it (a monospaced run as its first
// position and a letter spacing), so names and step texts stay searchable
// text. Styles used more than once are written once, as classes.

#include <QByteArray>

class TEmfPicture;

// The SVG document, UTF-8, one drawing unit per pixel at 96 pixels per inch.
QByteArray PictureSvgBytes(const TEmfPicture &Picture);
