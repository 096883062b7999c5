// SPDX-License-Identifier: GPL-2.0-or-later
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
// A rewrite in place that failed and whose old content could not be put
// back: the file, the system's reason, and where the old content is kept.
inline const QString FileRestoreFailed = QStringLiteral(
    "Ошибка записи файла %s (%s). Прежнее содержимое файла восстановить не удалось; его копия сохранена в файле %s");
inline const QString FileRestoreNoCopy = QStringLiteral(
    "Ошибка записи файла %s (%s). Прежнее содержимое файла восстановить не удалось, и сохранить его копию тоже не удалось");

// A save's error whose template names the file only, with the system's
// reason where it calls for its own remedy (a file size limit).
inline const QString FileErrorWithReason = QStringLiteral("%s (%s)");
// A save to a name that is not a regular file, a FIFO or a character
// device: the file and what it is.
inline const QString SaveNotRegularFile =
    QStringLiteral("Файл %s не сохранен: это не обычный файл, а %s, и заменять его нельзя");
// A FIFO that nobody reads: the editor does not wait for a reader.
inline const QString SaveFifoNoReader =
    QStringLiteral("Файл %s не сохранен: это именованный канал, и его сейчас никто не читает");
// The new file is in place, but the system could not confirm that its
// folder is on the disk: the file and the system's reason.
inline const QString SaveFolderNotSynced = QStringLiteral(
    "Файл %s сохранен, но система не подтвердила, что запись о нем в папке попала на диск (%s)");
inline const QString SaveLinkLoop =
    QStringLiteral("Файл %s не сохранен: символические ссылки на него образуют петлю (%s)");
// A FIFO (or a pipe behind the name) whose reader stopped taking the bytes:
// the editor does not wait for it.
inline const QString SaveReaderStalled =
    QStringLiteral("Файл %s не сохранен: программа, которая его читает, перестала принимать данные");
// A file put in place, whose old version, moved aside, could not be
// removed: the file and where the old version is.
inline const QString SaveOldLeft =
    QStringLiteral("Файл %s сохранен, но его прежнюю версию удалить не удалось: она осталась в файле %s");
// A new file that could not take the old one's place, where neither the
// old file nor the new one kept the name: the file, the system's reason,
// and where the new content is.
inline const QString SaveNewKeptAside = QStringLiteral(
    "Ошибка записи файла %s (%s). Файл не удалось поставить на место; новое содержимое сохранено в файле %s");
// What a node that is not a regular file is.
inline const QString NodeBlockDevice = QStringLiteral("блочное устройство");
inline const QString NodeCharDevice = QStringLiteral("символьное устройство");
inline const QString NodeFifo = QStringLiteral("именованный канал");
inline const QString NodeSocket = QStringLiteral("сокет");
inline const QString NodeFolder = QStringLiteral("папка");
inline const QString NodeOther = QStringLiteral("особый файл");
// Opening in the editor a name that is not a regular file: it would block
// (a FIFO) or read without end (a device).
inline const QString OpenNotRegularFile =
    QStringLiteral("Файл %s не открыт: это не обычный файл, а %s");
// Save over a file that another program changed since it was opened or saved.
inline const QString FileChangedQuestion = QStringLiteral(
    "Файл \"%s\" изменен на диске другой программой после того, как был открыт или сохранен. "
    "Перезаписать его?");
inline const QString FileChangedOverwrite = QStringLiteral("Перезаписать");
inline const QString FileChangedSaveAs = QStringLiteral("Сохранить как...");

// The default error box, for an error that carries no message of its own.
inline const QString UnknownError = QStringLiteral("Неизвестная ошибка");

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

// Header-file reader: the message, then the part that was not found or
// does not make sense.
// Firmware: the reader's refusals (what and where), then the finder's.
inline const QString FirmwareError = QStringLiteral("Файл %s не прочитан как прошивка: %s");
inline const QString FirmwareEmpty = QStringLiteral("файл пуст");
inline const QString FirmwareTooLarge = QStringLiteral("файл больше %d МБ");
inline const QString FirmwareIsText = QStringLiteral("это текстовый файл, а не прошивка (ELF, Intel HEX или образ флеш-памяти)");
inline const QString FirmwareIsProgSet = QStringLiteral("это файл набора программ QIR, а не прошивка");
inline const QString ElfHeaderCut = QStringLiteral("заголовок ELF обрезан");
inline const QString ElfBadClass = QStringLiteral("неизвестный класс или порядок байтов ELF");
inline const QString ElfSectionTableOut =
    QStringLiteral("таблица разделов ELF (смещение %s, %d записей по %d байт) выходит за конец файла или повреждена");
inline const QString ElfSegmentTableOut =
    QStringLiteral("таблица сегментов ELF (смещение %s, %d записей по %d байт) выходит за конец файла или повреждена");
inline const QString ElfSectionOut =
    QStringLiteral("раздел ELF %d (смещение %s, размер %d) выходит за конец файла (длина файла %d)");
inline const QString ElfSegmentOut =
    QStringLiteral("сегмент ELF %d (смещение %s, размер %d) выходит за конец файла (длина файла %d)");
