// The memory tool's only way to the machine it maps: real-mode memory and the few DOS, BIOS and
// XMS services it asks. Live DOS, a snapshot and test images each realise it. Beyond it the tool
// asks platform/dos_requests.h only about the running program itself: its command tail, program
// path and environment (OS), the console, and the country case map with the version that guards it.
// On DOS the live arena answers GetDosVersion with that same request, so the version has one
// source.
#pragma once

#include <cstdint>

#include "platform/dos_requests.h"

namespace corescan {

struct FarPointer {
    uint16_t Segment;
    uint16_t Offset;
};

class ArenaAccess {
  public:
    // Memory. An offset runs on within its segment as the processor's does, wrapping at 64 KB.
    virtual uint8_t ReadByte(uint16_t segment, uint16_t offset) = 0;
    virtual uint16_t ReadWord(uint16_t segment, uint16_t offset) = 0;
    virtual void ReadBytes(uint16_t segment, uint16_t offset, uint16_t count, uint8_t* out) = 0;
    virtual void WriteWord(uint16_t segment, uint16_t offset, uint16_t value) = 0;

    // INT 21h AH=52h: ES:BX.
    virtual FarPointer GetListOfLists() = 0;
    // INT 21h AX=5802h: AL, carry not tested.
    virtual uint8_t GetUmbLinkState() = 0;
    // INT 21h AX=5803h with BX = link.
    virtual DosAnswer SetUmbLinkState(uint16_t link) = 0;
    // INT 12h: kilobytes × 64, in 16 bits: the paragraph just above conventional memory.
    virtual uint16_t ConventionalTop() = 0;
    // Finds the XMS driver's entry (DOS 3 or later, INT 2Fh AX=4300h and 4310h).
    virtual void XmsDetect() = 0;
    virtual bool XmsPresent() = 0;
    // XMS function 10h: 0 with segment and size, or the error code from BL with the size only.
    virtual uint8_t XmsRequestUmb(uint16_t paragraphs, uint16_t& segment, uint16_t& size) = 0;

    // INT 21h AH=30h: AL major, AH minor.
    virtual uint16_t GetDosVersion() = 0;
    // INT 21h AH=49h with ES = segment.
    virtual DosAnswer ReleaseBlock(uint16_t segment) = 0;
    // The segment of the tool's own program segment prefix.
    virtual uint16_t OwnPsp() = 0;

  protected:
    ~ArenaAccess() = default;
};

// The machine the tool runs on; chosen once by the start-up (and by each test).
void UseArena(ArenaAccess& arena);
ArenaAccess& Arena();

} // namespace corescan
