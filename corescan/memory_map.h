// The memory map: one row per block under a header, with a separator where upper memory
// begins, pausing whenever a screenful has been written.
#pragma once

#include <cstdint>

#include "corescan/block_list.h"

namespace corescan {

void PrintMemoryMap(const BlockList& list, uint16_t dosVersion);
// The parent is named live, so the DOS version (major × 256 + minor) is needed here too.
void PrintBlockRow(const BlockRecord& record, uint16_t dosVersion);
// Counts one written line; pauses when the screen (BIOS rows at 0040:0084) is full.
void CountListingLine(uint8_t& counter);

} // namespace corescan
