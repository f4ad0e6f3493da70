// The register record through which every request of the DOS platform reaches an interrupt or
// a far routine (start.S loads it, raises the interrupt and stores it back).
#pragma once

#include <cstdint>

#include "platform/dos_requests.h"

struct DosRegisters {
    uint16_t Ax, Bx, Cx, Dx, Si, Di, Es, Flags;
};

extern "C" {
void CallInt12(DosRegisters* r);
void CallInt16(DosRegisters* r);
void CallInt21(DosRegisters* r);
void CallInt28(DosRegisters* r);
void CallInt2F(DosRegisters* r);
void CallFar(DosRegisters* r, uint32_t target); // segment in the high word
}

constexpr uint16_t kCarryFlag = 0x0001;
constexpr uint16_t kZeroFlag = 0x0040;

inline uint16_t DataSegment() {
    uint16_t ds;
    asm("movw %%ds, %0" : "=r"(ds));
    return ds;
}

// A near pointer as the offset a register takes: data lies in DS = ES = SS.
inline uint16_t Near(const void* p) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

// A record with AX set, ES at the data segment, everything else 0.
inline DosRegisters Request(uint16_t ax) {
    DosRegisters r{};
    r.Ax = ax;
    r.Es = DataSegment();
    return r;
}

inline DosAnswer Answer(const DosRegisters& r) {
    return DosAnswer{(r.Flags & kCarryFlag) != 0, r.Ax};
}

// INT 21h with the record, answered as carry and AX.
inline DosAnswer Int21(DosRegisters& r) {
    CallInt21(&r);
    return Answer(r);
}
