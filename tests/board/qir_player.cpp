// SPDX-License-Identifier: GPL-2.0-or-later
// A QIR firmware as its makers write one: an Arduino-style sketch that
// greets on its serial port and plays the set of the generated header on
// four channels, one step every 50 ms, program after program, forever.
// Channel c is active while bit 7-c of the step is set, and runs the other
// way while bit 3-c is set too. Built by avr-g++ with -Os -flto, as the
// Arduino tools build sketches.

#include <avr/io.h>
#include <util/delay.h>

#include "qir_prog.h"

namespace {

uint8_t prog = MIN_PROG;
uint8_t step = 0;
uint16_t first = 0; // the program's first step in progSteps

void say(const char *Text)
{
    for (; *Text; ++Text) {
        while (!(UCSR0A & _BV(UDRE0)))
            ;
        UDR0 = uint8_t(*Text);
    }
}

} // namespace

void setup()
{
    DDRD |= 0xF0; // channels' enables
    DDRB |= 0x0F; // and directions
    UCSR0A = _BV(U2X0);
    UBRR0 = F_CPU / 8 / 115200 - 1;
    UCSR0B = _BV(TXEN0);
    say("QIR ready\r\n");
}

void loop()
{
    const uint8_t length = pgm_read_byte(&progLength[prog]);
    const uint8_t state = pgm_read_byte(&progSteps[first + step]);
    PORTD = uint8_t((PORTD & 0x0F) | (state & 0xF0));
    PORTB = uint8_t((PORTB & 0xF0) | (state & 0x0F));
    _delay_ms(50);
    if (++step < length)
        return;
    step = 0;
    first = uint16_t(first + length);
    if (++prog > MAX_PROG) {
        prog = MIN_PROG;
        first = 0;
    }
}

int main()
{
    setup();
    for (;;)
        loop();
}