inline const QString ElfOverlap = QStringLiteral("разделы ELF перекрываются по адресу %s");
inline const QString ElfLoadedTwice =
    QStringLiteral("разделы ELF загружают больше байтов, чем есть в файле: одни и те же байты названы несколько раз");
inline const QString ElfBadSymtab = QStringLiteral("таблица символов ELF в разделе %d повреждена");
inline const QString HexBadRecord = QStringLiteral("строка %d: неверная запись Intel HEX");
inline const QString HexCutRecord = QStringLiteral("строка %d: запись Intel HEX обрезана или длиннее своего счетчика байтов");
inline const QString HexBadChecksum = QStringLiteral("строка %d: неверная контрольная сумма %s (должна быть %s)");
inline const QString HexBadType = QStringLiteral("строка %d: неизвестный тип записи Intel HEX %s");
inline const QString HexWraps = QStringLiteral("строка %d: запись выходит за границу блока 64 КБ");
inline const QString HexAfterEnd = QStringLiteral("строка %d: запись после записи конца файла");
inline const QString HexNoEnd = QStringLiteral("нет записи конца файла: файл обрезан");
inline const QString FirmwareNoSet = QStringLiteral("В файле %s не найден набор программ QIR: %s");
inline const QString FirmwareNoArrays = QStringLiteral(
    "не найдены массив длин программ (от 1 до 99 чисел от 1 до 99) и массив шагов их суммарной длины");
inline const QString FirmwareNotProved =
    QStringLiteral("прошивка не доказывает ни одно из прочтений своих байтов как набор программ");
inline const QString FirmwareUnsure = QStringLiteral("Похожие места в прошивке:");
inline const QString FirmwareCrowded = QStringLiteral("в файле слишком много похожих прочтений, чтобы выбрать одно");
inline const QString FirmwareNothingAt = QStringLiteral("по адресу %s нет массивов набора программ");
inline const QString FirmwareTiedAt = QStringLiteral(
    "по адресу %s начинается несколько прочтений, и прошивка не говорит, какое верно; выберите одно по адресу "
    "другого массива");
inline const QString FirmwareAmbiguous =
    QStringLiteral("В файле %s несколько наборов программ, и прошивка не говорит, какой из них ваш:");
inline const QString FirmwareAmbiguousWhy = QStringLiteral("В файле %s несколько возможных наборов программ: %s");
inline const QString FirmwareUnlisted = QStringLiteral("и еще кандидатов: %d");
inline const QString FirmwareCancelled = QStringLiteral("поиск прерван");
inline const QString FirmwareSearchCancelled = QStringLiteral("Поиск набора программ в файле %s прерван");
// Why a candidate is not sure.
inline const QString DoubtErased = QStringLiteral("шаги лежат в стертой или пустой флеш-памяти");
inline const QString DoubtOnlyLoaded = QStringLiteral("код загружает адреса массивов, но не видно, что читает их");
inline const QString DoubtReadOnce = QStringLiteral("код читает там отдельные байты, а не массивы");
inline const QString DoubtNotRead = QStringLiteral("код прошивки не читает эти массивы");
inline const QString DoubtUnbounded = QStringLiteral("не видно, где кончаются массивы");
inline const QString DoubtInside = QStringLiteral("внутри массивов начинаются другие данные, которые читает код");
inline const QString DoubtOutside = QStringLiteral("массивы лежат вне данных программной памяти");
inline const QString DoubtSmall = QStringLiteral("слишком мал, чтобы отличить его от других данных прошивки");
inline const QString DoubtOverlap = QStringLiteral("те же байты читаются и как другой набор");
inline const QString DoubtRival = QStringLiteral("в прошивке есть и другой набор, доказанный так же");
inline const QString DoubtSameAddress = QStringLiteral("по этому адресу начинается и другое прочтение");
// One candidate: where its arrays are and what they hold.
inline const QString FirmwareCandidate =
    QStringLiteral("длины по адресу %s, шаги по адресу %s: программ %d, шагов %d");
inline const QString FirmwareCandidateDoubt = QStringLiteral("%s (%s)");
// The recovered set's comment, when it fits.
inline const QString FirmwareComment = QStringLiteral("Восстановлен из прошивки %s (длины по адресу %s, шаги по адресу %s)");
inline const QString ImportError = QStringLiteral("Файл %s не прочитан как заголовочный файл QIR!Prog: %s");
inline const QString ImportTooLarge = QStringLiteral("файл больше %d МБ");
inline const QString ImportNoLine = QStringLiteral("не найдена строка \"%s\"");
inline const QString ImportNoVersion = QStringLiteral("не найдена строка версии \"// Версия: N; ДД.ММ.ГГГГ\"");
inline const QString ImportNoLengths = QStringLiteral("не найден массив длин программ \"{ ... }\" после строки версии");
inline const QString ImportNoSteps = QStringLiteral("не найден массив шагов программ \"{ ... }\" после массива длин");
inline const QString ImportBadLength = QStringLiteral("неверная длина программы в массиве длин: \"%s\"");
inline const QString ImportBadStep = QStringLiteral("неверный шаг в массиве шагов: \"%s\"");
inline const QString ImportTrigraphSplice = QStringLiteral(
    "строка кончается триграфом \"?\?/\", который одни компиляторы читают как перенос строки, а другие нет");
