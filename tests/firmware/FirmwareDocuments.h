// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The documents whose generated headers the firmware test compiles and
// runs, and which the header reader must bring back: the editor's largest
// set, the file format's, and the names and comments the generator mends.

#include "Ansi.h"
#include "Progs.h"
#include "TestSets.h"

#include <QList>
#include <QString>

namespace firmware_docs {

inline void newDocument(TProgList &list)
{
    list.NewDocument(QDate(2019, 6, 9));
}

inline void twoPrograms(TProgList &list)
{
    list.NewDocument(QDate(2019, 6, 9));
    SetProgs(list, {{"Программа 1", {0x80, 0xC8, 0x00}}, {"Программа 2", {0x0F, 0xFF}}});
}

// The editor's largest set: 99 x 99, 28-letter Cyrillic names, a comment of
// 232 letters, and step bytes that take every value 0x00..0xFF.
inline void maximalSet(TProgList &list)
{
    list.NewDocument(QDate(2026, 12, 15));
    list.Clear();
    QString comment;
    for (int j = 0; j < TProgSetHeader::CommentMax; ++j)
        comment += QChar(0x0410 + j % 64);
    list.ProgSetHeader().SetComment(ToAnsi(comment));
    for (int k = 0; k < 99; ++k) {
        QString name;
        for (int j = 0; j < TProgList::HintMax; ++j)
            name += QChar(0x0410 + (k + j * 5) % 64); // А..я
        std::vector<uint8_t> steps(99);
        for (int i = 0; i < 99; ++i)
            steps[size_t(i)] = uint8_t((k * 99 + i) * 167); // odd factor: every byte value
        list.Add(MakeProg({name, steps}));
    }
}

// The file format's largest set: 255 x 255 (more than the atmega328p's
// flash, so only the host compilers get it).
inline void fileMaximalSet(TProgList &list)
{
    list.NewDocument(QDate(2026, 12, 15));
    list.Clear();
    for (int k = 0; k < 255; ++k) {
        std::vector<uint8_t> steps(255);
        for (int i = 0; i < 255; ++i)
            steps[size_t(i)] = uint8_t(k ^ (i * 13));
        list.Add(MakeProg({QByteArray(TProgList::HintMax, char('A' + k % 26)), steps}));
    }
}

// Names that would end a "//" comment early or splice the next line into it.
// Every program has its own steps, so a swallowed line changes the values.
inline void hostileNames(TProgList &list)
{
    list.NewDocument(QDate(2019, 6, 9));
    list.Clear();
    const QList<QByteArray> names = {
        "dir\\",
        "dir\\  ",
        "what?\?/",
        "\\",
        "?\?/",
        "tab\\\t",
        "a\r\nb",
        "a\rb\n",
        QByteArray("a\0b\0", 4),
        "100% %s %d %n %%",
        ToAnsi(QStringLiteral("Шаг назад\\")),
        ToAnsi(QStringLiteral("Конец ?\?/  ")),
    };
    uint8_t k = 1;
    for (const QByteArray &name : names) {
        list.Add(MakeProg({name, {k, uint8_t(0xFF - k), uint8_t(k << 4)}}));
        ++k;
    }
}

// A multi-line comment whose lines end in backslashes and "??/".
inline void hostileComment(TProgList &list)
{
    list.NewDocument(QDate(2019, 6, 9));
    list.ProgSetHeader().SetComment(
        ToAnsi(QStringLiteral("Первая строка\\\r\n100% %s %d\\  \r\n\r\nтретья ?\?/\rчетвёртая\\\nпоследняя\\")));
    list.Progs(0)->SetSteps(7, 0x5A);
}

// Shapes only a file can hold: programs without steps, first, inside, last.
inline void emptyPrograms(TProgList &list)
{
    list.NewDocument(QDate(2019, 6, 9));
    SetProgs(list, {{"first"}, {"two", {0x01, 0x02}}, {"middle"}, {"one", {0xFF}}, {"last"}});
}

inline void noPrograms(TProgList &list)
{
    list.NewDocument(QDate(2019, 6, 9));
    list.Clear();
}

using TBuilder = void (*)(TProgList &);
struct TDocument {
    const char *Name;
    TBuilder Build;
    bool FitsFlash;
};
inline const QList<TDocument> Documents = {
    {"new document", newDocument, true},
    {"two programs", twoPrograms, true},
    {"99 x 99", maximalSet, true},
    {"255 x 255", fileMaximalSet, false},
    {"hostile names", hostileNames, true},
    {"hostile comment", hostileComment, true},
    {"programs without steps", emptyPrograms, true},
    {"no programs", noPrograms, true},
};

inline TBuilder builder(const QString &name)
{
    for (const TDocument &d : Documents)
        if (name == QLatin1String(d.Name))
            return d.Build;
    return nullptr;
}

} // namespace firmware_docs
