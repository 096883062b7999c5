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
// one
// two
// three\.
// Версия: 1; 07.03.2024

// Макс./мин. номера (индексы) программ
#define MAX_PROG 0
#define MIN_PROG 0

const unsigned char progLength[1] PROGMEM = // Длины программ
{
  1
};

const unsigned char progSteps[1] PROGMEM = // Шаги программ
{
  0x01  // ??/.
};

#endif // _QIR_PROG_H_
