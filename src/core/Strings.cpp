// SPDX-License-Identifier: GPL-2.0-or-later
#include "Strings.h"

namespace Str {

// Holds the texts of the editor and of the qirtool command as shared QString constants. Many are
// patterns: their %s and %d carry no index, so a reworded text must keep their number, kind and
// order, or the arguments land in the wrong places. Others are fragments made to fill a %s of such
// a pattern, and their case, capital letter and closing point follow from the sentence around
// them. As globals they have no guaranteed order of construction against globals in other source
// files, so a global elsewhere must not be initialised from them.
const QString AppTitle = QStringLiteral("QIR!Prog");
const QString Untitled = QStringLiteral("Без имени");
const QString Modified = QStringLiteral("Изменен");
// The placeholders are %s and %d, not the %1 and %2 of QString::arg, which would leave this text
// as it is; such patterns need a printf-like formatter.
const QString CaptionFormat = QStringLiteral("%s - %s");
const QString RangeCheckError = QStringLiteral("Range check error");
const QString IntOverflowError = QStringLiteral("Integer overflow");
const QString ListIndexError = QStringLiteral("List index out of bounds (%d)");
const QString FormatNoArgument = QStringLiteral("No argument for format '%s'");
const QString FormatInvalid = QStringLiteral("Format '%s' invalid or incompatible with argument");
const QString NewProgName = QStringLiteral("Программа %d");
// The limit stands here as plain words, not as a %d, so it does not follow a change of the real
// limit by itself. The text is 77 characters long and so keeps within the 232 it states.
const QString NewDocComment =
    QStringLiteral("Новый набор программ для прибора QIR (макс. длина комментария - 232 символа).");
const QString FileCreateError = QStringLiteral("Ошибка создания файла %s");
const QString FileOpenError = QStringLiteral("Ошибка открытия файла %s");
const QString FileFormatError1 = QStringLiteral("Ошибка 1 формата файла %s");
const QString FileFormatError2 = QStringLiteral("Ошибка 2 формата файла %s");
const QString FileWriteError = QStringLiteral("Ошибка записи файла %s");
// Takes the target, the reason and the name of the saved copy, in that order. The copy's name must
// reach the user, as it is the only place left with the old content.
const QString FileRestoreFailed =
    QStringLiteral(
    "Ошибка записи файла %s (%s). Прежнее содержимое файла восстановить не удалось; его копия сохранена в файле %s");
// The case with no copy to point to, hence two placeholders where FileRestoreFailed has three; the
// two patterns cannot share one argument list.
const QString FileRestoreNoCopy =
    QStringLiteral(
    "Ошибка записи файла %s (%s). Прежнее содержимое файла восстановить не удалось, и сохранить его копию тоже не удалось");
// Adds a reason to a finished message: the first %s takes a whole sentence such as a filled
// FileWriteError, the second the system's explanation.
const QString FileErrorWithReason = QStringLiteral("%s (%s)");
// The second %s takes one of the Node names below. For a folder, ProbeTarget hands over
// NodeFolder, and the middle reads "это не обычный файл, а папка".
const QString SaveNotRegularFile =
    QStringLiteral("Файл %s не сохранен: это не обычный файл, а %s, и заменять его нельзя");
const QString SaveFifoNoReader =
    QStringLiteral("Файл %s не сохранен: это именованный канал, и его сейчас никто не читает");
// A warning after a save that worked: the content is in place, and only the flush of the folder's
// entry failed. It must not read as a failed save. SyncFolder gives the error for the brackets,
// and gives none where the system simply cannot flush folders.
const QString SaveFolderNotSynced =
    QStringLiteral(
    "Файл %s сохранен, но система не подтвердила, что запись о нем в папке попала на диск (%s)");
// On Windows ResolveTarget gives up after following 41 links in a row, so a very long chain
// without a true loop ends in this message too.
const QString SaveLinkLoop =
    QStringLiteral("Файл %s не сохранен: символические ссылки на него образуют петлю (%s)");
const QString SaveReaderStalled =
    QStringLiteral("Файл %s не сохранен: программа, которая его читает, перестала принимать данные");
// Also a save that succeeded. PutInPlace moves the old file to a helper name ending in .old and
// deletes it last; when that deletion fails, OldLeft holds the name for the second %s.
const QString SaveOldLeft =
    QStringLiteral("Файл %s сохранен, но его прежнюю версию удалить не удалось: она осталась в файле %s");
// For the outcome where PutInPlace sets NewKept: neither the target nor the old file set aside has
// a name any more, and the new content stays under the temporary name. That name, from KeptAt, is
// the third argument, after the file and the reason.
const QString SaveNewKeptAside =
    QStringLiteral(
    "Ошибка записи файла %s (%s). Файл не удалось поставить на место; новое содержимое сохранено в файле %s");
// These names are in the nominative and start with a small letter because they follow "а" in the
// middle of SaveNotRegularFile and OpenNotRegularFile. Another case or a capital would break both
// sentences.
const QString NodeBlockDevice = QStringLiteral("блочное устройство");
const QString NodeCharDevice = QStringLiteral("символьное устройство");
const QString NodeFifo = QStringLiteral("именованный канал");
const QString NodeSocket = QStringLiteral("сокет");
const QString NodeFolder = QStringLiteral("папка");
const QString NodeOther = QStringLiteral("особый файл");
const QString OpenNotRegularFile = QStringLiteral("Файл %s не открыт: это не обычный файл, а %s");
// The compiler joins the adjacent literals with nothing between them, so the space at the end of
// the first piece is what parts the two sentences. The same holds for the other texts split over
// several lines.
const QString FileChangedQuestion =
    QStringLiteral(
    "Файл \"%s\" изменен на диске другой программой после того, как был открыт или сохранен. "
    "Перезаписать его?");
const QString FileChangedOverwrite = QStringLiteral("Перезаписать");
const QString FileChangedSaveAs = QStringLiteral("Сохранить как...");
const QString UnknownError = QStringLiteral("Неизвестная ошибка");
// Start of the generated C header. It opens the include guard that GenDefaultFooter closes, so the
// two must change together. PROGMEM comes from the AVR or ESP8266 headers; elsewhere it is defined
// as nothing, so that the array declarations still compile on a PC. The line ends are written out
// as CR LF, and the last pair leaves an empty line before what follows.
const QString GenDefaultHeader =
    QStringLiteral(
    "#ifndef _QIR_PROG_H_\r\n#define _QIR_PROG_H_\r\n\r\n#ifdef __AVR__\r\n #include <avr/io.h>\r\n"
    " #include <avr/pgmspace.h>\r\n#elif defined(ESP8266)\r\n #include <pgmspace.h>\r\n#else\r\n"
    " #define PROGMEM\r\n#endif\r\n\r\n");
// Closes the #ifndef of GenDefaultHeader. It begins with its own line break, which keeps #endif at
// the start of a line even after text that does not end one; it has no break at its end.
const QString GenDefaultFooter = QStringLiteral("\r\n#endif // _QIR_PROG_H_");
// The %d is the number of array elements: three programs give "progLength[3] PROGMEM =". The
// braces with the values are no part of the text, so the declaration has to end with the equals
// sign.
const QString GenDefaultPrgLenDecl = QStringLiteral("const unsigned char progLength[%d] PROGMEM =");
const QString GenDefaultPrgStpDecl = QStringLiteral("const unsigned char progSteps[%d] PROGMEM =");
const QString GenCreatedBy = QStringLiteral("// Файл создан программой \"%s\"");
// Day, month and year, zero-filled by the precision: version 1 and 5 March 2016 give "// Версия:
// 1; 05.03.2016". ImportNoVersion describes the same line to the user, so a change of shape here
// must be made there too. Unlike the comment lines around it, this one carries its own CR LF.
const QString GenVersion = QStringLiteral("// Версия: %d; %.2d.%.2d.%.4d\r\n");
const QString GenIndexComment = QStringLiteral("// Макс./мин. номера (индексы) программ");
// An index and not a count, as the comment line in GenIndexComment says. MIN_PROG is a fixed 0, so
// a set of three programs has the indices 0 to 2.
const QString GenMaxProg = QStringLiteral("#define MAX_PROG %d");
const QString GenMinProg = QStringLiteral("#define MIN_PROG 0");
const QString GenPrgLenComment = QStringLiteral(" // Длины программ");
const QString GenPrgStpComment = QStringLiteral(" // Шаги программ");
// The second %s takes one of the reasons below, from FirmwareEmpty to HexNoEnd. They follow a
// colon, which is why they begin with a small letter and end without a point.
const QString FirmwareError = QStringLiteral("Файл %s не прочитан как прошивка: %s");
const QString FirmwareEmpty = QStringLiteral("файл пуст");
const QString FirmwareTooLarge = QStringLiteral("файл больше %d МБ");
const QString FirmwareIsText =
    QStringLiteral("это текстовый файл, а не прошивка (ELF, Intel HEX или образ флеш-памяти)");
const QString FirmwareIsProgSet = QStringLiteral("это файл набора программ QIR, а не прошивка");
const QString ElfHeaderCut = QStringLiteral("заголовок ELF обрезан");
const QString ElfBadClass = QStringLiteral("неизвестный класс или порядок байтов ELF");
// The offset is a %s and the count and entry size are %d: the caller turns the offset into text,
// in the notation it chooses, and passes the other two as numbers. Swapping kinds here would no
// longer match the arguments.
const QString ElfSectionTableOut =
    QStringLiteral("таблица разделов ELF (смещение %s, %d записей по %d байт) выходит за конец файла или повреждена");
const QString ElfSegmentTableOut =
    QStringLiteral("таблица сегментов ELF (смещение %s, %d записей по %d байт) выходит за конец файла или повреждена");
// Four arguments: the section's number, its offset as text, its size and the length of the whole
// file. With the last two the user can see how far the section overshoots: offset 900 and size 200
// in a file of 1000 bytes end 100 bytes too late.
const QString ElfSectionOut =
    QStringLiteral("раздел ELF %d (смещение %s, размер %d) выходит за конец файла (длина файла %d)");
const QString ElfSegmentOut =
    QStringLiteral("сегмент ELF %d (смещение %s, размер %d) выходит за конец файла (длина файла %d)");
const QString ElfOverlap = QStringLiteral("разделы ELF перекрываются по адресу %s");
// A separate case from ElfSectionOut: each section may lie within the file and the total still be
// larger than the file, when several name the same bytes. Three sections over the same 500 bytes
// of a 1000-byte file load 1500.
const QString ElfLoadedTwice =
    QStringLiteral("разделы ELF загружают больше байтов, чем есть в файле: одни и те же байты названы несколько раз");
const QString ElfBadSymtab = QStringLiteral("таблица символов ELF в разделе %d повреждена");
// The Intel HEX reasons that concern one record start with its line number, so that %d comes first
// in each. HexNoEnd has none, since what it reports is a record that is nowhere in the file.
const QString HexBadRecord = QStringLiteral("строка %d: неверная запись Intel HEX");
const QString HexCutRecord =
    QStringLiteral("строка %d: запись Intel HEX обрезана или длиннее своего счетчика байтов");
// First the checksum found, then the one it should be. In Intel HEX all bytes of a record,
// checksum included, add up to 0 modulo 256: the end record 00 00 00 01 needs FF, as 01 + FF = 100
// in hexadecimal.
const QString HexBadChecksum = QStringLiteral("строка %d: неверная контрольная сумма %s (должна быть %s)");
const QString HexBadType = QStringLiteral("строка %d: неизвестный тип записи Intel HEX %s");
// A record's 16-bit offset addresses one block of 64 KB. Sixteen bytes at offset FFF8 would end at
// 10008, past the last offset FFFF, and have no single agreed place.
const QString HexWraps = QStringLiteral("строка %d: запись выходит за границу блока 64 КБ");
const QString HexAfterEnd = QStringLiteral("строка %d: запись после записи конца файла");
const QString HexNoEnd = QStringLiteral("нет записи конца файла: файл обрезан");
// The %s after the colon takes a reason in small letters, such as FirmwareNoArrays or
// FirmwareNotProved. Reading worked in this case; it is the search that found nothing, which is
// why FirmwareError is not used.
const QString FirmwareNoSet = QStringLiteral("В файле %s не найден набор программ QIR: %s");
// States the shape the search looks for: 1 to 99 lengths, each from 1 to 99, and a step array as
// long as their sum. Lengths 8, 3 and 5 need 16 steps. The bounds are plain text and must be kept
// in step with the search by hand.
const QString FirmwareNoArrays =
    QStringLiteral(
    "не найдены массив длин программ (от 1 до 99 чисел от 1 до 99) и массив шагов их суммарной длины");
const QString FirmwareNotProved =
    QStringLiteral("прошивка не доказывает ни одно из прочтений своих байтов как набор программ");
const QString FirmwareUnsure = QStringLiteral("Похожие места в прошивке:");
const QString FirmwareCrowded = QStringLiteral("в файле слишком много похожих прочтений, чтобы выбрать одно");
const QString FirmwareNothingAt = QStringLiteral("по адресу %s нет массивов набора программ");
// One address does not settle the choice when several readings start there, so the text sends the
// user to the address of the other array. DoubtSameAddress is the short form of the same case.
const QString FirmwareTiedAt =
    QStringLiteral(
    "по адресу %s начинается несколько прочтений, и прошивка не говорит, какое верно; выберите одно по адресу "
    "другого массива");
// Ends with a colon because the candidates follow, in the form of FirmwareCandidate.
// FirmwareAmbiguousWhy puts a reason after the colon instead and so has a second %s.
const QString FirmwareAmbiguous =
    QStringLiteral("В файле %s несколько наборов программ, и прошивка не говорит, какой из них ваш:");
const QString FirmwareAmbiguousWhy = QStringLiteral("В файле %s несколько возможных наборов программ: %s");
// Stands in for candidates left out of a list; the number is how many were not shown, not how many
// there are.
const QString FirmwareUnlisted = QStringLiteral("и еще кандидатов: %d");
const QString FirmwareCancelled = QStringLiteral("поиск прерван");
const QString FirmwareSearchCancelled = QStringLiteral("Поиск набора программ в файле %s прерван");
// The Doubt texts fill the brackets of FirmwareCandidateDoubt, after the candidate's own
// description. Each is a clause with no capital and no point, and says why that one place is not
// certain.
const QString DoubtErased = QStringLiteral("шаги лежат в стертой или пустой флеш-памяти");
const QString DoubtOnlyLoaded = QStringLiteral("код загружает адреса массивов, но не видно, что читает их");
const QString DoubtReadOnce = QStringLiteral("код читает там отдельные байты, а не массивы");
const QString DoubtNotRead = QStringLiteral("код прошивки не читает эти массивы");
const QString DoubtUnbounded = QStringLiteral("не видно, где кончаются массивы");
const QString DoubtInside = QStringLiteral("внутри массивов начинаются другие данные, которые читает код");
const QString DoubtOutside = QStringLiteral("массивы лежат вне данных программной памяти");
const QString DoubtSmall = QStringLiteral("слишком мал, чтобы отличить его от других данных прошивки");
const QString DoubtOverlap = QStringLiteral("те же байты читаются и как другой набор");
const QString DoubtRival = QStringLiteral("в прошивке есть и другой набор, доказанный так же");
const QString DoubtSameAddress = QStringLiteral("по этому адресу начинается и другое прочтение");
// Two addresses as text, lengths before steps, then two numbers, programs before steps. The same
// order of addresses is used in FirmwareComment and in --at ДЛИНЫ,ШАГИ, so what is shown can be
// typed back.
const QString FirmwareCandidate = QStringLiteral("длины по адресу %s, шаги по адресу %s: программ %d, шагов %d");
const QString FirmwareCandidateDoubt = QStringLiteral("%s (%s)");
const QString FirmwareComment =
    QStringLiteral("Восстановлен из прошивки %s (длины по адресу %s, шаги по адресу %s)");
// Here too the second %s takes a small-letter reason, from ImportTooLarge to ImportStepsMismatch.
const QString ImportError = QStringLiteral("Файл %s не прочитан как заголовочный файл QIR!Prog: %s");
const QString ImportTooLarge = QStringLiteral("файл больше %d МБ");
const QString ImportNoLine = QStringLiteral("не найдена строка \"%s\"");
const QString ImportNoVersion = QStringLiteral("не найдена строка версии \"// Версия: N; ДД.ММ.ГГГГ\"");
// This reason and the next give the order in the header: the version line, then the array of
// lengths, then the array of steps. An array that stands before the version line does not count as
// found.
const QString ImportNoLengths = QStringLiteral("не найден массив длин программ \"{ ... }\" после строки версии");
const QString ImportNoSteps = QStringLiteral("не найден массив шагов программ \"{ ... }\" после массива длин");
const QString ImportBadLength = QStringLiteral("неверная длина программы в массиве длин: \"%s\"");
const QString ImportBadStep = QStringLiteral("неверный шаг в массиве шагов: \"%s\"");
const QString ImportTrigraphSplice =
    QStringLiteral(
    "строка кончается триграфом \"?\?/\", который одни компиляторы читают как перенос строки, а другие нет");
const QString ImportNoProgs = QStringLiteral("в массиве длин нет ни одной программы");
// The header import names 255 programs as its limit, while FirmwareNoArrays names 99 for the
// search in firmware. The two bounds belong to different readers and do not have to agree.
const QString ImportTooManyProgs = QStringLiteral("в массиве длин больше 255 программ");
// The number of steps found comes first, the sum of the lengths second. Lengths 8 and 5 with
// twelve steps give 12 and 13: without an exact match the steps cannot be dealt out to the
// programs.
const QString ImportStepsMismatch =
    QStringLiteral("в массиве шагов %d шаг(ов), а сумма длин программ в массиве длин - %d");
const QString PictureFileError = QStringLiteral("Cannot create file \"%s\". %s");
const QString PictureNoFonts = QStringLiteral("Cannot record text: no font system is running");
const QString ToolDrawSynopsis =
    QStringLiteral("draw ФАЙЛ.qir [-o ФАЙЛ.emf|.svg|.pdf|.png] [--no-frame] [--pages]");
// The line breaks are set by hand for a terminal, and the last line has none, so whoever prints
// the text must end it. The quoted page number follows PrintPageNumber and has to change with it.
const QString ToolDrawHelp =
    QStringLiteral(
    "Записывает диаграмму шагов всех программ как расширенный метафайл (EMF) в рамке,\n"
    "как в окне просмотра; с --no-frame - без рамки. Файл с расширением .svg, .pdf\n"
    "или .png получает этот формат, любой другой - EMF. Без -o пишет EMF\n"
    "в стандартный вывод. С --pages и -o ФАЙЛ.pdf пишет диаграмму для печати:\n"
    "на страницах A4, как печатает окно просмотра, каждая программа целиком\n"
    "на одной странице, в заголовке страницы имя файла и \"стр. N из M\".");
const QString ToolDrawPagesNeedsPdf = QStringLiteral("Параметру --pages нужен -o ФАЙЛ.pdf");
const QString ToolDrawHelperError = QStringLiteral("Не удалось запустить %s: %s");
const QString ToolDrawHelperCrashed = QStringLiteral("%s завершился аварийно");
const QString ProgsGroupCaption = QStringLiteral(" Программы ");
const QString StepsGroupCaption = QStringLiteral(" Шаги ");
const QString SrcGroupCaption = QStringLiteral(" Исходный код ");
const QString BtnInsert = QStringLiteral("Вставить");
const QString BtnDelete = QStringLiteral("Удалить");
const QString BtnMoveUp = QStringLiteral("Вверх");
const QString BtnMoveDown = QStringLiteral("Вниз");
const QString FileNewCaption = QStringLiteral("Новый файл");
// Two texts in one, parted by the bar: a short label before it and a full description after it. A
// bar inside either half would split the text in the wrong place. PreviewHint has no bar and is a
// single text.
const QString FileNewHint = QStringLiteral("Новый|Создать новый набор программ");
const QString FileOpenCaption = QStringLiteral("Открыть файл");
const QString FileOpenHint = QStringLiteral("Открыть...|Открыть существующий файл набора программ");
const QString FileSaveCaption = QStringLiteral("Сохранить файл");
const QString FileSaveHint = QStringLiteral("Сохранить|Сохранить набора программ в файл с текущим именем");
const QString FileSaveAsCaption = QStringLiteral("Сохранить файл как");
const QString FileSaveAsHint =
    QStringLiteral("Сохранить как...|Сохранить набора программ в файл с новым именем");
const QString PreviewCaption = QStringLiteral("Просмотр");
const QString PreviewHint = QStringLiteral("Просмотр");
const QString FileOptionsCaption = QStringLiteral("Параметры файла");
const QString FileOptionsHint = QStringLiteral("Свойства|Редактировать свойства файла набора программ");
const QString GenerateCaption = QStringLiteral("Создать");
const QString GenerateHint = QStringLiteral("Создать исходный код|Создать заголовочный файл исходного кода");
const QString SaveHeaderCaption = QStringLiteral("Сохранить код");
const QString SaveHeaderHint =
    QStringLiteral("Сохранить исходный код|Сохранить заголовочный файл исходного кода");
const QString AboutCaption = QStringLiteral("О программе");
const QString AboutHint = QStringLiteral("О программе...|Показать диалог \"О программе\"");
const QString ExitCaption = QStringLiteral("Выход");
const QString ExitHint = QStringLiteral("Выход|Закрыть программу");
const QString SaveChangesQuestion = QStringLiteral("Сохранить изменения в документе \"%s\"?");
// A description and its pattern, parted by a bar. The pattern in brackets is only shown; the one
// after the bar is the filter, so both must be edited together.
const QString QirFileFilter = QStringLiteral("Программы аппарата QIR (*.qir)|*.qir");
const QString QirDefaultExt = QStringLiteral("qir");
const QString GenSrcOptionsCaption = QStringLiteral("Параметры генерации исходного кода");
const QString GenSrcFileHeaderLabel = QStringLiteral("Верхний колонтитул:");
const QString GenSrcFileFooterLabel = QStringLiteral("Нижний колонтитул:");
const QString GenSrcPrgLenDeclLabel = QStringLiteral("Заголовок массива длин программ:");
const QString GenSrcPrgStpDeclLabel = QStringLiteral("Заголовок массива шагов программ:");
// One filter with three patterns: semicolons part the patterns, whereas a bar would start the next
// description.
const QString FirmwareFileFilter = QStringLiteral("Прошивки аппарата QIR (*.elf *.hex *.bin)|*.elf;*.hex;*.bin");
const QString FirmwareChooseText =
    QStringLiteral("В файле %s несколько наборов программ, и прошивка не говорит, какой из них ваш. Какой открыть?");
const QString FirmwareChooseUnsure =
    QStringLiteral(
    "В файле %s не найден набор программ, который доказывает прошивка: %s. Если среди похожих мест есть ваш набор, "
    "выберите его:");
const QString FirmwareSearching = QStringLiteral("Поиск набора программ в файле %s...");
const QString HeaderFileFilter = QStringLiteral("Зоголовочные файлы C++ (*.h)|*.h");
const QString HeaderDefaultExt = QStringLiteral("h");
// Carries the extension of HeaderDefaultExt, which is written without its dot, as are
// QirDefaultExt and PictureDefaultExt.
const QString HeaderDefaultName = QStringLiteral("qir_prog.h");
const QString BtnOk = QStringLiteral("ОК");
const QString BtnCancel = QStringLiteral("Отмена");
const QString FileOptionsDialogCaption = QStringLiteral("Свойства");
const QString FileOptionsVersionLabel = QStringLiteral("Версия:");
const QString FileOptionsDateLabel = QStringLiteral("Дата:");
const QString FileOptionsCommentLabel = QStringLiteral("Комментарий:");
const QString DateEncodeError = QStringLiteral("Invalid argument to date encode");
const QString CalendarDateError = QStringLiteral("Failed to set calendar date or time");
const QString ProgsNumberHeader = QStringLiteral("N");
const QString ProgsNameHeader = QStringLiteral("Наименование");
// The limit is an argument, so this text and the three like it for programs and steps stay right
// when a limit changes. Each also says that nothing was done, since the set is left as it was.
const QString ProgsMaxReached =
    QStringLiteral("Достигнут макс. кол. программ: %d. Новая программа не добавлена.");
const QString ProgsMinReached = QStringLiteral("Достигнут мин. кол. программ: %d. Программа не удалена.");
const QString StepsNumberHeader = QStringLiteral("N");
const QString StepsHint =
    QStringLiteral("Для изменения: ЛКМ + CTRL|Для изменения значения щелкайте левой кнопкой мыши с нажатой клавишей CTRL");
const QString StepsMaxReached =
    QStringLiteral("Достигнут макс. кол. шагов програмы: %d. Новый шаг не добавлен.");
const QString StepsMinReached = QStringLiteral("Достигнут мин. кол. шагов програмы: %d. Шаг не удален.");
const QString PreviewSaveAs = QStringLiteral("Сохранить как...");
const QString PreviewPrint = QStringLiteral("Печать...");
const QString PrintPageNumber = QStringLiteral("стр. %d из %d");
// Four pairs of description and pattern. The bar at the end of the first piece parts SVG from PDF;
// without it the pattern *.svg would run into the next description. EMF stands first, in agreement
// with PictureDefaultExt.
const QString PictureFileFilter =
    QStringLiteral(
    "Windows Enhanced MetaFiles (*.emf)|*.emf|Scalable Vector Graphics (*.svg)|*.svg|"
    "Portable Document Format (*.pdf)|*.pdf|Portable Network Graphics (*.png)|*.png");
const QString PictureDefaultExt = QStringLiteral("emf");
const QString ActPlay = QStringLiteral("Воспроизвести");
const QString ActPlayHint =
    QStringLiteral("Воспроизвести|Проиграть выбранную программу с выбранного шага (F5)");
const QString PlayerCaption = QStringLiteral("Воспроизведение - %s");
// The position comes first and the total second. With no steps there is no position to show, and
// PlayerNoStep takes the place of this text.
const QString PlayerStep = QStringLiteral("Шаг %d из %d");
const QString PlayerNoStep = QStringLiteral("Шагов нет");
const QString PlayerChannel = QStringLiteral("Канал %d");
const QString PlayerPlay = QStringLiteral("Пуск");
const QString PlayerPause = QStringLiteral("Пауза");
const QString PlayerPlayTip = QStringLiteral("Пуск и пауза (Пробел)");
const QString PlayerStop = QStringLiteral("Стоп");
const QString PlayerStopTip = QStringLiteral("Остановить и вернуться к первому шагу");
const QString PlayerPrev = QStringLiteral("Назад");
const QString PlayerPrevTip = QStringLiteral("Предыдущий шаг (стрелка влево, на паузе)");
const QString PlayerNext = QStringLiteral("Вперед");
const QString PlayerNextTip = QStringLiteral("Следующий шаг (стрелка вправо, на паузе)");
const QString PlayerTempo = QStringLiteral("Длительность шага:");
// The leading space belongs to the suffix: put straight after the number 250 it gives "250 мс".
const QString PlayerTempoSuffix = QStringLiteral(" мс");
const QString PlayerLoop = QStringLiteral("Повторять");
const QString PlayerAllProgs = QStringLiteral("Все программы");
const QString PlayerEndProg = QStringLiteral("Программа проиграна до конца.");
const QString PlayerEndAll = QStringLiteral("Все программы проиграны до конца.");
// Three ways to have nothing to play, kept apart: the chosen program is empty, all programs are
// empty, or the set has no program at all.
const QString PlayerNoSteps = QStringLiteral("В программе нет шагов.");
const QString PlayerNoStepsAll = QStringLiteral("Ни в одной программе нет шагов.");
const QString PlayerNoProgs = QStringLiteral("В наборе нет программ.");
// This message and the next two are for playback cut short by an edit or by opening another set,
// as opposed to PlayerEndProg and PlayerEndAll, where it ran to its end.
const QString PlayerProgDeleted = QStringLiteral("Программа удалена, воспроизведение остановлено.");
const QString PlayerStepsDeleted = QStringLiteral("Шаги программы удалены, воспроизведение остановлено.");
const QString PlayerSetReplaced = QStringLiteral("Открыт другой набор программ, воспроизведение остановлено.");
const QString AboutCaptionFormat = QStringLiteral("О программе %s");
const QString AboutVersion = QStringLiteral("Версия 1.0, 2016");
const QString AboutRights = QStringLiteral("© Авторы QIR!Prog");
const QString AboutMailLabel = QStringLiteral("Email:");
const QString AboutInternetLabel = QStringLiteral("Internet:");
// The amount is a %s, so the caller decides how the number is written, for example with its digits
// grouped.
const QString AboutMemory = QStringLiteral("Доступная физическая память: %s кБ");
const QString AboutOk = QStringLiteral("ОК");
const QString ActInsProg = QStringLiteral("Вставить программу");
const QString ActInsProgHint = QStringLiteral("Вставить программу|Вставить новую программу перед выбранными");
const QString ActDelProg = QStringLiteral("Удалить программу");
const QString ActDelProgHint = QStringLiteral("Удалить программу|Удалить выбранные программы");
const QString ActProgMoveUp = QStringLiteral("Программу вверх");
const QString ActProgMoveUpHint = QStringLiteral("Программу вверх|Переместить выбранные программы вверх");
const QString ActProgMoveDown = QStringLiteral("Программу вниз");
const QString ActProgMoveDownHint = QStringLiteral("Программу вниз|Переместить выбранные программы вниз");
const QString ActInsStep = QStringLiteral("Вставить шаг");
const QString ActInsStepHint = QStringLiteral("Вставить шаг|Вставить нулевой шаг перед выбранными");
const QString ActDelStep = QStringLiteral("Удалить шаг");
const QString ActDelStepHint = QStringLiteral("Удалить шаг|Удалить выбранные шаги");
const QString ActStepMoveUp = QStringLiteral("Шаг вверх");
const QString ActStepMoveUpHint = QStringLiteral("Шаг вверх|Переместить выбранные шаги вверх");
const QString ActStepMoveDown = QStringLiteral("Шаг вниз");
const QString ActStepMoveDownHint = QStringLiteral("Шаг вниз|Переместить выбранные шаги вниз");
const QString ActStepCycle = QStringLiteral("Изменить канал");
const QString ActStepCycleHint =
    QStringLiteral("Изменить канал|Перевести выбранный канал в следующее состояние, как ЛКМ + CTRL");
const QString ActCopy = QStringLiteral("Копировать");
const QString ActCut = QStringLiteral("Вырезать");
const QString ActPaste = QStringLiteral("Вставить из буфера обмена");
const QString ActDuplicate = QStringLiteral("Дублировать");
const QString ActCopyProgsHint = QStringLiteral("Копировать|Копировать выбранные программы в буфер обмена");
const QString ActCutProgsHint =
    QStringLiteral("Вырезать|Удалить выбранные программы, скопировав их в буфер обмена");
// Pasting puts programs before the selected one, while duplicating, as its hint says, puts the
// copies after the selected ones. The step hints below make the same difference.
const QString ActPasteProgsHint =
    QStringLiteral("Вставить из буфера обмена|Вставить программы из буфера обмена перед выбранной");
const QString ActDuplicateProgsHint = QStringLiteral("Дублировать|Вставить копию выбранных программ после них");
const QString ActCopyStepsHint = QStringLiteral("Копировать|Копировать выбранные шаги в буфер обмена");
const QString ActCutStepsHint = QStringLiteral("Вырезать|Удалить выбранные шаги, скопировав их в буфер обмена");
const QString ActPasteStepsHint =
    QStringLiteral("Вставить из буфера обмена|Вставить шаги из буфера обмена перед выбранным шагом");
const QString ActDuplicateStepsHint = QStringLiteral("Дублировать|Вставить копию выбранных шагов после них");
const QString ActUndoHint = QStringLiteral("Отменить|Отменить последнее изменение");
const QString ActRedoHint = QStringLiteral("Повторить|Повторить отмененное изменение");
// The two prefixes stand before an Edit phrase: "Отменить" and EditInsertStep give "Отменить
// вставку шага". The prefix ends without a space, so the join has to supply one.
const QString UndoPrefix = QStringLiteral("Отменить");
const QString RedoPrefix = QStringLiteral("Повторить");
// The Edit phrases are in the accusative, as both prefixes require: "вставку", not "вставка". They
// begin with a small letter because they never open the menu text, and one object and several have
// separate phrases because the noun changes.
const QString EditCycleChannel = QStringLiteral("изменение канала");
const QString EditInsertStep = QStringLiteral("вставку шага");
const QString EditInsertSteps = QStringLiteral("вставку шагов");
const QString EditDeleteStep = QStringLiteral("удаление шага");
const QString EditDeleteSteps = QStringLiteral("удаление шагов");
const QString EditMoveStep = QStringLiteral("перемещение шага");
const QString EditMoveSteps = QStringLiteral("перемещение шагов");
const QString EditInsertProg = QStringLiteral("вставку программы");
const QString EditInsertProgs = QStringLiteral("вставку программ");
const QString EditDeleteProg = QStringLiteral("удаление программы");
const QString EditDeleteProgs = QStringLiteral("удаление программ");
const QString EditMoveProg = QStringLiteral("перемещение программы");
const QString EditMoveProgs = QStringLiteral("перемещение программ");
const QString EditRenameProg = QStringLiteral("переименование программы");
const QString EditProperties = QStringLiteral("изменение свойств файла");
const QString EditPasteSteps = QStringLiteral("вставку шагов из буфера обмена");
const QString EditCutSteps = QStringLiteral("вырезание шагов");
const QString EditDuplicateSteps = QStringLiteral("дублирование шагов");
const QString EditPasteProgs = QStringLiteral("вставку программ из буфера обмена");
const QString EditCutProgs = QStringLiteral("вырезание программ");
const QString EditDuplicateProgs = QStringLiteral("дублирование программ");
// The limit first, then the count the paste would have led to: 95 steps and 6 pasted ones under a
// limit of 99 give 99 and 101. Nothing is inserted in part.
const QString ClipStepsMaxExceeded =
    QStringLiteral("Превышено макс. кол. шагов программы: %d (стало бы %d). Шаги не вставлены.");
// The last %s takes a whole sentence, ClipProgsNotPasted or ClipProgsNotDuplicated, so that one
// pattern serves both commands. ClipProgStepsMax and ClipProgNoSteps end the same way, which is
// why those two sentences have a capital and a point.
const QString ClipProgsMaxExceeded = QStringLiteral("Превышено макс. кол. программ: %d (стало бы %d). %s");
const QString ClipProgStepsMax =
    QStringLiteral("В программе \"%s\" шагов: %d, а макс. кол. шагов программы: %d. %s");
const QString ClipProgNoSteps = QStringLiteral("В программе \"%s\" нет шагов. %s");
const QString ClipProgsNotPasted = QStringLiteral("Программы не вставлены.");
const QString ClipProgsNotDuplicated = QStringLiteral("Программы не продублированы.");
const QString ClipNotSteps = QStringLiteral("В буфере обмена программы, а не шаги. Шаги не вставлены.");
const QString ClipNotProgs = QStringLiteral("В буфере обмена шаги, а не программы. Программы не вставлены.");
const QString ClipEmpty = QStringLiteral("В буфере обмена нет ни шагов, ни программ.");
const QString ClipCutStepsMin = QStringLiteral("Достигнут мин. кол. шагов програмы: %d. Шаги не вырезаны.");
const QString ClipCutProgsMin = QStringLiteral("Достигнут мин. кол. программ: %d. Программы не вырезаны.");
// Takes the line number within the pasted text and a reason from the ClipText group. Those reasons
// bring their own closing point, unlike the firmware and import reasons, so this pattern has none.
const QString ClipTextError = QStringLiteral("Текст из буфера обмена не вставлен. Строка %d: %s");
const QString ClipTextBadStep =
    QStringLiteral(
    "ожидался шаг: байт в шестнадцатеричном виде (например, 80), состояния четырех каналов "
    "(например, => == <= ==) или то и другое, а не \"%s\".");
// For a line that gives a step both ways and contradicts itself. The order is the byte, the
// channel states that byte means, then the states written beside it; neither form is preferred
// over the other.
const QString ClipTextStepMismatch = QStringLiteral("байт %s означает состояния каналов %s, а указано %s.");
// The words "Program" and "StepCount" in these messages are the ones DumpProgram and DumpStepCount
// print. They are part of the text format and stay English in a Russian sentence.
const QString ClipTextBadHeader = QStringLiteral("ожидалось \"Program N: имя\", а не \"%s\".");
// Each backslash is doubled for the compiler. The user sees two backslashes as the first allowed
// form and \xHH as the second, where HH stands for two hexadecimal digits.
const QString ClipTextBadEscape =
    QStringLiteral("в имени программы неверная последовательность \"%s\": ожидалось \\\\ или \\xHH.");
const QString ClipTextProgAfterSteps =
    QStringLiteral(
    "программа после шагов без программы: вставляются либо только шаги, "
    "либо программы, каждая со строкой \"Program N: имя\".");
const QString ClipTextBadStepCount = QStringLiteral("ожидалось \"StepCount: N\", а не \"%s\".");
const QString ClipTextStepCountMisplaced =
    QStringLiteral("строка StepCount должна стоять сразу после строки \"Program N: имя\".");
// The number stated in the StepCount line comes first, the number of steps counted in the program
// second, so a text cut short in copying is noticed.
const QString ClipTextStepCountMismatch = QStringLiteral("указано шагов: %d, а в программе их %d.");
const QString ClipTextTooManySteps = QStringLiteral("больше %d шагов подряд.");
const QString ClipTextTooManyProgs = QStringLiteral("больше %d программ.");
// Frame for the reasons about the binary form of the clipboard data, from ClipDataNoSignature to
// ClipDataNoSteps. Like the text reasons they end with their own point.
const QString ClipDataError = QStringLiteral("Данные из буфера обмена не вставлены: %s");
const QString ClipDataNoSignature = QStringLiteral("нет подписи %s в начале.");
const QString ClipDataBadKind = QStringLiteral("неизвестный вид содержимого %d.");
const QString ClipDataNoBlocks = QStringLiteral("нет ни одного блока.");
// Steps travel as a single block, while programs may take several, so more than one block is wrong
// only for steps. ClipDataStepsHint is a similar rule: a name in a block of steps has no program
// to belong to.
const QString ClipDataStepsBlocks = QStringLiteral("шаги должны быть одним блоком, а блоков %d.");
const QString ClipDataShortBlock = QStringLiteral("блок %d обрезан.");
// The block's number, the length found and the longest allowed, in this order; all three are %d,
// so a swap would go unnoticed by the formatter.
const QString ClipDataHintLength = QStringLiteral("в блоке %d длина имени %d, больше %d.");
const QString ClipDataBlockEnd = QStringLiteral("блок %d не заканчивается байтом 0D.");
const QString ClipDataTrailing = QStringLiteral("после последнего блока лишние байты: %d.");
const QString ClipDataStepsHint = QStringLiteral("у блока шагов есть имя.");
const QString ClipDataNoSteps = QStringLiteral("в блоке шагов нет ни одного шага.");
// Ends with a line break after "Команды:" so that the command lines can follow directly.
// ToolUsageFooter begins with an empty line to part itself from them.
const QString ToolUsage =
    QStringLiteral(
    "Использование: qirtool <команда> [параметры]\n"
    "\n"
    "Команды:\n");
// The exit codes are a promise to scripts: 1 is kept for a file refused as wrong, 2 for other
// errors. ToolRecoverHelp spells out what the two mean for recover.
const QString ToolUsageFooter =
    QStringLiteral(
    "\n"
    "Справка по команде: qirtool <команда> --help или qirtool help <команда>\n"
    "Версия: qirtool --version\n"
    "Коды завершения: 0 - успешно, 1 - файл отвергнут как неверный, 2 - другая ошибка.\n");
// Each synopsis starts with the command's own name and leaves out "qirtool", so the program's name
// has to come from the text around it.
const QString ToolNewSynopsis = QStringLiteral("new ФАЙЛ.qir");
// "Программа 1" is what NewProgName gives for the number 1, and the comment it speaks of is
// NewDocComment. The last sentence is the rule behind ToolFileExists.
const QString ToolNewHelp =
    QStringLiteral(
    "Записывает новый документ: одна программа \"Программа 1\" из восьми нулевых шагов,\n"
    "сегодняшняя дата, комментарий нового документа. Существующий файл не заменяется.");
const QString ToolGenSynopsis = QStringLiteral("gen ФАЙЛ.qir [-o ФАЙЛ.h]");
const QString ToolGenHelp =
    QStringLiteral(
    "Создает заголовочный файл исходного кода с параметрами генерации по умолчанию\n"
    "(Windows-1251, CR LF после каждой строки). Без -o пишет в стандартный вывод.");
const QString ToolCheckSynopsis = QStringLiteral("check ФАЙЛ.qir");
const QString ToolCheckHelp =
    QStringLiteral(
    "Проверяет файл: молчит, если файл принят, и сообщает ошибку формата, если отвергнут.");
const QString ToolDumpSynopsis = QStringLiteral("dump ФАЙЛ.qir");
const QString ToolDumpHelp =
    QStringLiteral(
    "Выводит заголовок и все программы файла в читаемом виде (UTF-8, построчно),\n"
    "например для git diff.");
const QString ToolImportSynopsis = QStringLiteral("import ФАЙЛ.h [-o ФАЙЛ.qir]");
const QString ToolImportHelp =
    QStringLiteral(
    "Восстанавливает набор программ из заголовочного файла, созданного QIR!Prog\n"
    "(с любыми параметрами генерации). Без -o пишет в стандартный вывод;\n"
    "существующий файл не заменяется.");
// The braces mean a choice: a firmware file, or a port together with a board type. ToolPortAndFile
// answers when both are given, ToolBoardNeeded when the type is missing, and ToolOnlyWithPort when
// an option of the second form stands without --port.
const QString ToolRecoverSynopsis =
    QStringLiteral(
    "recover {ПРОШИВКА | --port ПОРТ --board ТИП [--baud СКОРОСТЬ] [--dump ФАЙЛ.hex]} [-o ФАЙЛ.qir] [--at АДРЕС[,АДРЕС]]");
// The chips and speeds repeat those of BoardUnoTitle, BoardNanoOldTitle and BoardMegaTitle, and
// the esptool.py command repeats the one in ReadBoardEsp; a change to one needs the other. The
// length 0x100000 in that command is 1048576 bytes, so it reads the first megabyte of the flash.
const QString ToolRecoverHelp =
    QStringLiteral(
    "Восстанавливает набор программ из скомпилированной прошивки: ELF (с символами\n"
    "или без), Intel HEX (в том числе всю флеш-память, прочитанную с платы) или\n"
    "двоичный образ. Набор возвращается, только если его доказывает сама прошивка:\n"
    "имена массивов, код, который читает оба массива, и их границы. Иначе\n"
    "выводятся похожие места и почему каждое не наверняка.\n"
    "--port ПОРТ читает всю флеш-память платы через ее загрузчик (только чтение)\n"
    "и ищет набор в ней. --board ТИП: uno (ATmega328P, optiboot, 115200 бод; и Nano\n"
    "с новым загрузчиком), nano-old (ATmega328P, старый загрузчик, 57600 бод),\n"
    "mega (ATmega2560, STK500v2, 115200 бод); --baud задает другую скорость;\n"
    "--dump ФАЙЛ.hex сохраняет прочитанную память в Intel HEX. Платы ESP8266:\n"
    "esptool.py --port ПОРТ read_flash 0 0x100000 board.bin, затем recover board.bin.\n"
    "--at АДРЕС выбирает набор, массив длин или шагов которого начинается по этому\n"
    "адресу (0x... или десятичный); --at ДЛИНЫ,ШАГИ - по адресам обоих массивов.\n"
    "Без -o пишет в стандартный вывод; существующий файл не заменяется.\n"
    "Код выхода 1: набора нет или их несколько; 2: файл не прочитан или плата\n"
    "не прочитана.");
const QString ToolRecoverPickAt = QStringLiteral("Выберите набор параметром --at АДРЕС");
const QString ToolBadAddress = QStringLiteral("Неверный адрес: %s");
const QString ToolOptionNeedsValue = QStringLiteral("Параметру %s нужно значение");
const QString ToolHelpSynopsis = QStringLiteral("help [КОМАНДА]");
const QString ToolHelpHelp =
    QStringLiteral("Выводит список команд или справку по одной команде, как --help.");
// Carries its own line break and the program's name. The messages put into it have neither, so a
// break added to them would leave an empty line.
const QString ToolMessage = QStringLiteral("qirtool: %s\n");
const QString ToolVersion = QStringLiteral("qirtool (QIR!Prog) %s\n");
const QString ToolSeeHelp = QStringLiteral("Справка: qirtool --help");
const QString ToolNoCommand = QStringLiteral("Не указана команда");
const QString ToolUnknownCommand = QStringLiteral("Неизвестная команда: %s");
const QString ToolUnknownOption = QStringLiteral("Неизвестный параметр: %s");
const QString ToolOptionNeedsFile = QStringLiteral("Параметру %s нужно имя файла");
const QString ToolOptionTwice = QStringLiteral("Параметр %s указан дважды");
const QString ToolWrongArgCount = QStringLiteral("Неверное число файлов для команды %s");
const QString ToolHelpArgs = QStringLiteral("Команде help указывается не больше одной команды");
// Reading and writing one file in the same command is refused by name, as the output would destroy
// the input.
const QString ToolSameFile = QStringLiteral("Файл %s указан и для чтения, и для записи");
const QString ToolNameNotUtf8 =
    QStringLiteral(
    "Имя %s содержит байты, которых нет в кодировке имен файлов (UTF-8); под другим именем файл не читается и не "
    "записывается");
const QString ToolFileExists = QStringLiteral("Файл %s уже существует");
const QString ToolStdoutError = QStringLiteral("Ошибка записи в стандартный вывод");
const QString ToolOutOfMemory = QStringLiteral("Недостаточно памяти");
// The dump's labels are English and each line is one "Name: value" pair without a line break at
// its end. They are output for other programs, such as git diff, so even a small rewording changes
// every stored dump.
const QString DumpSignature = QStringLiteral("Signature: %s");
const QString DumpVersion = QStringLiteral("Version: %d");
const QString DumpReserved1 = QStringLiteral("Reserved1: %s");
// Day, month, year with leading zeros, as in GenVersion: 5 March 2016 is "Date: 05.03.2016".
const QString DumpDate = QStringLiteral("Date: %.2d.%.2d.%.4d");
const QString DumpProgCount = QStringLiteral("ProgCount: %d");
const QString DumpReserved2 = QStringLiteral("Reserved2: %s");
const QString DumpCommentLength = QStringLiteral("CommentLength: %d");
const QString DumpComment = QStringLiteral("Comment: %s");
const QString DumpEndMark = QStringLiteral("EndMark: %s");
const QString DumpProgram = QStringLiteral("Program %d: %s");
const QString DumpStepCount = QStringLiteral("StepCount: %d");
const QString BoardUnoTitle = QStringLiteral("Uno, Nano с новым загрузчиком (ATmega328P, 115200 бод)");
const QString BoardNanoOldTitle = QStringLiteral("Nano со старым загрузчиком (ATmega328P, 57600 бод)");
const QString BoardMegaTitle = QStringLiteral("Mega 2560 (ATmega2560, 115200 бод)");
const QString BoardNoPort = QStringLiteral("Порт %s не найден: плата не подключена или указан другой порт");
const QString BoardPortBusy =
    QStringLiteral("Порт %s занят другой программой (монитор порта, загрузка прошивки); закройте ее и повторите");
// Advice for Linux, where membership of the dialout group opens serial ports. A new group counts
// only from the next login, hence the last clause; without it the user would try again at once and
// fail in the same way.
const QString BoardPortDenied =
    QStringLiteral(
    "Нет доступа к порту %s: пользователь должен входить в группу dialout (sudo usermod -aG dialout $USER), "
    "после этого нужно выйти из системы и войти снова");
const QString BoardPortError = QStringLiteral("Порт %s не открыт: %s");
// The port, the board type and the speed. Type and speed are shown because a wrong choice of
// either looks just like a dead board: the bootloader stays silent.
const QString BoardNoAnswer =
    QStringLiteral(
    "Плата на порту %s не отвечает: проверьте порт и тип платы (%s, %d бод); плата без загрузчика "
    "через порт не читается");
const QString BoardStopped = QStringLiteral("Плата на порту %s перестала отвечать во время чтения");
// The port, the bytes received, then the bytes expected. It is for a reply that began and broke
// off; BoardStopped is for a board that fell silent.
const QString BoardCutReply = QStringLiteral("Ответ платы на порту %s оборвался: получено %d байт из %d");
const QString BoardBadReply = QStringLiteral("Плата на порту %s ответила не по протоколу загрузчика: %s");
const QString BoardRefused = QStringLiteral("Загрузчик платы на порту %s отказал в команде %s");
// Six arguments, all of them %s: the port, the chip found and its signature, then the board type,
// the chip it needs and that chip's signature. A wrong order would still format and would mislead.
// BoardUnknownChip fills the second place when the signature has no known name.
const QString BoardWrongChip =
    QStringLiteral(
    "На плате на порту %s другой микроконтроллер: %s (сигнатура %s); для платы %s нужен %s (%s)");
const QString BoardPortGone =
    QStringLiteral("Связь с портом %s потеряна во время чтения (плата отключена?): %s");
const QString BoardUnknownChip = QStringLiteral("неизвестный");
// The Board messages repeat the Firmware ones with a port in place of a file name, and take the
// same reasons and candidate lines after the colon.
const QString BoardNoSet = QStringLiteral("В памяти платы на порту %s не найден набор программ QIR: %s");
const QString BoardAmbiguous =
    QStringLiteral("В памяти платы на порту %s найдено несколько равноправных наборов программ:");
const QString BoardChooseUnsure =
    QStringLiteral(
    "В памяти платы на порту %s не найден набор программ, который доказывает прошивка: %s. Если среди похожих мест "
    "есть ваш набор, выберите его:");
const QString BoardChooseText =
    QStringLiteral(
    "В памяти платы на порту %s найдено несколько равноправных наборов программ. Какой из них открыть?");
// Differs from FirmwareComment in having two names before the addresses, the board and then the
// port, so the two take four and three arguments.
const QString BoardComment =
    QStringLiteral("Восстановлен с платы %s на порту %s (длины по адресу %s, шаги по адресу %s)");
const QString ToolBoardUnknown = QStringLiteral("Неизвестный тип платы: %s (известны: %s)");
const QString ToolBoardNeeded = QStringLiteral("Для --port нужен тип платы: --board %s");
const QString ToolBadBaud = QStringLiteral("Неверная скорость порта: %s");
const QString ToolPortAndFile =
    QStringLiteral("Прошивка читается либо из файла, либо с платы (--port), не из обоих");
const QString ToolOnlyWithPort = QStringLiteral("Параметр %s указывается только вместе с --port");
const QString ToolBoardProgress = QStringLiteral("Чтение флеш-памяти: %d из %d байт");
const QString ReadBoardCaption = QStringLiteral("Прочитать из устройства…");
const QString ReadBoardHint =
    QStringLiteral("Прочитать из устройства…|Прочитать набор программ из флеш-памяти подключенной платы");
const QString ReadBoardDialogCaption = QStringLiteral("Чтение из устройства");
const QString ReadBoardKindLabel = QStringLiteral("Плата:");
const QString ReadBoardPortLabel = QStringLiteral("Порт:");
const QString ReadBoardRefresh = QStringLiteral("Обновить");
// Names the button by its caption, so it must change together with ReadBoardRefresh.
const QString ReadBoardNoPorts = QStringLiteral("Портов не найдено: подключите плату и нажмите \"Обновить\"");
const QString ReadBoardEsp =
    QStringLiteral(
    "Платы ESP8266: прочитайте память программой esptool.py\n"
    "(esptool.py --port ПОРТ read_flash 0 0x100000 board.bin)\n"
    "и откройте файл board.bin как прошивку.");
const QString ReadBoardRead = QStringLiteral("Прочитать");
// %v and %m are the marks QProgressBar replaces itself with the current value and the maximum. The
// text goes to the bar as it stands and must not pass through the formatter that fills %s and %d.
const QString ReadBoardProgress = QStringLiteral("%v из %m байт");
const QString ReadBoardConnecting = QStringLiteral("Связь с загрузчиком платы...");
const QString ReadBoardReading = QStringLiteral("Чтение флеш-памяти...");
const QString ReadBoardStopping = QStringLiteral("Остановка...");
const QString ReadBoardNeedPort = QStringLiteral("Укажите порт, к которому подключена плата");

// The editor in a browser page.
const QString WebSaveWhere =
    QStringLiteral("Файл будет загружен браузером: в папку загрузок или туда, куда укажете в его окне.");

} // namespace Str
