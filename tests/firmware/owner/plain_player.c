/* SPDX-License-Identifier: GPL-2.0-or-later */
/* A QIR player in plain C: the program number from PIND, the channels'
   active bits to PORTB, their direction bits to PORTC, a greeting out of
   the serial port. With QIR_FAR the arrays lie beyond the first 64 KB of a
   large part's flash (declared PROGMEM_FAR) and are read with ELPM. */
#include <avr/io.h>
#include <avr/pgmspace.h>
#include <util/delay.h>

#ifdef QIR_FAR
#define PROGMEM_FAR __attribute__((section(".fini7")))
/* Other data that fills the first 64 KB (an object is under 32 KB). */
const unsigned char progFiller1[30000] PROGMEM = {1};
const unsigned char progFiller2[30000] PROGMEM = {2};
const unsigned char progFiller3[10000] PROGMEM = {3};
#define READ(array, index) pgm_read_byte_far(pgm_get_far_address(array) + (index))
#else
#define READ(array, index) pgm_read_byte(&(array)[index])
#endif

#include "qir_prog.h"

const char progMessage[] PROGMEM = "QIR v2";
const unsigned char progCurve[12] PROGMEM = {1, 2, 4, 8, 12, 16, 24, 32, 48, 64, 96, 128};

static void show(const char *p)
{
    char c;
    while ((c = (char)pgm_read_byte(p++)) != 0)
        UDR0 = (unsigned char)c;
}

int main(void)
{
    unsigned char prog = PIND & 0x0F;
    DDRB = 0x0F;
    DDRC = 0x0F;
    show(progMessage);
#ifdef QIR_FAR
    OCR0B = pgm_read_byte(&progFiller1[PIND]) + pgm_read_byte_far(pgm_get_far_address(progFiller2) + PINC)
            + pgm_read_byte_far(pgm_get_far_address(progFiller3) + PINB);
#endif
    for (;;) {
        unsigned int start = 0;
        unsigned char i, n;
        if (prog > MAX_PROG)
            prog = MIN_PROG;
        for (i = 0; i < prog; ++i)
            start += READ(progLength, i);
        n = READ(progLength, prog);
        for (i = 0; i < n; ++i) {
            const unsigned char b = READ(progSteps, start + i);
            PORTB = b >> 4;
            PORTC = b & 0x0F;
            OCR0A = pgm_read_byte(&progCurve[i % 12]);
            _delay_ms(250);
        }
        ++prog;
    }
}