inline const QString ImportNoProgs = QStringLiteral("в массиве длин нет ни одной программы");
inline const QString ImportTooManyProgs = QStringLiteral("в массиве длин больше 255 программ");
inline const QString ImportStepsMismatch =
    QStringLiteral("в массиве шагов %d шаг(ов), а сумма длин программ в массиве длин - %d");

// Step diagram
inline const QString PictureFileError = QStringLiteral("Cannot create file \"%s\". %s");
inline const QString PictureNoFonts = QStringLiteral("Cannot record text: no font system is running");
inline const QString ToolDrawSynopsis =
    QStringLiteral("draw ФАЙЛ.qir [-o ФАЙЛ.emf|.svg|.pdf|.png] [--no-frame] [--pages]");
inline const QString ToolDrawHelp = QStringLiteral(
    "Записывает диаграмму шагов всех программ как расширенный метафайл (EMF) в рамке,\n"
    "как в окне просмотра; с --no-frame - без рамки. Файл с расширением .svg, .pdf\n"
    "или .png получает этот формат, любой другой - EMF. Без -o пишет EMF\n"
    "в стандартный вывод. С --pages и -o ФАЙЛ.pdf пишет диаграмму для печати:\n"
    "на страницах A4, как печатает окно просмотра, каждая программа целиком\n"
    "на одной странице, в заголовке страницы имя файла и \"стр. N из M\".");
inline const QString ToolDrawPagesNeedsPdf = QStringLiteral("Параметру --pages нужен -o ФАЙЛ.pdf");
inline const QString ToolDrawHelperError = QStringLiteral("Не удалось запустить %s: %s");
inline const QString ToolDrawHelperCrashed = QStringLiteral("%s завершился аварийно");

// Main window
inline const QString ProgsGroupCaption = QStringLiteral(" Программы ");
inline const QString StepsGroupCaption = QStringLiteral(" Шаги ");
inline const QString SrcGroupCaption = QStringLiteral(" Исходный код ");
inline const QString BtnInsert = QStringLiteral("Вставить");
inline const QString BtnDelete = QStringLiteral("Удалить");
inline const QString BtnMoveUp = QStringLiteral("Вверх");
inline const QString BtnMoveDown = QStringLiteral("Вниз");
// Toolbar: the button's name for its command, and its hint "short|long".
inline const QString FileNewCaption = QStringLiteral("Новый файл");
inline const QString FileNewHint = QStringLiteral("Новый|Создать новый набор программ");
inline const QString FileOpenCaption = QStringLiteral("Открыть файл");
inline const QString FileOpenHint = QStringLiteral("Открыть...|Открыть существующий файл набора программ");
inline const QString FileSaveCaption = QStringLiteral("Сохранить файл");
inline const QString FileSaveHint = QStringLiteral("Сохранить|Сохранить набора программ в файл с текущим именем");
inline const QString FileSaveAsCaption = QStringLiteral("Сохранить файл как");
inline const QString FileSaveAsHint = QStringLiteral("Сохранить как...|Сохранить набора программ в файл с новым именем");
inline const QString PreviewCaption = QStringLiteral("Просмотр");
inline const QString PreviewHint = QStringLiteral("Просмотр");
inline const QString FileOptionsCaption = QStringLiteral("Параметры файла");
inline const QString FileOptionsHint = QStringLiteral("Свойства|Редактировать свойства файла набора программ");
inline const QString GenerateCaption = QStringLiteral("Создать");
inline const QString GenerateHint = QStringLiteral("Создать исходный код|Создать заголовочный файл исходного кода");
inline const QString SaveHeaderCaption = QStringLiteral("Сохранить код");
inline const QString SaveHeaderHint = QStringLiteral("Сохранить исходный код|Сохранить заголовочный файл исходного кода");
inline const QString AboutCaption = QStringLiteral("О программе");
inline const QString AboutHint = QStringLiteral("О программе...|Показать диалог \"О программе\"");
inline const QString ExitCaption = QStringLiteral("Выход");
inline const QString ExitHint = QStringLiteral("Выход|Закрыть программу");

// Document commands
inline const QString SaveChangesQuestion = QStringLiteral("Сохранить изменения в документе \"%s\"?");
inline const QString QirFileFilter = QStringLiteral("Программы аппарата QIR (*.qir)|*.qir");
inline const QString QirDefaultExt = QStringLiteral("qir");

// Source commands and the generation settings dialog
inline const QString GenSrcOptionsCaption = QStringLiteral("Параметры генерации исходного кода");
inline const QString GenSrcFileHeaderLabel = QStringLiteral("Верхний колонтитул:");
inline const QString GenSrcFileFooterLabel = QStringLiteral("Нижний колонтитул:");
inline const QString GenSrcPrgLenDeclLabel = QStringLiteral("Заголовок массива длин программ:");
inline const QString GenSrcPrgStpDeclLabel = QStringLiteral("Заголовок массива шагов программ:");
// The open dialog's second filter: firmwares a set is recovered from.
inline const QString FirmwareFileFilter = QStringLiteral("Прошивки аппарата QIR (*.elf *.hex *.bin)|*.elf;*.hex;*.bin");
inline const QString FirmwareChooseText =
    QStringLiteral("В файле %s несколько наборов программ, и прошивка не говорит, какой из них ваш. Какой открыть?");
