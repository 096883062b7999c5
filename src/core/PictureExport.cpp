// SPDX-License-Identifier: GPL-2.0-or-later
#include "PictureExport.h"

#include "EmfPicture.h"
#include "Errors.h"
#include "Format.h"
#include "ShownPath.h"
#include "PictureSvg.h"
#include "SaveFile.h"
#include "Strings.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>

namespace {

using Dev = TEmfReferenceDevice;

// 96 pixels per inch in the unit PNG stores.
constexpr int DotsPerMeter = 3780;

// The painter is local and ends when the function returns. For a PDF that completes the document,
// so callers must read their buffer only after this call.
void PlayOnto(QPaintDevice &Device, const TEmfPicture &Picture)
{
    QPainter painter;
    if (!painter.begin(&Device))
        throw EQirError(qt_error_string(EIO));
    Picture.Play(painter);
}

QByteArray PdfBytes(const TEmfPicture &Picture)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&out);
    pdf.setCreator(Str::AppTitle);
    // At this resolution one painter unit is one picture pixel, so the records play at their own
    // coordinates without scaling.
    pdf.setResolution(Dev::PixelsPerInch);
    // One page of the picture's size without margins. Qt keeps page sizes
    // in whole points, which may add less than a point of white at the
    // right and bottom.
    const QSizeF inches(double(Picture.Width()) / Dev::PixelsPerInch, double(Picture.Height()) / Dev::PixelsPerInch);
    // ExactMatch stops Qt from swapping the size for a standard paper size close to it. A picture
    // 960 pixels wide at 96 per inch gives a page 10 inches wide.
    const QPageSize page(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch);
    // Portrait leaves width and height as given, even for a wide picture; Landscape would swap
    // them.
    if (!pdf.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF())))
        throw EQirError(qt_error_string(EINVAL));
    PlayOnto(pdf, Picture);
    return out.data();
}

QByteArray PngBytes(const TEmfPicture &Picture)
{
    QImage image(Picture.Width(), Picture.Height(), QImage::Format_RGB32);
    // QImage reports a failed allocation by being null, not by throwing.
    if (image.isNull())
        throw EQirError(qt_error_string(ENOMEM));
    // A new QImage holds undefined pixels, so whatever the records leave unpainted needs a
    // background.
    image.fill(Qt::white);
    image.setDotsPerMeterX(DotsPerMeter);
    image.setDotsPerMeterY(DotsPerMeter);
    PlayOnto(image, Picture);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "png");
    if (!writer.write(image))
        throw EQirError(writer.errorString());
    return out.data();
}

} // namespace

TPictureFormat PictureFormatOf(const QString &FileName)
{
    // Only the part after the last dot counts: "a.svg.PNG" is a PNG, and a name without a dot
    // falls through to EMF.
    const QString ext = QFileInfo(FileName).suffix().toLower();
    if (ext == u"svg")
        return TPictureFormat::Svg;
    if (ext == u"pdf")
        return TPictureFormat::Pdf;
    if (ext == u"png")
        return TPictureFormat::Png;
    return TPictureFormat::Emf;
}

QByteArray PictureBytes(const TEmfPicture &Picture, TPictureFormat Format)
{
    switch (Format) {
    case TPictureFormat::Svg: return PictureSvgBytes(Picture);
    case TPictureFormat::Pdf: return PdfBytes(Picture);
    case TPictureFormat::Png: return PngBytes(Picture);
    // EMF needs no conversion and shares the return after the switch.
    case TPictureFormat::Emf: break;
    }
    return Picture.Bytes();
}

// The bytes are complete before the file is touched, so a format that cannot be made leaves an
// existing file as it was.
TSaveResult SavePictureAs(const TEmfPicture &Picture, const QString &FileName, TSaveWait Wait)
{
    QByteArray bytes;
    try {
        bytes = PictureBytes(Picture, PictureFormatOf(FileName));
    } catch (const EQirError &e) {
        throw EFileError(Format(PictureSaveErrorTexts().CreateError, {ShownPath(FileName), e.message()}));
    }
    return SaveBytesToFile(FileName, bytes, PictureSaveErrorTexts(), Wait);
}
