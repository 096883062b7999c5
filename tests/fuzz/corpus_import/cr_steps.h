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
// test
// Версия: 1; 07.03.2024

// Макс./мин. номера (индексы) программ
#define MAX_PROG 0
#define MIN_PROG 0

const unsigned char progLength[1] PROGMEM = // Длины программ
{
  5
};

const unsigned char progSteps[5] PROGMEM = // Шаги программ
{
  0x0D,0x0D,0x0D,0x0D,0x0D  // p
};

#endif // _QIR_PROG_H_