inline const QString FirmwareChooseUnsure = QStringLiteral(
    "В файле %s не найден набор программ, который доказывает прошивка: %s. Если среди похожих мест есть ваш набор, "
    "выберите его:");
inline const QString FirmwareSearching = QStringLiteral("Поиск набора программ в файле %s...");
inline const QString HeaderFileFilter = QStringLiteral("Зоголовочные файлы C++ (*.h)|*.h");
inline const QString HeaderDefaultExt = QStringLiteral("h");
inline const QString HeaderDefaultName = QStringLiteral("qir_prog.h");
// Dialog buttons; "ОК" is written in Cyrillic letters.
inline const QString BtnOk = QStringLiteral("ОК");
inline const QString BtnCancel = QStringLiteral("Отмена");

// File properties dialog
inline const QString FileOptionsDialogCaption = QStringLiteral("Свойства");
inline const QString FileOptionsVersionLabel = QStringLiteral("Версия:");
inline const QString FileOptionsDateLabel = QStringLiteral("Дата:");
inline const QString FileOptionsCommentLabel = QStringLiteral("Комментарий:");
inline const QString DateEncodeError = QStringLiteral("Invalid argument to date encode");
inline const QString CalendarDateError = QStringLiteral("Failed to set calendar date or time");

// Programs grid
inline const QString ProgsNumberHeader = QStringLiteral("N");
inline const QString ProgsNameHeader = QStringLiteral("Наименование");
inline const QString ProgsMaxReached = QStringLiteral("Достигнут макс. кол. программ: %d. Новая программа не добавлена.");
inline const QString ProgsMinReached = QStringLiteral("Достигнут мин. кол. программ: %d. Программа не удалена.");

// Steps grid
inline const QString StepsNumberHeader = QStringLiteral("N");
inline const QString StepsHint =
    QStringLiteral("Для изменения: ЛКМ + CTRL|Для изменения значения щелкайте левой кнопкой мыши с нажатой клавишей CTRL");
inline const QString StepsMaxReached = QStringLiteral("Достигнут макс. кол. шагов програмы: %d. Новый шаг не добавлен.");
inline const QString StepsMinReached = QStringLiteral("Достигнут мин. кол. шагов програмы: %d. Шаг не удален.");

// Preview window and its pictures
inline const QString PreviewSaveAs = QStringLiteral("Сохранить как...");
inline const QString PreviewPrint = QStringLiteral("Печать...");
// The heading of every printed page: the file's name and the page number.
inline const QString PrintPageNumber = QStringLiteral("стр. %d из %d");
// The metafile stays first and is the default; the other entries are the
// formats that programs without EMF support open.
inline const QString PictureFileFilter = QStringLiteral(
    "Windows Enhanced MetaFiles (*.emf)|*.emf|Scalable Vector Graphics (*.svg)|*.svg|"
    "Portable Document Format (*.pdf)|*.pdf|Portable Network Graphics (*.png)|*.png");
inline const QString PictureDefaultExt = QStringLiteral("emf");

// Playback window and its command
inline const QString ActPlay = QStringLiteral("Воспроизвести");
inline const QString ActPlayHint = QStringLiteral("Воспроизвести|Проиграть выбранную программу с выбранного шага (F5)");
inline const QString PlayerCaption = QStringLiteral("Воспроизведение - %s");
inline const QString PlayerStep = QStringLiteral("Шаг %d из %d");
inline const QString PlayerNoStep = QStringLiteral("Шагов нет");
inline const QString PlayerChannel = QStringLiteral("Канал %d");
inline const QString PlayerPlay = QStringLiteral("Пуск");
inline const QString PlayerPause = QStringLiteral("Пауза");
inline const QString PlayerPlayTip = QStringLiteral("Пуск и пауза (Пробел)");
inline const QString PlayerStop = QStringLiteral("Стоп");
inline const QString PlayerStopTip = QStringLiteral("Остановить и вернуться к первому шагу");
inline const QString PlayerPrev = QStringLiteral("Назад");
inline const QString PlayerPrevTip = QStringLiteral("Предыдущий шаг (стрелка влево, на паузе)");
inline const QString PlayerNext = QStringLiteral("Вперед");
inline const QString PlayerNextTip = QStringLiteral("Следующий шаг (стрелка вправо, на паузе)");
inline const QString PlayerTempo = QStringLiteral("Длительность шага:");
inline const QString PlayerTempoSuffix = QStringLiteral(" мс");
inline const QString PlayerLoop = QStringLiteral("Повторять");
inline const QString PlayerAllProgs = QStringLiteral("Все программы");
// Why playing ended by itself.
inline const QString PlayerEndProg = QStringLiteral("Программа проиграна до конца.");
inline const QString PlayerEndAll = QStringLiteral("Все программы проиграны до конца.");
inline const QString PlayerNoSteps = QStringLiteral("В программе нет шагов.");
inline const QString PlayerNoStepsAll = QStringLiteral("Ни в одной программе нет шагов.");
inline const QString PlayerNoProgs = QStringLiteral("В наборе нет программ.");
inline const QString PlayerProgDeleted = QStringLiteral("Программа удалена, воспроизведение остановлено.");
inline const QString PlayerStepsDeleted = QStringLiteral("Шаги программы удалены, воспроизведение остановлено.");
inline const QString PlayerSetReplaced = QStringLiteral("Открыт другой набор программ, воспроизведение остановлено.");

