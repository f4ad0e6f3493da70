// The title and help screens of both program names.
#pragma once

#include "corescan/tool_state.h"

namespace corescan {

// The title and the usage follow the name the tool was started under.
[[noreturn]] void ShowHelpAndExit(const ToolState& tool);
void PrintMainHelp();
void PrintResidencyUsage();

} // namespace corescan
