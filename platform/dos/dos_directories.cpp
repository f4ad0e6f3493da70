// Drives, directories, canonical names and the short-name search: INT 21h.
#include "platform/dos/dos_registers.h"
#include "platform/dos_requests.h"

uint8_t DosCurrentDrive() {
    DosRegisters r = Request(0x1900);
    CallInt21(&r);
    return static_cast<uint8_t>(r.Ax);
}

uint8_t DosSelectDrive(uint8_t drive) {
    DosRegisters r = Request(0x0E00);
    r.Dx = drive;
    CallInt21(&r);
    return static_cast<uint8_t>(r.Ax);
}

DosAnswer DosCurrentDirectory(uint8_t drive, char* path) {
    DosRegisters r = Request(0x4700);
    r.Dx = drive;
    r.Si = Near(path);
    return Int21(r);
}

DosAnswer DosChangeDirectory(const char* path) {
    DosRegisters r = Request(0x3B00);
    r.Dx = Near(path);
    return Int21(r);
}

// A walk level is entered and left by path: DOS keeps no handle on a directory.
DosAnswer DosEnterDirectory(const char* path, bool) {
    return DosChangeDirectory(path);
}

DosAnswer DosLeaveDirectory(const char* back) {
    return DosChangeDirectory(back);
}

DosAnswer DosTrueName(const char* path, char* canonical) {
    DosRegisters r = Request(0x6000);
    r.Si = Near(path);
    r.Di = Near(canonical);
    return Int21(r);
}

void DosSetTransferArea(void* area) {
    DosRegisters r = Request(0x1A00);
    r.Dx = Near(area);
    CallInt21(&r);
}

DosAnswer DosFindFirst(const char* pattern, uint16_t attributes) {
    DosRegisters r = Request(0x4E00);
    r.Cx = attributes;
    r.Dx = Near(pattern);
    return Int21(r);
}

DosAnswer DosFindNext() {
    DosRegisters r = Request(0x4F00);
    return Int21(r);
}
