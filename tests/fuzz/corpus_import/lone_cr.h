// Файл создан программой "QIR!Prog"
// onetwo
// Версия: 1; 07.03.2024

#define MAX_PROG 0
x =
{
  1
};
y =
{
  0x0D  // name
};
