// The records of a directory search: one entry (the long-name find-data record with two words
// of the program's own) and the transfer area of the short-name search. Both keep the
// operating system's layout byte for byte; multi-byte fields are little-endian and are read and
// written through the helpers below, never through host-order integers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/counted_string.h"
#include "platform/dos_types.h"

// A counted name of at most 13 bytes, as the 14-byte short-name field holds it.
struct ShortCountedName {
    uint8_t Length;
    char Text[13];
};

struct FindRecord {
    uint8_t Attributes[4];   // DOS attribute bits in the low byte
    uint8_t CreationTime[8]; // DOS time (low word) and date (high word) in the first 4 bytes
    uint8_t AccessTime[8];
    uint8_t ModifyTime[8];
    uint8_t SizeHigh[4];
    uint8_t SizeLow[4];
    uint8_t Reserved[8];
    // The system writes the name NUL-terminated from here; after FixFindNames it is a counted
    // string whose text ends at byte 299. Bytes 300 to 303 keep what the system left there.
    CountedString LongName;
    uint8_t LongNameTail[4];
    ShortCountedName ShortName; // empty when the system gives no separate short name
    uint8_t NameFlags[2];       // CX of the long-name search
    uint8_t SearchHandle[2];    // 0: a short-name search
};

struct ShortSearchRecord {
    uint8_t SearchState[21]; // the system's own between find first and find next
    uint8_t Attr;
    uint8_t Time[4]; // packed time (low word) and date (high word) of the last write
    uint8_t Size[4];
    // The system writes the 8.3 name NUL-terminated; it is then made a counted string of at
    // most 12 bytes (length byte in front, text moved one byte up).
    uint8_t Name[13];
};

static_assert(sizeof(CountedString) == 256, "a counted string is a length byte and 255 bytes");
static_assert(sizeof(FindRecord) == 322, "find record layout");
static_assert(offsetof(FindRecord, CreationTime) == 4, "find record layout");
static_assert(offsetof(FindRecord, AccessTime) == 12, "find record layout");
static_assert(offsetof(FindRecord, ModifyTime) == 20, "find record layout");
static_assert(offsetof(FindRecord, SizeHigh) == 28, "find record layout");
static_assert(offsetof(FindRecord, SizeLow) == 32, "find record layout");
static_assert(offsetof(FindRecord, LongName) == 44, "find record layout");
static_assert(offsetof(FindRecord, ShortName) == 304, "find record layout");
static_assert(offsetof(FindRecord, NameFlags) == 318, "find record layout");
static_assert(offsetof(FindRecord, SearchHandle) == 320, "find record layout");
static_assert(sizeof(ShortSearchRecord) == 43, "short search record layout");
static_assert(offsetof(ShortSearchRecord, Attr) == 21, "short search record layout");
static_assert(offsetof(ShortSearchRecord, Time) == 22, "short search record layout");
static_assert(offsetof(ShortSearchRecord, Size) == 26, "short search record layout");
static_assert(offsetof(ShortSearchRecord, Name) == 30, "short search record layout");

// Byte offsets of the find record as the system sees it (the first 318 bytes).
constexpr uint16_t kFindLongNameOffset = 44;
constexpr uint16_t kFindShortNameOffset = 304;
constexpr uint16_t kFindDataSize = 318;

inline uint16_t ReadLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void WriteLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteLe32(uint8_t* p, uint32_t v) {
    for (uint8_t i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint16_t SearchHandleOf(const FindRecord& r) {
    return ReadLe16(r.SearchHandle);
}
inline bool IsDirectoryEntry(const FindRecord& r) {
    return (r.Attributes[0] & kAttrDirectory) != 0;
}
