// The converter's settings and counters for one run.
#pragma once

#include "common/counted_string.h"
#include "platform/dos_types.h"

extern LineEnd LineEndMode;
extern bool StripHighBit;
extern uint16_t WrapWidth; // always 10 to 255
extern bool Quiet;
extern bool Recurse;
extern bool TabsToSpaces;
extern bool InputIsConsole;
extern bool OutputIsConsole;
extern CountedString InName;  // empty: standard input
extern CountedString OutName; // empty: standard output
extern CountedString StartDir;
extern CountedString WalkRoot;
extern int32_t FilesConverted;
extern int32_t DirsConverted;
