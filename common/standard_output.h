// Buffered standard output: shown at once when it is the console, held in a buffer when it is
// redirected. It reports a failed write and decides nothing about it: messages raise the stop,
// and the stop itself only flushes quietly.
#pragma once

#include <cstdint>

namespace common {

// 0 when every byte went out or is held; else the DOS error code, 101 for a short write.
uint16_t PutStandardOutput(const char* bytes, uint16_t count);
uint16_t FlushStandardOutput();
// Standard output now carries other data: what is held is dropped and later output too.
void ReleaseStandardOutput();
// What is held goes out, and a failure is not looked at.
void FlushStandardOutputQuietly();

} // namespace common
