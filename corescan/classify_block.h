// Decides what a block is and fills its record's names, type, parent and command line.
#pragma once

#include <cstdint>

#include "corescan/block_record.h"

namespace corescan {

// The DOS version (major × 256 + minor) decides whether MCB names are read.
void ClassifyBlock(BlockRecord& record, uint16_t dosVersion);

} // namespace corescan
