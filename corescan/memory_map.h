// The memory map: one row per block under a header, with a separator where upper memory
// begins, pausing whenever a screenful has been written.
#pragma once

#include <cstdint>

#include "corescan/block_record.h"

namespace corescan {

void PrintMemoryMap();
void PrintBlockRow(const BlockRecord& record);
// Counts one written line; pauses when the screen (BIOS rows at 0040:0084) is full.
void CountListingLine(uint8_t& counter);

} // namespace corescan
