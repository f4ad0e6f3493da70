// Version, country case map, NetWare shell, keyboard and idle: INT 21h, 16h, 28h, 2Fh.
#include "platform/dos/dos_registers.h"
#include "platform/dos/far_memory.h"
#include "platform/dos_requests.h"

uint16_t DosVersion() {
    DosRegisters r = Request(0x3000);
    CallInt21(&r);
    return r.Ax;
}

DosAnswer DosCountryInfo(uint8_t* buffer) {
    DosRegisters r = Request(0x3800);
    r.Dx = Near(buffer);
    return Int21(r);
}

uint8_t CallCaseMap(uint32_t routine, uint8_t character) {
    DosRegisters r = Request(character);
    CallFar(&r, routine);
    return static_cast<uint8_t>(r.Ax);
}

// Standard output, where a DOS program's run-time error line has always gone.
uint16_t StopMessageHandle() {
    return 1;
}

uint8_t DosNetDefaultConnection() {
    DosRegisters r = Request(0xF002);
    CallInt21(&r);
    // A DOS without a shell leaves AL as it was, here 02h: only a shell changes it.
    return r.Ax == 0xF002 ? 0 : static_cast<uint8_t>(r.Ax);
}

const uint8_t* DosNetServerNameTable() {
    // The table lies in the shell's memory; the caller reads it through a near pointer.
    static uint8_t table[8 * 48];
    DosRegisters r = Request(0xEF04);
    r.Es = 0;
    r.Si = 0;
    CallInt21(&r);
    if (r.Es == 0 && r.Si == 0) return nullptr;
    FarCopyIn(r.Es, r.Si, sizeof table, table);
    return table;
}

bool BiosKeyWaiting() {
    DosRegisters r = Request(0x0100);
    CallInt16(&r);
    return (r.Flags & kZeroFlag) == 0;
}

uint16_t BiosReadKey() {
    DosRegisters r = Request(0x0000);
    CallInt16(&r);
    return r.Ax;
}

uint8_t ReleaseSliceRequest() {
    DosRegisters r = Request(0x1680);
    CallInt2F(&r);
    return static_cast<uint8_t>(r.Ax);
}

void DosIdleCall() {
    DosRegisters r = Request(0);
    CallInt28(&r);
}
