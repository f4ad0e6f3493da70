// Which of its two names the tool was started under, and which DOS it runs on.
#pragma once

#include "common/counted_string.h"
#include "corescan/tool_state.h"

namespace corescan {

using namespace common;

// Fills every field of the record (the version from the arena); under the name RESFIND puts the
// keyword in front of the command tail.
void IdentifyProgram(ToolState& tool, CountedString& tail);
// The value of the variable name (given in upper case) in an environment block of "NAME=value"
// strings ended by an empty one; empty when it is not set. Names compare in upper case.
void EnvironmentValue(const char* environment, const char* name, CountedString& value);

} // namespace corescan
