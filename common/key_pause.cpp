#include "common/key_pause.h"

#include "common/command_tail.h"
#include "common/console.h"
#include "common/message.h"

void PauseForKey() {
    if (HelpRequested && !IsConsoleHandle(1)) return;
    WriteText("Press any key ... ");
    FlushMessages();
    (void)ReadKey();
    WriteText("\r                 \r");
    FlushMessages();
}
