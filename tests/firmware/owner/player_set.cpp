// SPDX-License-Identifier: GPL-2.0-or-later
// The set, as the generated header gives it, played step by step: the
// channels' active bits on pins 2 to 5, their direction bits on 6 to 9.
#include <Arduino.h>

#include "player.h"
#include "qir_prog.h"

const char playing[] PROGMEM = "Playing program ";

#ifdef QIR_SET_UNUSED
// A build that plays nothing: the compiler leaves the arrays out.
uint8_t playProgram(uint8_t Number)
{
    Serial.println(reinterpret_cast<const __FlashStringHelper *>(playing));
    delay(1000);
    return Number;
}
#else
static uint16_t firstStep(uint8_t Number)
{
    uint16_t at = 0;
    for (uint8_t p = 0; p < Number; ++p)
        at += pgm_read_byte(&progLength[p]);
    return at;
}

uint8_t playProgram(uint8_t Number)
{
    if (Number > MAX_PROG)
        Number = MIN_PROG;
    Serial.print(reinterpret_cast<const __FlashStringHelper *>(playing));
    Serial.println(Number);
    const uint16_t from = firstStep(Number);
    const uint8_t count = pgm_read_byte(&progLength[Number]);
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t step = pgm_read_byte(&progSteps[from + i]);
        for (uint8_t c = 0; c < 4; ++c) {
            digitalWrite(2 + c, (step >> (7 - c)) & 1);
            digitalWrite(6 + c, (step >> (3 - c)) & 1);
        }
        delay(250);
    }
    return Number + 1;
}
#endif
