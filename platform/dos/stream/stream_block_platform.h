// The converter's stream blocks on DOS: two 16 KB buffers in the data segment, moved with the
// ordinary read and write requests (stream_block.cpp).
#pragma once

#include <cstdint>

#include "platform/dos_requests.h"

using StreamCount = uint16_t;
constexpr StreamCount kStreamBlockSize = 16384;
// No alignment pays on DOS, and every byte of the data segment counts.
constexpr unsigned kStreamBufferAlignment = 2;
// DOS never compares a text with its input (every file is replaced): no tail is kept.
constexpr StreamCount kStreamTailSize = 1;
// No room beyond the output block: every byte of the data segment counts.
constexpr StreamCount kStreamOutputSlack = 0;
// No window: the fast path copies DOS's lines with CopyUntilControl alone, and never calls
// MarkControls or CopyWindow, whose plain forms are below for a window of another size.
constexpr StreamCount kControlWindow = 0;

// Carry and the count as the request answers them; with the carry set, Count holds the error.
struct StreamAnswer {
    bool Carry;
    StreamCount Count;
};

// A file is read no further than the length it had at the first read of its handle (for a
// file the converter opens, just after the open; for standard input redirected from a file, at
// the start): a file that standard output appends to would otherwise feed its own output back
// without end. Devices are read as they answer.
StreamAnswer StreamRead(uint16_t handle, void* buffer, StreamCount count);
// The handle is closed: a file opened later under the same number is measured afresh.
void ForgetStreamLength(uint16_t handle);

inline StreamAnswer StreamWrite(uint16_t handle, const void* buffer, StreamCount count) {
    const DosAnswer a = DosWrite(handle, buffer, count);
    return {a.Carry, a.Ax};
}

// Copies bytes from `from` to `to`, each ANDed with mask (7Fh clears bit 7, FFh keeps the byte),
// up to the first whose masked value is below 20h or to count bytes, and answers how many it
// copied. Words are stored whole, so to[answer..count) may be written too; nothing beyond it.
// Four bytes a step, in the string instructions and 16-bit addresses that a real-mode processor
// (and an emulator, which decodes every prefix) runs fastest: a 32-bit word without a byte below
// 20h (after the mask) is stored and passed over with one test. DS = ES and the direction flag
// is clear, as the start-up leaves them and the compiler keeps them.
inline StreamCount CopyUntilControl(uint8_t* to, const uint8_t* from, StreamCount count,
                                    uint8_t mask) {
    const uint8_t* p = from;
    uint32_t words = count / 4u;
    uint32_t low = 0; // the top bit of each byte below 20h in the last word, if any
    if (words != 0) {
        // lea subtracts into another register in one instruction; without the strip no AND.
        uint32_t scratch;
        if (mask == 0xFF)
            asm volatile("1:\n\t"
                         "lodsl\n\t"
                         "stosl\n\t"
                         "leal -0x20202020(%%eax), %[low]\n\t"
                         "notl %%eax\n\t"
                         "andl %%eax, %[low]\n\t"
                         "andl $0x80808080, %[low]\n\t"
                         "jnz 2f\n\t"
                         "loop 1b\n"
                         "2:"
                         : "+S"(p), "+D"(to), "+c"(words), [low] "=&d"(low), "=&a"(scratch)
                         :
                         : "cc", "memory");
        else
            asm volatile("1:\n\t"
                         "lodsl\n\t"
                         "andl %[mask], %%eax\n\t"
                         "stosl\n\t"
                         "leal -0x20202020(%%eax), %[low]\n\t"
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
        if (low != 0) return static_cast<StreamCount>(p - 4 - from + __builtin_ctz(low) / 8);
    }
    const uint8_t* const end = from + count;
    for (; p < end; ++p, ++to) {
        const uint8_t c = static_cast<uint8_t>(*p & mask);
        if (c < 0x20) break;
        *to = c;
    }
    return static_cast<StreamCount>(p - from);
}

// Sets bit i % 8 of marks[i / 8] for each of the count bytes at from (a multiple of 64) whose
// masked value is below 20h, and clears the others.
inline void MarkControls(uint8_t* marks, const uint8_t* from, StreamCount count, uint8_t mask) {
    for (StreamCount i = 0; i < count; i += 8) {
        uint8_t bits = 0;
        for (unsigned k = 0; k < 8; ++k)
            if ((from[i + k] & mask) < 0x20) bits = static_cast<uint8_t>(bits | 1u << k);
        marks[i / 8] = bits;
    }
}

// Copies kControlWindow bytes from `from` to `to`, each ANDed with mask.
inline void CopyWindow(uint8_t* to, const uint8_t* from, uint8_t mask) {
    for (StreamCount i = 0; i != kControlWindow; ++i)
        to[i] = static_cast<uint8_t>(from[i] & mask);
}
