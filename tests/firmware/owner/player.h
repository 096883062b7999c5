// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <stdint.h>
// Plays program Number once; the number of the program to play next.
uint8_t playProgram(uint8_t Number);
