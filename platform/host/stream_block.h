// The converter's stream blocks on the host. Reads and writes below 64 KB, or of sizes that
// leave the file position off a page boundary, cost the kernel more per byte; from 256 KB on,
// larger blocks gained nothing measurable. A block moves with one request, as wide as it is.
#pragma once

#include <cstdint>

using StreamCount = uint32_t;
constexpr StreamCount kStreamBlockSize = 256u * 1024;
// The kernel copies into and out of page-aligned buffers fastest.
constexpr unsigned kStreamBufferAlignment = 4096;
// The end of the block before, kept while a text is compared with its input: the line engine's
// output lags behind its input by at most a line and what a wrap reads again.
constexpr StreamCount kStreamTailSize = 4096;

// Carry and the count as a DOS read or write answers them; with the carry set, Count holds the
// DOS error code.
struct StreamAnswer {
    bool Carry;
    StreamCount Count;
};

StreamAnswer StreamRead(uint16_t handle, void* buffer, StreamCount count);
// Stores all of count unless the device refuses more: the answer says how much was stored.
StreamAnswer StreamWrite(uint16_t handle, const void* buffer, StreamCount count);
