#include "EmfPicture.h"

#include "Errors.h"
#include "Format.h"
#include "Strings.h"

#include <QSaveFile>

// Owning, clearing and saving only. Recording (EmfCanvas.cpp) and playing
// (EmfPlayer.cpp) need Qt Gui; they live apart so that a program which
// never draws links neither.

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
