#pragma once
// The string table: every text the user sees, in one place.
// Templates are printf-style and go through Format().

#include <QString>

namespace Str {

// Application
inline const QString AppTitle = QStringLiteral("QIR!Prog");
inline const QString Untitled = QStringLiteral("Без имени");
inline const QString Modified = QStringLiteral("Изменен");
inline const QString CaptionFormat = QStringLiteral("%s - %s");

// Run-time errors
inline const QString RangeCheckError = QStringLiteral("Range check error");
inline const QString IntOverflowError = QStringLiteral("Integer overflow");
inline const QString ListIndexError = QStringLiteral("List index out of bounds (%d)");
inline const QString FormatNoArgument = QStringLiteral("No argument for format '%s'");
inline const QString FormatInvalid = QStringLiteral("Format '%s' invalid or incompatible with argument");

// Document
inline const QString NewProgName = QStringLiteral("Программа %d");
inline const QString NewDocComment =
    QStringLiteral("Новый набор программ для прибора QIR (макс. длина комментария - 232 символа).");

// Program-set file
inline const QString FileCreateError = QStringLiteral("Ошибка создания файла %s");
inline const QString FileOpenError = QStringLiteral("Ошибка открытия файла %s");
inline const QString FileFormatError1 = QStringLiteral("Ошибка 1 формата файла %s");
inline const QString FileFormatError2 = QStringLiteral("Ошибка 2 формата файла %s");
inline const QString FileWriteError = QStringLiteral("Ошибка записи файла %s");

// Header-file generator
inline const QString GenDefaultHeader = QStringLiteral(
    "#ifndef _QIR_PROG_H_\r\n#define _QIR_PROG_H_\r\n\r\n#ifdef __AVR__\r\n #include <avr/io.h>\r\n"
    " #include <avr/pgmspace.h>\r\n#elif defined(ESP8266)\r\n #include <pgmspace.h>\r\n#else\r\n"
    " #define PROGMEM\r\n#endif\r\n\r\n");
inline const QString GenDefaultFooter = QStringLiteral("\r\n#endif // _QIR_PROG_H_");
inline const QString GenDefaultPrgLenDecl = QStringLiteral("const unsigned char progLength[%d] PROGMEM =");
inline const QString GenDefaultPrgStpDecl = QStringLiteral("const unsigned char progSteps[%d] PROGMEM =");
inline const QString GenCreatedBy = QStringLiteral("// Файл создан программой \"%s\"");
inline const QString GenVersion = QStringLiteral("// Версия: %d; %.2d.%.2d.%.4d\r\n");
inline const QString GenIndexComment = QStringLiteral("// Макс./мин. номера (индексы) программ");
inline const QString GenMaxProg = QStringLiteral("#define MAX_PROG %d");
inline const QString GenMinProg = QStringLiteral("#define MIN_PROG 0");
inline const QString GenPrgLenComment = QStringLiteral(" // Длины программ");
inline const QString GenPrgStpComment = QStringLiteral(" // Шаги программ");

// Step diagram

// Main window

// Document commands

// Programs grid
inline const QString ProgsNameHeader = QStringLiteral("Наименование");
inline const QString ProgsMaxReached = QStringLiteral("Достигнут макс. кол. программ: %d. Новая программа не добавлена.");
inline const QString ProgsMinReached = QStringLiteral("Достигнут мин. кол. программ: %d. Программа не удалена.");

// Steps grid
inline const QString StepsMaxReached = QStringLiteral("Достигнут макс. кол. шагов програмы: %d. Новый шаг не добавлен.");
inline const QString StepsMinReached = QStringLiteral("Достигнут мин. кол. шагов програмы: %d. Шаг не удален.");

// Command line

} // namespace Str