// About box
inline const QString AboutCaptionFormat = QStringLiteral("О программе %s");
inline const QString AboutVersion = QStringLiteral("Версия 1.0, 2016");
inline const QString AboutRights = QStringLiteral("© Авторы QIR!Prog");
inline const QString AboutMailLabel = QStringLiteral("Email:");
inline const QString AboutInternetLabel = QStringLiteral("Internet:");
inline const QString AboutMemory = QStringLiteral("Доступная физическая память: %s кБ");
inline const QString AboutOk = QStringLiteral("ОК");

// Commands of the grids, in their context menus; hints "short|long".
inline const QString ActInsProg = QStringLiteral("Вставить программу");
inline const QString ActInsProgHint = QStringLiteral("Вставить программу|Вставить новую программу перед выбранными");
inline const QString ActDelProg = QStringLiteral("Удалить программу");
inline const QString ActDelProgHint = QStringLiteral("Удалить программу|Удалить выбранные программы");
inline const QString ActProgMoveUp = QStringLiteral("Программу вверх");
inline const QString ActProgMoveUpHint = QStringLiteral("Программу вверх|Переместить выбранные программы вверх");
inline const QString ActProgMoveDown = QStringLiteral("Программу вниз");
inline const QString ActProgMoveDownHint = QStringLiteral("Программу вниз|Переместить выбранные программы вниз");
inline const QString ActInsStep = QStringLiteral("Вставить шаг");
inline const QString ActInsStepHint = QStringLiteral("Вставить шаг|Вставить нулевой шаг перед выбранными");
inline const QString ActDelStep = QStringLiteral("Удалить шаг");
inline const QString ActDelStepHint = QStringLiteral("Удалить шаг|Удалить выбранные шаги");
inline const QString ActStepMoveUp = QStringLiteral("Шаг вверх");
inline const QString ActStepMoveUpHint = QStringLiteral("Шаг вверх|Переместить выбранные шаги вверх");
inline const QString ActStepMoveDown = QStringLiteral("Шаг вниз");
inline const QString ActStepMoveDownHint = QStringLiteral("Шаг вниз|Переместить выбранные шаги вниз");
inline const QString ActStepCycle = QStringLiteral("Изменить канал");
inline const QString ActStepCycleHint =
    QStringLiteral("Изменить канал|Перевести выбранный канал в следующее состояние, как ЛКМ + CTRL");
inline const QString ActCopy = QStringLiteral("Копировать");
inline const QString ActCut = QStringLiteral("Вырезать");
inline const QString ActPaste = QStringLiteral("Вставить из буфера обмена");
inline const QString ActDuplicate = QStringLiteral("Дублировать");
inline const QString ActCopyProgsHint = QStringLiteral("Копировать|Копировать выбранные программы в буфер обмена");
inline const QString ActCutProgsHint =
    QStringLiteral("Вырезать|Удалить выбранные программы, скопировав их в буфер обмена");
inline const QString ActPasteProgsHint =
    QStringLiteral("Вставить из буфера обмена|Вставить программы из буфера обмена перед выбранной");
inline const QString ActDuplicateProgsHint =
    QStringLiteral("Дублировать|Вставить копию выбранных программ после них");
inline const QString ActCopyStepsHint = QStringLiteral("Копировать|Копировать выбранные шаги в буфер обмена");
inline const QString ActCutStepsHint =
    QStringLiteral("Вырезать|Удалить выбранные шаги, скопировав их в буфер обмена");
inline const QString ActPasteStepsHint =
    QStringLiteral("Вставить из буфера обмена|Вставить шаги из буфера обмена перед выбранным шагом");
inline const QString ActDuplicateStepsHint = QStringLiteral("Дублировать|Вставить копию выбранных шагов после них");
inline const QString ActUndoHint = QStringLiteral("Отменить|Отменить последнее изменение");
inline const QString ActRedoHint = QStringLiteral("Повторить|Повторить отмененное изменение");

// Undo and Redo: the prefix, then the edit's name (in the accusative).
inline const QString UndoPrefix = QStringLiteral("Отменить");
inline const QString RedoPrefix = QStringLiteral("Повторить");
inline const QString EditCycleChannel = QStringLiteral("изменение канала");
inline const QString EditInsertStep = QStringLiteral("вставку шага");
inline const QString EditInsertSteps = QStringLiteral("вставку шагов");
inline const QString EditDeleteStep = QStringLiteral("удаление шага");
inline const QString EditDeleteSteps = QStringLiteral("удаление шагов");
inline const QString EditMoveStep = QStringLiteral("перемещение шага");
inline const QString EditMoveSteps = QStringLiteral("перемещение шагов");
inline const QString EditInsertProg = QStringLiteral("вставку программы");
inline const QString EditInsertProgs = QStringLiteral("вставку программ");
inline const QString EditDeleteProg = QStringLiteral("удаление программы");
inline const QString EditDeleteProgs = QStringLiteral("удаление программ");
inline const QString EditMoveProg = QStringLiteral("перемещение программы");
inline const QString EditMoveProgs = QStringLiteral("перемещение программ");
inline const QString EditRenameProg = QStringLiteral("переименование программы");
inline const QString EditProperties = QStringLiteral("изменение свойств файла");
inline const QString EditPasteSteps = QStringLiteral("вставку шагов из буфера обмена");
inline const QString EditCutSteps = QStringLiteral("вырезание шагов");
inline const QString EditDuplicateSteps = QStringLiteral("дублирование шагов");
inline const QString EditPasteProgs = QStringLiteral("вставку программ из буфера обмена");
inline const QString EditCutProgs = QStringLiteral("вырезание программ");
inline const QString EditDuplicateProgs = QStringLiteral("дублирование программ");

