#pragma once
// The resource number of the program's icon. Shared by the resource script
// (so only a #define) and the code that loads the icon; Explorer shows the
// first icon group of a program, so this is the lowest number in use.
#define ORLENT_PROGRAM_ICON 1
