// FREE: gives back to DOS the environment blocks that other programs hold.
#pragma once

#include <cstdint>

#include "corescan/block_list.h"

namespace corescan {

// The owners are named live, with the run's DOS version (major × 256 + minor).
void FreeEnvironments(const BlockList& list, uint16_t dosVersion);
// Releases the DOS block at segment (0: nothing); DOS's answer is not examined.
void FreeDosBlock(uint16_t segment);

} // namespace corescan
