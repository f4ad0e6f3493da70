// Who the memory tool is on this run and which DOS it runs on. The run owns the record;
// IdentifyProgram fills it once, the naming reads the version and the help screen the rest.
#pragma once

#include <cstdint>

#include "common/counted_string.h"

namespace corescan {

using namespace common;

struct ToolState {
    // Major × 256 + minor; 0500h under DR-DOS. The MCB name field is read from 0400h on.
    uint16_t DosVersion;
    // Started under a path holding "RESFIND": the residency test is the command.
    bool ResidencyMode;
    // "RESFIND" or "CORESCAN", for the title line.
    CountedString ProgramTitle;
};

} // namespace corescan
