#include "common/standard_output.h"

#include "common/console.h"
#include "platform/dos_requests.h"

namespace common {

namespace {

constexpr uint16_t kBufferSize = 2048;
char Buffer[kBufferSize];
uint16_t Held;
bool Checked;
bool Console;
bool Released;

uint16_t Drain() {
    if (Held == 0) return 0;
    const uint16_t count = Held;
    Held = 0;
    const DosAnswer a = DosWrite(kStandardOutput, Buffer, count);
    if (a.Failed()) return a.Error();
    return a.Value() == count ? 0 : kDiskWriteError;
}

} // namespace

uint16_t PutStandardOutput(const char* bytes, uint16_t count) {
    if (Released) return 0;
    if (!Checked) {
        Console = IsConsoleHandle(kStandardOutput);
        Checked = true;
    }
    for (uint16_t i = 0; i < count; ++i) {
        if (Held == kBufferSize) {
            const uint16_t failed = Drain();
            if (failed != 0) return failed;
        }
        Buffer[Held++] = bytes[i];
    }
    return Console ? Drain() : 0;
}

uint16_t FlushStandardOutput() {
    return Released ? 0 : Drain();
}

void ReleaseStandardOutput() {
    Held = 0;
    Released = true;
}

void FlushStandardOutputQuietly() {
    if (Released || Held == 0) return;
    (void)DosWrite(kStandardOutput, Buffer, Held);
    Held = 0;
}

} // namespace common
