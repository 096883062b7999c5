// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QTranslator>

// The Russian for texts of Qt's own that its Russian catalogue lacks: the
// kinds of entry in the file dialog's Type column ("Folder", "Drive"...).
// Installed after the catalogue, it is asked first and knows only these.
class TQtTextsAdded : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *Context, const char *SourceText, const char *Disambiguation = nullptr,
                      int N = -1) const override;
    bool isEmpty() const override { return false; }
};
