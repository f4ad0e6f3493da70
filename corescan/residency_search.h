// The residency test: is a program, a running batch file or a character device of that name in
// memory? Answered by the exit code alone.
#pragma once

#include "common/counted_string.h"
#include "corescan/block_list.h"
#include "corescan/tool_state.h"

namespace corescan {

using namespace common;

// Ends the program: 1 when a record of the list or a device carries the name, 0 when none
// does; the help screen (of the tool's name) for a name it cannot use or a help request.
[[noreturn]] void ResidencyTest(CountedString& name, const BlockList& list, const ToolState& tool,
                                bool helpRequested);
// True when a character device of that (upper-case) name is in the DOS device chain.
bool FindDeviceDriver(const CountedString& name);

} // namespace corescan
