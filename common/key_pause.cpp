#include "common/key_pause.h"

#include "common/command_tail.h"
#include "common/console.h"
#include "common/message.h"
#include "platform/dos_types.h"

void PauseForKey() {
    if (HelpRequested && !IsConsoleHandle(kStandardOutput)) return;
    WriteText("Press any key ... ");
    FlushMessages();
    (void)ReadKey();
    WriteText("\r                 \r");
    FlushMessages();
}
