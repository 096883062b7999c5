// SPDX-License-Identifier: GPL-2.0-or-later
// A QIR player sketch as an owner writes it for the Arduino IDE: the set is
// played by player_set.cpp; here the serial menu, a greeting, the names of
// the commands in a table of strings, a stepper beside.
#include <Arduino.h>

#include "player.h"
#include "stepper.h"

const char greeting[] PROGMEM = "QIR player 1.2";
const char cmdStop[] PROGMEM = "stop";
const char cmdPlay[] PROGMEM = "play";
const char cmdNext[] PROGMEM = "next";
const char *const commands[] PROGMEM = {cmdStop, cmdPlay, cmdNext};
const uint8_t brightness[16] PROGMEM = {0, 1, 2, 3, 5, 7, 10, 14, 19, 25, 33, 43, 56, 72, 92, 117};

static uint8_t current;

#ifdef QIR_DEMO
uint8_t demoStep(uint8_t Number, uint8_t Step);
#endif

void setup()
{
    Serial.begin(115200);
    Serial.println(reinterpret_cast<const __FlashStringHelper *>(greeting));
    Serial.println(F("ready"));
    for (uint8_t pin = 2; pin < 10; ++pin)
        pinMode(pin, OUTPUT);
    stepperSetup();
}

void loop()
{
    if (Serial.available()) {
        const int c = Serial.read() - '0';
        if (c >= 0 && c < 3) {
            char name[8];
            strcpy_P(name, (const char *)pgm_read_word(&commands[c]));
            Serial.println(name);
        }
    }
    analogWrite(11, pgm_read_byte(&brightness[current & 15]));
    current = playProgram(current);
#ifdef QIR_DEMO
    analogWrite(10, demoStep(current, current & 7));
#endif
    stepperStep(current);
}
