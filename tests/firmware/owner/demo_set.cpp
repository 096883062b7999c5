// SPDX-License-Identifier: GPL-2.0-or-later
// A second set in the same sketch (a demonstration played on request),
// from a header of its own: the same names, static in this unit.
#include <Arduino.h>

#include "demo/qir_prog.h"

uint8_t demoStep(uint8_t Number, uint8_t Step)
{
    uint16_t at = 0;
    for (uint8_t p = 0; p < Number && p <= MAX_PROG; ++p)
        at += pgm_read_byte(&progLength[p]);
    return pgm_read_byte(&progSteps[at + Step]);
}