// Clipboard: copy, cut and paste of steps and programs
// Pasting refused: counts, then what did not happen.
inline const QString ClipStepsMaxExceeded =
    QStringLiteral("Превышено макс. кол. шагов программы: %d (стало бы %d). Шаги не вставлены.");
inline const QString ClipProgsMaxExceeded = QStringLiteral("Превышено макс. кол. программ: %d (стало бы %d). %s");
inline const QString ClipProgStepsMax =
    QStringLiteral("В программе \"%s\" шагов: %d, а макс. кол. шагов программы: %d. %s");
inline const QString ClipProgNoSteps = QStringLiteral("В программе \"%s\" нет шагов. %s");
inline const QString ClipProgsNotPasted = QStringLiteral("Программы не вставлены.");
inline const QString ClipProgsNotDuplicated = QStringLiteral("Программы не продублированы.");
inline const QString ClipNotSteps = QStringLiteral("В буфере обмена программы, а не шаги. Шаги не вставлены.");
inline const QString ClipNotProgs = QStringLiteral("В буфере обмена шаги, а не программы. Программы не вставлены.");
inline const QString ClipEmpty = QStringLiteral("В буфере обмена нет ни шагов, ни программ.");
// Cutting refused: what would be left is below the least.
inline const QString ClipCutStepsMin = QStringLiteral("Достигнут мин. кол. шагов програмы: %d. Шаги не вырезаны.");
inline const QString ClipCutProgsMin = QStringLiteral("Достигнут мин. кол. программ: %d. Программы не вырезаны.");
// Text that cannot be read: the line, then what is wrong with it.
inline const QString ClipTextError = QStringLiteral("Текст из буфера обмена не вставлен. Строка %d: %s");
inline const QString ClipTextBadStep = QStringLiteral(
    "ожидался шаг: байт в шестнадцатеричном виде (например, 80), состояния четырех каналов "
    "(например, => == <= ==) или то и другое, а не \"%s\".");
inline const QString ClipTextStepMismatch =
    QStringLiteral("байт %s означает состояния каналов %s, а указано %s.");
inline const QString ClipTextBadHeader = QStringLiteral("ожидалось \"Program N: имя\", а не \"%s\".");
inline const QString ClipTextBadEscape =
    QStringLiteral("в имени программы неверная последовательность \"%s\": ожидалось \\\\ или \\xHH.");
inline const QString ClipTextProgAfterSteps = QStringLiteral(
    "программа после шагов без программы: вставляются либо только шаги, "
    "либо программы, каждая со строкой \"Program N: имя\".");
inline const QString ClipTextBadStepCount = QStringLiteral("ожидалось \"StepCount: N\", а не \"%s\".");
inline const QString ClipTextStepCountMisplaced =
    QStringLiteral("строка StepCount должна стоять сразу после строки \"Program N: имя\".");
inline const QString ClipTextStepCountMismatch = QStringLiteral("указано шагов: %d, а в программе их %d.");
inline const QString ClipTextTooManySteps = QStringLiteral("больше %d шагов подряд.");
inline const QString ClipTextTooManyProgs = QStringLiteral("больше %d программ.");
// Private data that cannot be read (from another program, or damaged).
inline const QString ClipDataError = QStringLiteral("Данные из буфера обмена не вставлены: %s");
inline const QString ClipDataNoSignature = QStringLiteral("нет подписи %s в начале.");
inline const QString ClipDataBadKind = QStringLiteral("неизвестный вид содержимого %d.");
inline const QString ClipDataNoBlocks = QStringLiteral("нет ни одного блока.");
inline const QString ClipDataStepsBlocks = QStringLiteral("шаги должны быть одним блоком, а блоков %d.");
inline const QString ClipDataShortBlock = QStringLiteral("блок %d обрезан.");
inline const QString ClipDataHintLength = QStringLiteral("в блоке %d длина имени %d, больше %d.");
inline const QString ClipDataBlockEnd = QStringLiteral("блок %d не заканчивается байтом 0D.");
inline const QString ClipDataTrailing = QStringLiteral("после последнего блока лишние байты: %d.");
inline const QString ClipDataStepsHint = QStringLiteral("у блока шагов есть имя.");
inline const QString ClipDataNoSteps = QStringLiteral("в блоке шагов нет ни одного шага.");

// Command line
inline const QString ToolUsage = QStringLiteral(
    "Использование: qirtool <команда> [параметры]\n"
    "\n"
    "Команды:\n");
