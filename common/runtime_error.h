// The run-time error stop: "Runtime error NNN at XXXX:XXXX." and the number as exit code.
#pragma once

#include <cstdint>

namespace common {

// Where a stop was raised; shown as the location so that a report can be traced to its place.
enum RunTimeSite : uint16_t {
    kSiteMessage = 0x0010,
    kSiteRead = 0x0020,
    kSiteWrite = 0x0030,
    kSiteClose = 0x0050,
    kSiteDirectory = 0x0060,
    kSiteHeap = 0x0070,
    kSiteStack = 0x0080,
};

[[noreturn]] void RunTimeError(uint16_t code, uint16_t site);

} // namespace common
