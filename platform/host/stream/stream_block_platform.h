// The converter's stream blocks on the host. Reads and writes below 64 KB, or of sizes that
// leave the file position off a page boundary, cost the kernel more per byte; from 256 KB on,
// larger blocks gained nothing measurable. A block moves with one request, as wide as it is.
// The blocks' text is searched 16 bytes a step with SSE2, which every x86-64 processor has.
#pragma once

#include <emmintrin.h>

#include <cstdint>

using StreamCount = uint32_t;
constexpr StreamCount kStreamBlockSize = 256u * 1024;
// The kernel copies into and out of page-aligned buffers fastest.
constexpr unsigned kStreamBufferAlignment = 4096;
// The end of the block before, kept while a text is compared with its input: the line engine's
// output lags behind its input by at most a line and what a wrap reads again.
constexpr StreamCount kStreamTailSize = 4096;
// The output buffer holds this much beyond a block, where the line that fills a block runs on
// and waits for the next write: every write but the last is then one whole block at a block's
// place in the file. Measured, a file written 63 pages a write cost the kernel a fifth more
// than one written 64, and a write that leaves the position inside a page more still.
constexpr StreamCount kStreamOutputSlack = 4096;
// The bytes the fast path copies for a line at once (CopyWindow) and looks for its end in:
// longer than most lines of text, so that a line needs no loop, whose exit would be
// mispredicted at every line.
constexpr StreamCount kControlWindow = 112;

// Carry and the count as a DOS read or write answers them; with the carry set, Count holds the
// DOS error code.
struct StreamAnswer {
    bool Carry;
    StreamCount Count;
};

StreamAnswer StreamRead(uint16_t handle, void* buffer, StreamCount count);
// Stores all of count unless the device refuses more: the answer says how much was stored.
StreamAnswer StreamWrite(uint16_t handle, const void* buffer, StreamCount count);

// Copies bytes from `from` to `to`, each ANDed with mask (7Fh clears bit 7, FFh keeps the byte),
// up to the first whose masked value is below 20h or to count bytes, and answers how many it
// copied. Blocks are stored whole, so to[answer..count) may be written too; nothing beyond it.
inline StreamCount CopyUntilControl(uint8_t* to, const uint8_t* from, StreamCount count,
                                    uint8_t mask) {
    if (count < 16) {
        StreamCount i = 0;
        for (; i < count; ++i) {
            const uint8_t c = static_cast<uint8_t>(from[i] & mask);
            if (c < 0x20) break;
            to[i] = c;
        }
        return i;
    }
    const __m128i keep = _mm_set1_epi8(static_cast<char>(mask));
    // A byte is below 20h once masked when none of the bits 5 to 7 that the mask keeps is set.
    const __m128i high = _mm_set1_epi8(static_cast<char>(mask & 0xE0));
    const __m128i zero = _mm_setzero_si128();
    StreamCount i = 0;
    for (; count - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_and_si128(v, keep));
        const int low = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, high), zero));
        if (low != 0)
            return i + static_cast<StreamCount>(__builtin_ctz(static_cast<unsigned>(low)));
    }
    if (i == count) return count;
    // The last 16 bytes, overlapping those already copied: none of those is below 20h, so the
    // first that is lies beyond them.
    const StreamCount last = count - 16;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + last));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + last), _mm_and_si128(v, keep));
    const int low = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, high), zero));
    return low != 0 ? last + static_cast<StreamCount>(__builtin_ctz(static_cast<unsigned>(low)))
                    : count;
}

// No run of plain lines on the host: its window lines pass them faster. The fast path names
// PassPlainLineRun only where kPlainLineRun holds (DOS, platform/dos/stream/), so the host
// declares it and has no body for it.
constexpr bool kPlainLineRun = false;
constexpr StreamCount kPlainLineRunReach = 4;
template <uint8_t kMask>
const uint8_t* PassPlainLineRun(const uint8_t* from, uint8_t*& to, const uint8_t* lastStart,
                                const uint8_t* flushAt, uint16_t width, uint16_t endBytes,
                                uint16_t endLength);

// Sets bit i % 8 of marks[i / 8] for each of the count bytes at from (a multiple of 64) whose
// masked value is below 20h, and clears the others: where lines may end, found once for each
// byte rather than once for each window that holds it.
inline void MarkControls(uint8_t* marks, const uint8_t* from, StreamCount count, uint8_t mask) {
    const __m128i high = _mm_set1_epi8(static_cast<char>(mask & 0xE0));
    const __m128i zero = _mm_setzero_si128();
    const auto low = [&](const uint8_t* at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, high), zero))));
    };
    for (StreamCount i = 0; i < count; i += 64) {
        const uint64_t bits = low(from + i) | low(from + i + 16) << 16 | low(from + i + 32) << 32 |
                              low(from + i + 48) << 48;
        __builtin_memcpy(marks + i / 8, &bits, sizeof bits);
    }
}

// Copies kControlWindow bytes from `from` to `to`, each ANDed with mask.
inline void CopyWindow(uint8_t* to, const uint8_t* from, uint8_t mask) {
    static_assert(kControlWindow % 16 == 0, "whole blocks");
    const __m128i keep = _mm_set1_epi8(static_cast<char>(mask));
#pragma GCC unroll 8
    for (unsigned i = 0; i < kControlWindow; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_and_si128(v, keep));
    }
}
