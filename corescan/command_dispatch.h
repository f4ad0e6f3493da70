// The command: the first word of the tail decides what the tool does and how it ends.
#pragma once

#include "common/command_tail.h"
#include "common/counted_string.h"
#include "corescan/block_list.h"
#include "corescan/tool_state.h"

namespace corescan {

using namespace common;

// Takes the first blank-separated word off s (trimmed before and after) and returns it.
void SplitFirstWord(CountedString& s, CountedString& word);
// Returns after the listing and FREE; every other command ends the program itself. Only the
// line's command tail is changed (trimmed and split).
void DispatchCommand(const ToolState& tool, const BlockList& list, CommandLine& line);

} // namespace corescan
