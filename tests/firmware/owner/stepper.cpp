// SPDX-License-Identifier: GPL-2.0-or-later
// A stepper motor beside the set: its two pins and twelve coil patterns are
// two small tables of the set's very shape ({4, 8}, then 4 + 8 bytes).
#include <Arduino.h>

#include "stepper.h"

static const uint8_t stepperPins[2] PROGMEM = {4, 8};
static const uint8_t stepperPattern[12] PROGMEM = {1, 3, 2, 6, 4, 12, 8, 9, 1, 3, 2, 6};
static const uint16_t stepperDelays[4] PROGMEM = {100, 200, 400, 800};

void stepperSetup()
{
    for (uint8_t k = 0; k < 2; ++k)
        pinMode(pgm_read_byte(&stepperPins[k]) + 10, OUTPUT);
}

void stepperStep(uint8_t Step)
{
    const uint8_t coils = pgm_read_byte(&stepperPattern[Step % 12]);
    digitalWrite(pgm_read_byte(&stepperPins[0]) + 10, coils & 1);
    digitalWrite(pgm_read_byte(&stepperPins[1]) + 10, coils & 2);
    delayMicroseconds(pgm_read_word(&stepperDelays[Step & 3]));
}
