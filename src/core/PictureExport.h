// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The step diagram in the formats other programs open: besides the
// enhanced metafile itself, SVG, PDF and PNG, each drawn by playing the
// metafile's own records, so none can differ from what the preview shows.
// Built into a library of its own, which only the programs that draw link.

#include "SaveFile.h"

#include <QByteArray>
#include <QString>

class TEmfPicture;

enum class TPictureFormat { Emf, Svg, Pdf, Png };

// By the extension of the name, in any case; every other name is EMF.
TPictureFormat PictureFormatOf(const QString &FileName);

// The picture at its own size, one drawing unit per pixel at 96 pixels per
// inch: the .emf bytes as recorded, an SVG document of the records' own
// elements (PictureSvg.h), a one-page PDF whose page is the picture
// (rounded up to whole points), or a PNG image. EQirError with the reason
// when the format cannot be made (no memory for the image, say).
QByteArray PictureBytes(const TEmfPicture &Picture, TPictureFormat Format);

// PictureBytes in the format of FileName's extension, written through
// SaveBytesToFile, waiting on a FIFO as Wait says; any failure raises
// EFileError with the picture's text.
TSaveResult SavePictureAs(const TEmfPicture &Picture, const QString &FileName, TSaveWait Wait = TSaveWait::Bounded);
