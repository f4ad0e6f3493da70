// Decides what a block is and fills its record's names, type, parent and command line.
#pragma once

#include "corescan/block_record.h"

namespace corescan {

void ClassifyBlock(BlockRecord& record);

} // namespace corescan
