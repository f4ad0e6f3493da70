// The byte layout of the two records a directory search fills: the long-name find data of
// 714Eh/714Fh and the transfer area of the short-name search 4Eh/4Fh. The platforms fill them,
// the core reads them and the tests' volume stands in for a system, so the offsets are written
// here once, for all of them. Multi-byte fields are little-endian (platform/little_endian.h).
#pragma once

#include <cstdint>

// Long-name find data: 318 bytes.
constexpr uint16_t kFindAttributesOffset = 0; // attribute bits in the low byte
constexpr uint16_t kFindAttributesSize = 4;
// Three stamps of 8 bytes each; in DOS form the first 4 hold the time (low word) and the date.
constexpr uint16_t kFindCreationTimeOffset = 4;
constexpr uint16_t kFindAccessTimeOffset = 12;
constexpr uint16_t kFindModifyTimeOffset = 20;
constexpr uint16_t kFindTimeSize = 8;
constexpr uint16_t kFindSizeHighOffset = 28;
constexpr uint16_t kFindSizeLowOffset = 32;
constexpr uint16_t kFindSizeWordSize = 4;
constexpr uint16_t kFindReservedOffset = 36;
constexpr uint16_t kFindReservedSize = 8;
// The long name, NUL-terminated, in 260 bytes.
constexpr uint16_t kFindLongNameOffset = 44;
constexpr uint16_t kFindLongNameSize = 260;
// The 8.3 alias, NUL-terminated, in 14 bytes; empty where the long name is the short one.
constexpr uint16_t kFindShortNameOffset = 304;
constexpr uint16_t kFindShortNameSize = 14;
constexpr uint16_t kFindDataSize = 318;

static_assert(kFindAttributesOffset + kFindAttributesSize == kFindCreationTimeOffset,
              "find data layout");
static_assert(kFindCreationTimeOffset + kFindTimeSize == kFindAccessTimeOffset, "find data layout");
static_assert(kFindAccessTimeOffset + kFindTimeSize == kFindModifyTimeOffset, "find data layout");
static_assert(kFindModifyTimeOffset + kFindTimeSize == kFindSizeHighOffset, "find data layout");
static_assert(kFindSizeHighOffset + kFindSizeWordSize == kFindSizeLowOffset, "find data layout");
static_assert(kFindSizeLowOffset + kFindSizeWordSize == kFindReservedOffset, "find data layout");
static_assert(kFindReservedOffset + kFindReservedSize == kFindLongNameOffset, "find data layout");
static_assert(kFindLongNameOffset + kFindLongNameSize == kFindShortNameOffset, "find data layout");
static_assert(kFindShortNameOffset + kFindShortNameSize == kFindDataSize, "find data layout");

// The short-name search's transfer area: 43 bytes.
constexpr uint16_t kDtaStateSize = 21; // the system's own between find first and find next
constexpr uint16_t kDtaAttrOffset = 21;
constexpr uint16_t kDtaTimeOffset = 22; // packed time of the last write, then its date
constexpr uint16_t kDtaDateOffset = 24;
constexpr uint16_t kDtaSizeOffset = 26; // 4 bytes
constexpr uint16_t kDtaNameOffset = 30; // the 8.3 name, NUL-terminated, in 13 bytes
constexpr uint16_t kDtaNameSize = 13;
constexpr uint16_t kDtaSize = 43;

static_assert(kDtaStateSize == kDtaAttrOffset, "transfer area layout");
static_assert(kDtaAttrOffset + 1 == kDtaTimeOffset, "transfer area layout");
static_assert(kDtaTimeOffset + 2 == kDtaDateOffset, "transfer area layout");
static_assert(kDtaDateOffset + 2 == kDtaSizeOffset, "transfer area layout");
static_assert(kDtaSizeOffset + 4 == kDtaNameOffset, "transfer area layout");
static_assert(kDtaNameOffset + kDtaNameSize == kDtaSize, "transfer area layout");
