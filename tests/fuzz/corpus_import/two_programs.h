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
#define MAX_PROG 1
#define MIN_PROG 0

const unsigned char progLength[2] PROGMEM = // Длины программ
{
  4,3
};

const unsigned char progSteps[7] PROGMEM = // Шаги программ
{
  0x80,0x88,0x08,0x0D,  // Первая
  0x11,0xF0,0xFF  // dir\.
};

#endif // _QIR_PROG_H_
