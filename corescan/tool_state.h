// Program state of the memory tool, set once at start-up.
#pragma once

#include <cstdint>

#include "common/counted_string.h"

namespace corescan {

// Major × 256 + minor; 0500h under DR-DOS. The MCB name field is read from 0400h on.
extern uint16_t DosVersion;
// Started under a path holding "RESFIND": the residency test is the command.
extern bool ResidencyMode;
// "RESFIND" or "CORESCAN", for the title line.
extern CountedString ProgramTitle;

} // namespace corescan
