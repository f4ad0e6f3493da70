// The host's answers: its switches, and DOS error codes and answers made from POSIX ones.
#pragma once

#include "platform/dos_requests.h"
#include <cstdint>

// A switch of the host read from the environment: on unless the variable says "off" or "0".
// Each caller reads its own once, at its first use.
bool HostSwitchedOn(const char* variable);

// DOSHOST_LFN=off makes every long-name request answer 7100h, as plain DOS does.
bool HostLongNamesOffered();

// The DOS error code for a POSIX errno; notFound is what ENOENT means at this place (2 or 3).
uint16_t DosErrorFromErrno(int error, uint16_t notFound = kFileNotFound);

inline DosAnswer Ok(uint16_t ax = 0) {
    return DosAnswer{false, ax};
}
inline DosAnswer Fail(uint16_t code) {
    return DosAnswer{true, code};
}
