// SPDX-License-Identifier: GPL-2.0-or-later
/* Reads the generated header's arrays and defines and prints them as
   records "@TAG:value;", one per line, short enough that a UART logger never
   splits one. Built as C, as C++ and for the AVR (where it reads program
   memory and prints over USART0). The header is included twice: its guard
   must hold. */

#include "qir_prog.h"
#include "qir_prog.h"

#ifdef __AVR__
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/pgmspace.h>
#include <avr/sleep.h>

static void put(char c)
{
    while (!(UCSR0A & (1 << UDRE0)))
        ;
    UDR0 = (unsigned char)c;
}

static unsigned char readByte(const unsigned char *p)
{
    return pgm_read_byte(p);
}
#else
#include <stdio.h>

static void put(char c)
{
    putchar(c);
}

static unsigned char readByte(const unsigned char *p)
{
    return *p;
}
#endif

/* No string literals: on the AVR they would take RAM, and the test wants
   .data empty so that it proves the arrays stay in flash. */
static void tag(char a, char b)
{
    put('@');
    put(a);
    put(b);
    put(':');
}

static void endRecord(void)
{
    put(';');
    put('\n');
}

static void number(long v)
{
    char digits[12];
    int n = 0;
    unsigned long u;
    if (v < 0) {
        put('-');
        u = 0ul - (unsigned long)v;
    } else {
        u = (unsigned long)v;
    }
    do {
        digits[n++] = (char)('0' + (int)(u % 10u));
        u /= 10u;
    } while (u != 0u);
    while (n > 0)
        put(digits[--n]);
}

static void hex(unsigned char b)
{
    const unsigned char hi = (unsigned char)(b >> 4), lo = (unsigned char)(b & 0x0F);
    put((char)(hi < 10 ? '0' + hi : 'A' + hi - 10));
    put((char)(lo < 10 ? '0' + lo : 'A' + lo - 10));
}

/* The count record, then the bytes in records of 32. */
static void bytes(char a, const unsigned char *p, unsigned long count)
{
    unsigned long i;
    tag(a, 'N');
    number((long)count);
    endRecord();
    for (i = 0; i < count; ++i) {
        if (i % 32u == 0u)
            tag(a, 'B');
        hex(readByte(p + i));
        if (i % 32u == 31u || i + 1u == count)
            endRecord();
    }
}

int main(void)
{
#ifdef __AVR__
    /* 1 Mbaud at 16 MHz with double speed; 8N1. */
    UBRR0H = 0;
    UBRR0L = 1;
    UCSR0A = (1 << U2X0);
    UCSR0B = (1 << TXEN0);
    UCSR0C = (1 << UCSZ01) | (1 << UCSZ00);
#endif
    tag('M', 'X');
    number(MAX_PROG);
    endRecord();
    tag('M', 'N');
    number(MIN_PROG);
    endRecord();
    bytes('L', progLength, sizeof progLength);
    bytes('S', progSteps, sizeof progSteps);
    tag('E', 'N');
    number(0);
    endRecord();
#ifdef __AVR__
    /* Let the last byte leave the shift register, then stop: the simulator
       ends the run on sleep with interrupts off. */
    while (!(UCSR0A & (1 << TXC0)))
        ;
    cli();
    sleep_enable();
    sleep_cpu();
#endif
    return 0;
}
