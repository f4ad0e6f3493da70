#include "programs/dos/live_arena.h"

#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_registers.h"
#include "platform/dos/far_memory.h"
#include "platform/dos_requests.h"

uint8_t LiveArena::ReadByte(uint16_t segment, uint16_t offset) {
    return FarReadByte(segment, offset);
}

uint16_t LiveArena::ReadWord(uint16_t segment, uint16_t offset) {
    return FarReadWord(segment, offset);
}

void LiveArena::ReadBytes(uint16_t segment, uint16_t offset, uint16_t count, uint8_t* out) {
    FarCopyIn(segment, offset, count, out);
}

void LiveArena::WriteWord(uint16_t segment, uint16_t offset, uint16_t value) {
    FarWriteWord(segment, offset, value);
}

corescan::FarPointer LiveArena::GetListOfLists() {
    DosRegisters r = Request(0x5200);
    CallInt21(&r);
    return corescan::FarPointer{r.Es, r.Bx};
}

uint8_t LiveArena::GetUmbLinkState() {
    DosRegisters r = Request(0x5802);
    CallInt21(&r);
    return static_cast<uint8_t>(r.Ax);
}

DosAnswer LiveArena::SetUmbLinkState(uint16_t link) {
    DosRegisters r = Request(0x5803);
    r.Bx = link;
    return Int21(r);
}

uint16_t LiveArena::ConventionalTop() {
    DosRegisters r = Request(0);
    CallInt12(&r);
    return static_cast<uint16_t>(r.Ax << 6);
}

void LiveArena::XmsDetect() {
    XmsEntry = 0;
    if ((GetDosVersion() & 0xFF) < 3) return;
    DosRegisters r = Request(0x4300);
    CallInt2F(&r);
    if ((r.Ax & 0xFF) != 0x80) return;
    r = Request(0x4310);
    CallInt2F(&r);
    XmsEntry = static_cast<uint32_t>(r.Es) << 16 | r.Bx;
}

bool LiveArena::XmsPresent() {
    return XmsEntry != 0;
}

uint8_t LiveArena::XmsRequestUmb(uint16_t paragraphs, uint16_t& segment, uint16_t& size) {
    DosRegisters r = Request(0x1000);
    r.Dx = paragraphs;
    CallFar(&r, XmsEntry);
    size = r.Dx;
    if (r.Ax != 1) return static_cast<uint8_t>(r.Bx);
    segment = r.Bx;
    return 0;
}

// The same request as the rest of the program asks: one source for the version.
uint16_t LiveArena::GetDosVersion() {
    return DosVersion();
}

DosAnswer LiveArena::ReleaseBlock(uint16_t segment) {
    DosRegisters r = Request(0x4900);
    r.Es = segment;
    return Int21(r);
}

uint16_t LiveArena::OwnPsp() {
    return DosPspSegment;
}
