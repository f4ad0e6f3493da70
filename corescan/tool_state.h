// Program state of the memory tool, set once at start-up.
#pragma once

#include <cstdint>

namespace corescan {

// Major × 256 + minor; 0500h under DR-DOS. The MCB name field is read from 0400h on.
extern uint16_t DosVersion;

} // namespace corescan
