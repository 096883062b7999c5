#ifndef _QIR_PROG_H_
#define _QIR_PROG_H_

#ifdef __AVR__
 #include <avr/io.h>
 #include <avr/pgmspace.h>
#elif defined(ESP8266)
 #include <pgmspace.h>
#else
 #define PROGMEM
#endif

// Файл создан программой "QIR!Prog"
// Новый набор программ для прибора QIR (макс. длина комментария - 232 символа).
// Версия: 1; 07.03.2024

// Макс./мин. номера (индексы) программ
#define MAX_PROG 0
#define MIN_PROG 0

const unsigned char progLength[1] PROGMEM = // Длины программ
{
  8
};

const unsigned char progSteps[8] PROGMEM = // Шаги программ
{
  0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00  // Программа 1
};

#endif // _QIR_PROG_H_
