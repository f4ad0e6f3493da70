#include "corescan/corescan_start.h"

#include "common/command_tail.h"
#include "common/message.h"
#include "common/upcase.h"
#include "corescan/block_list.h"
#include "corescan/command_dispatch.h"
#include "corescan/identify_program.h"
#include "corescan/upper_memory.h"

namespace corescan {

void RunCorescan() {
    XmsDetect();
    InitUpcaseTable();
    InitCommandTail();
    IdentifyProgram();
    // Built for every command, the help screen and SIZE included.
    BuildBlockList();
    DispatchCommand();
    EndProgram(0);
}

} // namespace corescan
