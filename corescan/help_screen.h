// The title and help screens of both program names.
#pragma once

namespace corescan {

[[noreturn]] void ShowHelpAndExit();
void PrintMainHelp();
void PrintResidencyUsage();

} // namespace corescan
