#include "common/console.h"

#include "platform/dos_requests.h"

namespace common {

bool IsConsoleHandle(uint16_t handle) {
    // The request's error indication is not examined: only the information word decides.
    uint16_t info = 0;
    (void)DosDeviceInfo(handle, info);
    return (info & kDeviceInfoIsDevice) != 0 &&
           (info & (kDeviceInfoConsoleInput | kDeviceInfoConsoleOutput)) != 0;
}

void ReleaseTimeSlice() {
    if (ReleaseSliceRequest() != 0) DosIdleCall();
}

bool KeyPressed() {
    if (BiosKeyWaiting()) return true;
    ReleaseTimeSlice();
    return false;
}

uint8_t ReadKey() {
    while (!KeyPressed()) {}
    const uint16_t key = BiosReadKey();
    const uint8_t code = static_cast<uint8_t>(key & 0xFF);
    return code != 0 ? code : static_cast<uint8_t>(key >> 8);
}

} // namespace common
