// What the line engine's two files share: the bytes its rules look at, and machine words of
// bytes for the loops that pass over many at once. Only line_engine.cpp and line_fast_path.cpp
// include it.
#pragma once

#include <cstdint>
#include <type_traits>

namespace linetidy {

namespace line_bytes {

constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kEndOfFile = 0x1A;

// A machine word of bytes. Every byte that can end a line, be dropped or be expanded lies
// below 20h once the strip is applied, so a word without such a byte is passed over whole.
using Word = std::conditional<sizeof(void*) >= 8, uint64_t, uint32_t>::type;
constexpr Word kOnes = static_cast<Word>(~static_cast<Word>(0)) / 255;
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte of a word is its lowest");

inline Word LoadWord(const uint8_t* p) {
    Word w;
    __builtin_memcpy(&w, p, sizeof w);
    return w;
}

inline void StoreWord(uint8_t* p, Word w) {
    __builtin_memcpy(p, &w, sizeof w);
}

// The top bit of each byte below 20h. Exact for the lowest such byte; a borrow may also flag
// bytes above it, which are never looked at.
inline Word LowBytes(Word w) {
    return (w - kOnes * kBlank) & ~w & (kOnes * 0x80);
}

[[maybe_unused]] inline unsigned TrailingZeros(uint32_t w) {
    return static_cast<unsigned>(__builtin_ctz(w));
}
[[maybe_unused]] inline unsigned TrailingZeros(uint64_t w) {
    return static_cast<unsigned>(__builtin_ctzll(w));
}
[[maybe_unused]] inline unsigned LeadingZeros(uint32_t w) {
    return static_cast<unsigned>(__builtin_clz(w));
}
[[maybe_unused]] inline unsigned LeadingZeros(uint64_t w) {
    return static_cast<unsigned>(__builtin_clzll(w));
}

// The top bit of each byte of w that equals c, exactly: no borrow reaches a neighbour.
inline Word BytesOf(Word w, uint8_t c) {
    const Word x = w ^ (kOnes * c);
    return ~(((x & (kOnes * 0x7F)) + kOnes * 0x7F) | x) & (kOnes * 0x80);
}

// The characters the strip leaves of a byte: all of them, or bit 7 cleared.
inline uint8_t ByteMask(bool stripHighBit) {
    return stripHighBit ? 0x7F : 0xFF;
}

// The mask of ByteMask in every byte of a word.
inline Word ControlMask(bool stripHighBit) {
    return stripHighBit ? kOnes * 0x7F : ~static_cast<Word>(0);
}

} // namespace line_bytes

} // namespace linetidy
