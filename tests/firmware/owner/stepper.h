// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <stdint.h>
// Drives two coil pins; setup must run before any step.
void stepperSetup();
// Any Step is valid, taken modulo 12; blocks 100 to 800 microseconds.
void stepperStep(uint8_t Step);
