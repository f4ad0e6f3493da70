// The converter's stream blocks on DOS: two 16 KB buffers in the data segment, moved with the
// ordinary read and write requests.
#pragma once

#include <cstdint>

#include "platform/dos.h"

using StreamCount = uint16_t;
constexpr StreamCount kStreamBlockSize = 16384;
// No alignment pays on DOS, and every byte of the data segment counts.
constexpr unsigned kStreamBufferAlignment = 2;

// Carry and the count as the request answers them; with the carry set, Count holds the error.
struct StreamAnswer {
    bool Carry;
    StreamCount Count;
};

inline StreamAnswer StreamRead(uint16_t handle, void* buffer, StreamCount count) {
    const DosAnswer a = DosRead(handle, buffer, count);
    return {a.Carry, a.Ax};
}

inline StreamAnswer StreamWrite(uint16_t handle, const void* buffer, StreamCount count) {
    const DosAnswer a = DosWrite(handle, buffer, count);
    return {a.Carry, a.Ax};
}
