#include "common/key_pause.h"

#include "common/console.h"
#include "common/message.h"
#include "platform/dos_types.h"

namespace common {

void PauseForKey(bool helpScreen) {
    if (helpScreen && !IsConsoleHandle(kStandardOutput)) return;
    WriteText("Press any key ... ");
    FlushMessages();
    (void)ReadKey();
    WriteText("\r                 \r");
    FlushMessages();
}

} // namespace common
