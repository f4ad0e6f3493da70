#include "common/upcase.h"

#include "platform/dos_requests.h"

namespace common {

// Code page 437 upper case for 80h to A5h: accented small letters lose their accent or map to
// their capital; capitals and currency signs map to themselves.
const uint8_t DefaultUpcaseTable[38] = {0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45,
                                        0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F,
                                        0x99, 0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D,
                                        0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5};

namespace {
// Set once at start-up, read by every upper-casing after it.
uint8_t UpcaseTable[38];
} // namespace

void InitUpcaseTable() {
    for (uint8_t i = 0; i < 38; ++i)
        UpcaseTable[i] = DefaultUpcaseTable[i];
    if ((DosVersion() & 0xFF) <= 2) return;
    uint8_t info[34];
    if (DosCountryInfo(info).Failed()) return;
    const uint32_t routine =
        static_cast<uint32_t>(info[0x12]) | static_cast<uint32_t>(info[0x13]) << 8 |
        static_cast<uint32_t>(info[0x14]) << 16 | static_cast<uint32_t>(info[0x15]) << 24;
    if (routine == 0) return;
    for (uint16_t x = 128; x <= 165; ++x)
        UpcaseTable[x - 128] = CallCaseMap(routine, static_cast<uint8_t>(x));
}

char UpcaseChar(char c) {
    const uint8_t x = static_cast<uint8_t>(c);
    if (x >= 'a' && x <= 'z') return static_cast<char>(x - 32);
    if (x >= 128 && x <= 165) return static_cast<char>(UpcaseTable[x - 128]);
    return c;
}

void UpcaseString(CountedString& s) {
    for (uint16_t i = 0; i < s.Length; ++i)
        s.Text[i] = UpcaseChar(s.Text[i]);
}

} // namespace common
