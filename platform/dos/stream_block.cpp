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

// Four bytes a step, in the string instructions and 16-bit addresses that a real-mode processor
// (and an emulator, which decodes every prefix) runs fastest: a 32-bit word without a byte below
// 20h (after the mask) is stored and passed over with one test. DS = ES and the direction flag
// is clear, as the start-up leaves them and the compiler keeps them.
StreamCount CopyUntilControl(uint8_t* to, const uint8_t* from, StreamCount count, uint8_t mask) {
    const uint8_t* p = from;
    uint32_t words = count / 4u;
    uint32_t low = 0; // the top bit of each byte below 20h in the last word, if any
    if (words != 0) {
        uint32_t scratch;
        asm volatile("1:\n\t"
                     "lodsl\n\t"
                     "andl %[mask], %%eax\n\t"
                     "stosl\n\t"
                     "movl %%eax, %[low]\n\t"
                     "subl $0x20202020, %[low]\n\t"
                     "notl %%eax\n\t"
                     "andl %%eax, %[low]\n\t"
                     "andl $0x80808080, %[low]\n\t"
                     "jnz 2f\n\t"
                     "loop 1b\n"
                     "2:"
                     : "+S"(p), "+D"(to), "+c"(words), [low] "=&d"(low), "=&a"(scratch)
                     : [mask] "b"(0x01010101u * mask)
                     : "cc", "memory");
        // The borrow makes the lowest flagged byte exact; those above it are never looked at.
        if (low != 0)
            return static_cast<StreamCount>(p - 4 - from + __builtin_ctz(low) / 8);
    }
    const uint8_t* const end = from + count;
    for (; p < end; ++p, ++to) {
        const uint8_t c = static_cast<uint8_t>(*p & mask);
        if (c < 0x20) break;
        *to = c;
    }
    return static_cast<StreamCount>(p - from);
}
