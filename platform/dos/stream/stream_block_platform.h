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
// No window: the fast path copies DOS's lines with PassPlainLineRun and CopyUntilControl. It
// names MarkControls and CopyWindow only where kControlWindow is not 0 (the host), so DOS
// declares them and has no bodies for them.
constexpr StreamCount kControlWindow = 0;
void MarkControls(uint8_t* marks, const uint8_t* from, StreamCount count, uint8_t mask);
void CopyWindow(uint8_t* to, const uint8_t* from, uint8_t mask);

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

// The word loop of CopyUntilControl: up to `words` words from p to to, each ANDed with wordMask
// where kStrip says so (without the strip no AND), stopping after the first word that holds a
// byte below 20h; low is that word's top bit of each such byte, or 0. lea subtracts into
// another register in one instruction.
template <bool kStrip>
inline void CopyControlFreeWords(const uint8_t*& p, uint8_t*& to, uint32_t words, uint32_t& low,
                                 uint32_t wordMask) {
    uint32_t scratch;
    asm volatile("1:\n\t"
                 "lodsl\n\t"
                 ".if %c[strip]\n\t"
                 "andl %[mask], %%eax\n\t"
                 ".endif\n\t"
                 "stosl\n\t"
                 "leal -0x20202020(%%eax), %[low]\n\t"
                 "notl %%eax\n\t"
                 "andl %%eax, %[low]\n\t"
                 "andl $0x80808080, %[low]\n\t"
                 "jnz 2f\n\t"
                 "loop 1b\n"
                 "2:"
                 : "+S"(p), "+D"(to), "+c"(words), [low] "=&d"(low), "=&a"(scratch)
                 : [mask] "b"(wordMask), [strip] "i"(kStrip ? 1 : 0)
                 : "cc", "memory");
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
    const uint32_t words = count / 4u;
    uint32_t low = 0; // the top bit of each byte below 20h in the last word, if any
    if (words != 0) {
        if (mask == 0xFF)
            CopyControlFreeWords<false>(p, to, words, low, 0xFFFFFFFFu);
        else
            CopyControlFreeWords<true>(p, to, words, low, 0x01010101u * mask);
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

// The fast path hands DOS's plainest lines to PassPlainLineRun, a loop over lines in assembly:
// the compiler keeps a C++ loop's values on the stack at -m16 and pays for them at every line.
constexpr bool kPlainLineRun = true;
// How far beyond the start of its last line (lastStart) a run may read: the line's words and
// the byte after its end.
constexpr StreamCount kPlainLineRunReach = 4;

// Copies lines from `from` to `to`, each ANDed with kMask, as long as each is plain: no byte
// below 20h (after the mask) before an LF or CR LF end, fewer than width characters. Each is
// written with its trailing blanks trimmed and the endLength bytes of endBytes (first byte
// lowest; two are stored) for its end. Stops before a line that is not plain, before a line
// that starts beyond lastStart or whose output would start beyond flushAt, and after a line
// followed by a CR. Answers where it stopped, a line's start; to is where its output goes on.
// Reads up to the start of the last line plus width + kPlainLineRunReach; writes up to width + 4
// bytes from where a line's output starts. width is 10 to 255. DS = ES, direction flag clear.
template <uint8_t kMask>
inline const uint8_t* PassPlainLineRun(const uint8_t* from, uint8_t*& to, const uint8_t* lastStart,
                                       const uint8_t* flushAt, uint16_t width, uint16_t endBytes,
                                       uint16_t endLength) {
    static_assert(kMask == 0xFF || kMask == 0x7F, "the strip is bit 7 or none");
    const uint16_t words = static_cast<uint16_t>((width + 3u) / 4u);
    uint8_t* out = to;
    uint32_t lineStart;
    uint32_t scratchA;
    uint32_t scratchC;
    uint32_t scratchD;
    // SI and DI move together through a line's words, so a line given back needs only its start
    // in BX; CX counts the words, then the line's length for the trim. The strip, when there is
    // one, is an immediate AND (kMask is FFh or 7Fh; .if leaves it out without the strip).
    asm volatile("1:\n\t"
                 "cmpl %[flushAt], %%edi\n\t"
                 "ja 9f\n\t"
                 "cmpl %[lastStart], %%esi\n\t"
                 "ja 9f\n\t"
                 "movl %%esi, %%ebx\n\t"
                 "movw %[words], %%cx\n"
                 "2:\n\t"
                 "lodsl\n\t"
                 ".if %c[strip]\n\t"
                 "andl $0x7F7F7F7F, %%eax\n\t"
                 ".endif\n\t"
                 "stosl\n\t"
                 "leal -0x20202020(%%eax), %%edx\n\t"
                 "notl %%eax\n\t"
                 "andl %%eax, %%edx\n\t"
                 "andl $0x80808080, %%edx\n\t"
                 "jnz 3f\n\t"
                 "loop 2b\n\t"
                 "jmp 8f\n" // no end within the width
                 "3:\n\t"
                 // The lowest flagged byte is exact (the borrow only flags bytes above it).
                 "bsfl %%edx, %%edx\n\t"
                 "shrw $3, %%dx\n\t"
                 "leal -4(%%esi,%%edx), %%esi\n\t"
                 "leal -4(%%edi,%%edx), %%edi\n\t"
                 "movw %%si, %%cx\n\t"
                 "subw %%bx, %%cx\n\t"
                 "cmpw %[width], %%cx\n\t"
                 "jae 8f\n\t" // as long as the width: it wraps
                 "movb (%%si), %%al\n\t"
                 ".if %c[strip]\n\t"
                 "andb $0x7F, %%al\n\t"
                 ".endif\n\t"
                 "cmpb $0x0A, %%al\n\t"
                 "je 4f\n\t"
                 "cmpb $0x0D, %%al\n\t"
                 "jne 8f\n\t"
                 "movb 1(%%si), %%al\n\t"
                 ".if %c[strip]\n\t"
                 "andb $0x7F, %%al\n\t"
                 ".endif\n\t"
                 "cmpb $0x0A, %%al\n\t"
                 "jne 8f\n\t"
                 "incw %%si\n"
                 "4:\n\t"
                 "incw %%si\n\t"
                 "jcxz 6f\n"
                 "5:\n\t"
                 "cmpb $0x20, -1(%%di)\n\t"
                 "ja 6f\n\t"
                 "decw %%di\n\t"
                 "loop 5b\n"
                 "6:\n\t"
                 "movw %[endBytes], %%ax\n\t"
                 "movw %%ax, (%%di)\n\t"
                 "addw %[endLength], %%di\n\t"
                 "movb (%%si), %%al\n\t"
                 ".if %c[strip]\n\t"
                 "andb $0x7F, %%al\n\t"
                 ".endif\n\t"
                 "cmpb $0x0D, %%al\n\t"
                 "jne 1b\n\t"
                 "jmp 9f\n"
                 "8:\n\t" // the line is given back
                 "subl %%ebx, %%esi\n\t"
                 "subl %%esi, %%edi\n\t"
                 "movl %%ebx, %%esi\n"
                 "9:"
                 : "+S"(from), "+D"(out), "=&b"(lineStart), "=&c"(scratchC), "=&a"(scratchA),
                   "=&d"(scratchD)
                 : [flushAt] "m"(flushAt), [lastStart] "m"(lastStart), [words] "m"(words),
                   [width] "m"(width), [endBytes] "m"(endBytes), [endLength] "m"(endLength),
                   [strip] "i"(kMask == 0xFF ? 0 : 1)
                 : "cc", "memory");
    to = out;
    return from;
}
