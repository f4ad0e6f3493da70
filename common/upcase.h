// Country-aware upper case for the DOS code page.
#pragma once

#include "common/counted_string.h"

extern uint8_t UpcaseTable[38];
extern const uint8_t DefaultUpcaseTable[38];

// Start-up step: takes the country's case map when DOS 3 or later offers one.
void InitUpcaseTable();
char UpcaseChar(char c);
void UpcaseString(CountedString& s);
