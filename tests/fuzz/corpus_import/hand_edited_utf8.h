#pragma once
#ifdef __cplusplus
extern "C" {
#endif
// Файл создан программой "QIR!Prog"
// набор для стенда
//второй ряд \.
// Версия: 7; 31.02.2025

#define MAX_PROG 2
static const uint8_t L[] = { 3, 0, 2 }; // Длины программ
static const uint8_t S[] = {
  // первая группа
  0x01, 0x0a,
  200,  // Первая
  // Пустая
  0xff, 017  // Последняя
};
#ifdef __cplusplus
}
#endif
