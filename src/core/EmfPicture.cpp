// SPDX-License-Identifier: GPL-2.0-or-later
#include "EmfPicture.h"

#include "Errors.h"
#include "SaveFile.h"
#include "Strings.h"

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

const TSaveErrorTexts &PictureSaveErrorTexts() { return RunTimeSaveErrorTexts(); }

TSaveResult TEmfPicture::SaveToFile(const QString &FileName) const
{
    return SaveBytesToFile(FileName, FBytes, PictureSaveErrorTexts());
}
