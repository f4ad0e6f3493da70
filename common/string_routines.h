// Small routines over counted strings shared by both programs.
#pragma once

#include "common/counted_string.h"

namespace common {

// Characters 0 to 32 count as blanks; codes compare unsigned, so 128 to 255 never do.
inline bool IsBlankCode(char c) {
    return static_cast<uint8_t>(c) <= 32;
}

void TrimTrailing(CountedString& s);
void Trim(CountedString& s);
void ExpandTabs(const CountedString& s, uint8_t width, CountedString& out);
void HexWord(uint16_t value, CountedString& out);
// Appends value in decimal, right-aligned with blanks in width columns (more digits widen it).
void AppendDecimal(CountedString& s, uint32_t value, uint8_t width = 0);
// Where the last part of a path begins (0-based): after its last "\", "/" or ":".
uint16_t LastPartStart(const CountedString& path);
void JustFileName(const CountedString& path, CountedString& out);
void JustName(const CountedString& path, CountedString& out);

} // namespace common