inline const QString ToolUsageFooter = QStringLiteral(
    "\n"
    "Справка по команде: qirtool <команда> --help или qirtool help <команда>\n"
    "Версия: qirtool --version\n"
    "Коды завершения: 0 - успешно, 1 - файл отвергнут как неверный, 2 - другая ошибка.\n");
inline const QString ToolNewSynopsis = QStringLiteral("new ФАЙЛ.qir");
inline const QString ToolNewHelp = QStringLiteral(
    "Записывает новый документ: одна программа \"Программа 1\" из восьми нулевых шагов,\n"
    "сегодняшняя дата, комментарий нового документа. Существующий файл не заменяется.");
inline const QString ToolGenSynopsis = QStringLiteral("gen ФАЙЛ.qir [-o ФАЙЛ.h]");
inline const QString ToolGenHelp = QStringLiteral(
    "Создает заголовочный файл исходного кода с параметрами генерации по умолчанию\n"
    "(Windows-1251, CR LF после каждой строки). Без -o пишет в стандартный вывод.");
inline const QString ToolCheckSynopsis = QStringLiteral("check ФАЙЛ.qir");
inline const QString ToolCheckHelp = QStringLiteral(
    "Проверяет файл: молчит, если файл принят, и сообщает ошибку формата, если отвергнут.");
inline const QString ToolDumpSynopsis = QStringLiteral("dump ФАЙЛ.qir");
inline const QString ToolDumpHelp = QStringLiteral(
    "Выводит заголовок и все программы файла в читаемом виде (UTF-8, построчно),\n"
    "например для git diff.");
inline const QString ToolImportSynopsis = QStringLiteral("import ФАЙЛ.h [-o ФАЙЛ.qir]");
inline const QString ToolImportHelp = QStringLiteral(
    "Восстанавливает набор программ из заголовочного файла, созданного QIR!Prog\n"
    "(с любыми параметрами генерации). Без -o пишет в стандартный вывод;\n"
    "существующий файл не заменяется.");
inline const QString ToolRecoverSynopsis = QStringLiteral(
    "recover {ПРОШИВКА | --port ПОРТ --board ТИП [--baud СКОРОСТЬ] [--dump ФАЙЛ.hex]} [-o ФАЙЛ.qir] [--at АДРЕС[,АДРЕС]]");
