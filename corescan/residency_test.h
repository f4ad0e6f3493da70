// The residency test: is a program, a running batch file or a character device of that name in
// memory? Answered by the exit code alone.
#pragma once

#include "common/counted_string.h"

namespace corescan {

// Ends the program: 1 when found, 0 when not; the help screen for a name it cannot use.
[[noreturn]] void ResidencyTest(CountedString& name);
// True when a character device of that (upper-case) name is in the DOS device chain.
bool FindDeviceDriver(const CountedString& name);

} // namespace corescan
