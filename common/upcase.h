// Country-aware upper case for the DOS code page.
#pragma once

#include "common/counted_string.h"

namespace common {

// Code page 437's upper case of 128 to 165, used where DOS offers no case map.
extern const uint8_t DefaultUpcaseTable[38];

// Start-up step: the table of 128 to 165 that UpcaseChar uses, from the country's case map when
// DOS 3 or later offers one, else the default.
void InitUpcaseTable();
char UpcaseChar(char c);
void UpcaseString(CountedString& s);

} // namespace common