inline const QString ToolRecoverHelp = QStringLiteral(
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
inline const QString ToolRecoverPickAt = QStringLiteral("Выберите набор параметром --at АДРЕС");
inline const QString ToolBadAddress = QStringLiteral("Неверный адрес: %s");
inline const QString ToolOptionNeedsValue = QStringLiteral("Параметру %s нужно значение");
inline const QString ToolHelpSynopsis = QStringLiteral("help [КОМАНДА]");
inline const QString ToolHelpHelp = QStringLiteral("Выводит список команд или справку по одной команде, как --help.");
inline const QString ToolMessage = QStringLiteral("qirtool: %s\n");
// --version: the program, the package and its version, as Unix tools print it.
inline const QString ToolVersion = QStringLiteral("qirtool (QIR!Prog) %s\n");
inline const QString ToolSeeHelp = QStringLiteral("Справка: qirtool --help");
inline const QString ToolNoCommand = QStringLiteral("Не указана команда");
inline const QString ToolUnknownCommand = QStringLiteral("Неизвестная команда: %s");
inline const QString ToolUnknownOption = QStringLiteral("Неизвестный параметр: %s");
inline const QString ToolOptionNeedsFile = QStringLiteral("Параметру %s нужно имя файла");
inline const QString ToolOptionTwice = QStringLiteral("Параметр %s указан дважды");
inline const QString ToolWrongArgCount = QStringLiteral("Неверное число файлов для команды %s");
inline const QString ToolHelpArgs = QStringLiteral("Команде help указывается не больше одной команды");
inline const QString ToolSameFile = QStringLiteral("Файл %s указан и для чтения, и для записи");
// A name whose bytes are not UTF-8: read as text it would name another file.
inline const QString ToolNameNotUtf8 = QStringLiteral(
    "Имя %s содержит байты, которых нет в кодировке имен файлов (UTF-8); под другим именем файл не читается и не "
    "записывается");
inline const QString ToolFileExists = QStringLiteral("Файл %s уже существует");
inline const QString ToolStdoutError = QStringLiteral("Ошибка записи в стандартный вывод");
inline const QString ToolOutOfMemory = QStringLiteral("Недостаточно памяти");
// The dump listing: one field or step per line.
inline const QString DumpSignature = QStringLiteral("Signature: %s");
inline const QString DumpVersion = QStringLiteral("Version: %d");
inline const QString DumpReserved1 = QStringLiteral("Reserved1: %s");
inline const QString DumpDate = QStringLiteral("Date: %.2d.%.2d.%.4d");
inline const QString DumpProgCount = QStringLiteral("ProgCount: %d");
inline const QString DumpReserved2 = QStringLiteral("Reserved2: %s");
inline const QString DumpCommentLength = QStringLiteral("CommentLength: %d");
inline const QString DumpComment = QStringLiteral("Comment: %s");
inline const QString DumpEndMark = QStringLiteral("EndMark: %s");
inline const QString DumpProgram = QStringLiteral("Program %d: %s");
inline const QString DumpStepCount = QStringLiteral("StepCount: %d");

// Reading a board: the kinds, the port, the bootloader's answers, the set found.
inline const QString BoardUnoTitle = QStringLiteral("Uno, Nano с новым загрузчиком (ATmega328P, 115200 бод)");
inline const QString BoardNanoOldTitle = QStringLiteral("Nano со старым загрузчиком (ATmega328P, 57600 бод)");
inline const QString BoardMegaTitle = QStringLiteral("Mega 2560 (ATmega2560, 115200 бод)");
inline const QString BoardNoPort = QStringLiteral("Порт %s не найден: плата не подключена или указан другой порт");
inline const QString BoardPortBusy =
    QStringLiteral("Порт %s занят другой программой (монитор порта, загрузка прошивки); закройте ее и повторите");
inline const QString BoardPortDenied = QStringLiteral(
    "Нет доступа к порту %s: пользователь должен входить в группу dialout (sudo usermod -aG dialout $USER), "
    "после этого нужно выйти из системы и войти снова");
inline const QString BoardPortError = QStringLiteral("Порт %s не открыт: %s");
inline const QString BoardNoAnswer = QStringLiteral(
    "Плата на порту %s не отвечает: проверьте порт и тип платы (%s, %d бод); плата без загрузчика "
    "через порт не читается");
inline const QString BoardStopped = QStringLiteral("Плата на порту %s перестала отвечать во время чтения");
inline const QString BoardCutReply =
    QStringLiteral("Ответ платы на порту %s оборвался: получено %d байт из %d");
inline const QString BoardBadReply =
    QStringLiteral("Плата на порту %s ответила не по протоколу загрузчика: %s");
inline const QString BoardRefused = QStringLiteral("Загрузчик платы на порту %s отказал в команде %s");
inline const QString BoardWrongChip = QStringLiteral(
    "На плате на порту %s другой микроконтроллер: %s (сигнатура %s); для платы %s нужен %s (%s)");
inline const QString BoardPortGone =
    QStringLiteral("Связь с портом %s потеряна во время чтения (плата отключена?): %s");
inline const QString BoardUnknownChip = QStringLiteral("неизвестный");
inline const QString BoardNoSet = QStringLiteral("В памяти платы на порту %s не найден набор программ QIR: %s");
inline const QString BoardAmbiguous =
    QStringLiteral("В памяти платы на порту %s найдено несколько равноправных наборов программ:");
inline const QString BoardChooseUnsure = QStringLiteral(
    "В памяти платы на порту %s не найден набор программ, который доказывает прошивка: %s. Если среди похожих мест "
    "есть ваш набор, выберите его:");
inline const QString BoardChooseText = QStringLiteral(
    "В памяти платы на порту %s найдено несколько равноправных наборов программ. Какой из них открыть?");
// The recovered set's comment, when it fits.
inline const QString BoardComment =
    QStringLiteral("Восстановлен с платы %s на порту %s (длины по адресу %s, шаги по адресу %s)");
inline const QString ToolBoardUnknown = QStringLiteral("Неизвестный тип платы: %s (известны: %s)");
inline const QString ToolBoardNeeded = QStringLiteral("Для --port нужен тип платы: --board %s");
inline const QString ToolBadBaud = QStringLiteral("Неверная скорость порта: %s");
inline const QString ToolPortAndFile = QStringLiteral("Прошивка читается либо из файла, либо с платы (--port), не из обоих");
inline const QString ToolOnlyWithPort = QStringLiteral("Параметр %s указывается только вместе с --port");
inline const QString ToolBoardProgress = QStringLiteral("Чтение флеш-памяти: %d из %d байт");
// The editor's command and its dialog.
inline const QString ReadBoardCaption = QStringLiteral("Прочитать из устройства…");
inline const QString ReadBoardHint =
    QStringLiteral("Прочитать из устройства…|Прочитать набор программ из флеш-памяти подключенной платы");
inline const QString ReadBoardDialogCaption = QStringLiteral("Чтение из устройства");
inline const QString ReadBoardKindLabel = QStringLiteral("Плата:");
inline const QString ReadBoardPortLabel = QStringLiteral("Порт:");
inline const QString ReadBoardRefresh = QStringLiteral("Обновить");
inline const QString ReadBoardNoPorts = QStringLiteral("Портов не найдено: подключите плату и нажмите \"Обновить\"");
inline const QString ReadBoardEsp = QStringLiteral(
    "Платы ESP8266: прочитайте память программой esptool.py\n"
    "(esptool.py --port ПОРТ read_flash 0 0x100000 board.bin)\n"
    "и откройте файл board.bin как прошивку.");
inline const QString ReadBoardRead = QStringLiteral("Прочитать");
inline const QString ReadBoardProgress = QStringLiteral("%v из %m байт");
inline const QString ReadBoardConnecting = QStringLiteral("Связь с загрузчиком платы...");
inline const QString ReadBoardReading = QStringLiteral("Чтение флеш-памяти...");
inline const QString ReadBoardStopping = QStringLiteral("Остановка...");
inline const QString ReadBoardNeedPort = QStringLiteral("Укажите порт, к которому подключена плата");

} // namespace Str
