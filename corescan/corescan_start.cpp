#include "corescan/corescan_start.h"

#include "common/command_tail.h"
#include "common/message.h"
#include "common/upcase.h"
#include "corescan/block_list.h"
#include "corescan/command_dispatch.h"
#include "corescan/identify_program.h"
#include "corescan/tool_state.h"
#include "corescan/upper_memory.h"

namespace corescan {

using namespace common;

void RunCorescan() {
    // The run's state: who the tool is, and the blocks of memory. Every field is set before it
    // is read, by IdentifyProgram and BuildBlockList.
    ToolState tool;
    BlockList list;
    XmsDetect();
    InitUpcaseTable();
    CommandLine line;
    InitCommandTail(line);
    IdentifyProgram(tool, line.CommandTail);
    // Built for every command, the help screen and SIZE included.
    BuildBlockList(list, tool.DosVersion);
    DispatchCommand(tool, list, line);
    EndProgram(0);
}

} // namespace corescan
