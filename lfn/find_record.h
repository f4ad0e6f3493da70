// The records of a directory search as the core holds them: one entry (the long-name find data
// with two words of the program's own) and the transfer area of the short-name search. Both keep
// the operating system's layout byte for byte (platform/find_layout.h); multi-byte fields are
// little-endian and are read and written through platform/little_endian.h, never through
// host-order integers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/counted_string.h"
#include "platform/dos_types.h"
#include "platform/find_layout.h"
#include "platform/little_endian.h"

namespace lfn {

using namespace common;

// A counted name of at most 13 bytes, as the 14-byte short-name field holds it.
struct ShortCountedName {
    uint8_t Length;
    char Text[13];
};

struct FindRecord {
    uint8_t Attributes[kFindAttributesSize];
    uint8_t CreationTime[kFindTimeSize];
    uint8_t AccessTime[kFindTimeSize];
    uint8_t ModifyTime[kFindTimeSize];
    uint8_t SizeHigh[kFindSizeWordSize];
    uint8_t SizeLow[kFindSizeWordSize];
    uint8_t Reserved[kFindReservedSize];
    // The system writes the name NUL-terminated from here; after FixFindNames it is a counted
    // string whose text ends at byte 299. Bytes 300 to 303 keep what the system left there.
    CountedString LongName;
    uint8_t LongNameTail[4];
    ShortCountedName ShortName; // empty when the system gives no separate short name
    uint8_t NameFlags[2];       // CX of the long-name search
    uint8_t SearchHandle[2];    // 0: a short-name search
};

struct ShortSearchRecord {
    uint8_t SearchState[kDtaStateSize];
    uint8_t Attr;
    uint8_t Time[4]; // packed time (low word) and date (high word) of the last write
    uint8_t Size[4];
    // The system writes the 8.3 name NUL-terminated; it is then made a counted string of at
    // most 12 bytes (length byte in front, text moved one byte up).
    uint8_t Name[kDtaNameSize];
};

static_assert(sizeof(CountedString) == 256, "a counted string is a length byte and 255 bytes");
static_assert(sizeof(ShortCountedName) == kFindShortNameSize, "find record layout");
static_assert(offsetof(FindRecord, CreationTime) == kFindCreationTimeOffset, "find record layout");
static_assert(offsetof(FindRecord, AccessTime) == kFindAccessTimeOffset, "find record layout");
static_assert(offsetof(FindRecord, ModifyTime) == kFindModifyTimeOffset, "find record layout");
static_assert(offsetof(FindRecord, SizeHigh) == kFindSizeHighOffset, "find record layout");
static_assert(offsetof(FindRecord, SizeLow) == kFindSizeLowOffset, "find record layout");
static_assert(offsetof(FindRecord, LongName) == kFindLongNameOffset, "find record layout");
static_assert(offsetof(FindRecord, ShortName) == kFindShortNameOffset, "find record layout");
static_assert(offsetof(FindRecord, NameFlags) == kFindDataSize, "find record layout");
static_assert(offsetof(FindRecord, SearchHandle) == kFindDataSize + 2, "find record layout");
static_assert(sizeof(FindRecord) == kFindDataSize + 4, "find record layout");
static_assert(sizeof(ShortSearchRecord) == kDtaSize, "short search record layout");
static_assert(offsetof(ShortSearchRecord, Attr) == kDtaAttrOffset, "short search record layout");
static_assert(offsetof(ShortSearchRecord, Time) == kDtaTimeOffset, "short search record layout");
static_assert(offsetof(ShortSearchRecord, Size) == kDtaSizeOffset, "short search record layout");
static_assert(offsetof(ShortSearchRecord, Name) == kDtaNameOffset, "short search record layout");

inline uint16_t SearchHandleOf(const FindRecord& r) {
    return ReadLe16(r.SearchHandle);
}
inline bool IsDirectoryEntry(const FindRecord& r) {
    return (r.Attributes[0] & kAttrDirectory) != 0;
}

} // namespace lfn
