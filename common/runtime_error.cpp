#include "common/runtime_error.h"

#include "common/counted_string.h"
#include "common/standard_output.h"
#include "common/string_routines.h"
#include "platform/dos_requests.h"

namespace common {

namespace {
bool Stopping;
}

void RunTimeError(uint16_t code, uint16_t site) {
    // A failing message write inside the stop must not recurse; the exit code still tells.
    if (!Stopping) {
        Stopping = true;
        FlushStandardOutputQuietly();
        CountedString line;
        Assign(line, "Runtime error ");
        Append(line, static_cast<char>('0' + code / 100 % 10));
        Append(line, static_cast<char>('0' + code / 10 % 10));
        Append(line, static_cast<char>('0' + code % 10));
        AppendText(line, " at ");
        CountedString hex;
        HexWord(0, hex);
        AppendString(line, hex);
        Append(line, ':');
        HexWord(site, hex);
        AppendString(line, hex);
        AppendText(line, ".\r\n");
        (void)DosWrite(StopMessageHandle(), line.Text, line.Length);
    }
    DosExit(static_cast<uint8_t>(code));
}

} // namespace common
