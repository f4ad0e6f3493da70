// The converter's block reads on DOS, bounded by the length of the file they read, and the
// search of their text for the bytes below 20h.
#include "platform/stream_block.h"

#include "platform/dos/file_marks.h"

namespace {

constexpr uint16_t kNoHandle = 0xFFFF;
constexpr uint32_t kNoBound = 0xFFFFFFFF; // a device: read until it answers nothing

// The converter reads one input at a time: the handle it reads and what is left of its file.
uint16_t MeasuredHandle = kNoHandle;
uint32_t BytesLeft;

// What is left of the file behind handle from its current position; kNoBound for a device or
// a handle that cannot be measured.
uint32_t Remaining(uint16_t handle) {
    uint16_t info = 0;
    FileMarks marks;
    if (DosDeviceInfo(handle, info).Failed() || (info & kDeviceInfoIsDevice) != 0 ||
        !MarksOf(handle, marks))
        return kNoBound;
    return marks.Size > marks.Position ? marks.Size - marks.Position : 0;
}

} // namespace

StreamAnswer StreamRead(uint16_t handle, void* buffer, StreamCount count) {
    if (handle != MeasuredHandle) {
        MeasuredHandle = handle;
        BytesLeft = Remaining(handle);
    }
    if (count > BytesLeft) count = static_cast<StreamCount>(BytesLeft);
    if (count == 0) return {false, 0};
    const DosAnswer a = DosRead(handle, buffer, count);
    if (!a.Carry && BytesLeft != kNoBound) BytesLeft -= a.Ax;
    return {a.Carry, a.Ax};
}

void ForgetStreamLength(uint16_t handle) {
    if (handle == MeasuredHandle) MeasuredHandle = kNoHandle;
}

// Four bytes a step: a 32-bit word without a byte below 20h (after the mask) is passed over with
// one test. Pointers rather than indexes, so that the loop's values stay in registers.
StreamCount CopyUntilControl(uint8_t* to, const uint8_t* from, StreamCount count, uint8_t mask) {
    constexpr uint32_t kOnes = 0x01010101;
    const uint8_t* p = from;
    const uint8_t* const end = from + count;
    const uint32_t wordMask = kOnes * mask;
    for (; p + 4 <= end; p += 4, to += 4) {
        uint32_t w;
        __builtin_memcpy(&w, p, 4);
        w &= wordMask;
        __builtin_memcpy(to, &w, 4);
        // The top bit of each byte below 20h: exact for the lowest one, which is all that counts.
        const uint32_t low = (w - kOnes * 0x20) & ~w & (kOnes * 0x80);
        if (low != 0) return static_cast<StreamCount>(count - (end - p) + __builtin_ctz(low) / 8);
    }
    for (; p < end; ++p, ++to) {
        const uint8_t c = static_cast<uint8_t>(*p & mask);
        if (c < 0x20) break;
        *to = c;
    }
    return static_cast<StreamCount>(count - (end - p));
}
