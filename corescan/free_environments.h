// FREE: gives back to DOS the environment blocks that other programs hold.
#pragma once

#include <cstdint>

namespace corescan {

void FreeEnvironments();
// Releases the DOS block at segment (0: nothing); DOS's answer is not examined.
void FreeDosBlock(uint16_t segment);

} // namespace corescan
