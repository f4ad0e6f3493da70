// The long-name services, INT 21h AX=71xxh. A DOS without them answers carry with AX=7100h.
#include "platform/dos.h"
#include "platform/dos/dos_registers.h"

DosAnswer DosLfnDelete(const char* name, uint16_t wildcards, uint8_t required, uint8_t allowed) {
    DosRegisters r = Request(0x7141);
    r.Dx = Near(name);
    r.Si = wildcards;
    r.Cx = static_cast<uint16_t>(required << 8 | allowed);
    return Int21(r);
}

DosAnswer DosLfnAttributes(const char* name, uint8_t action, uint16_t& attributes) {
    DosRegisters r = Request(0x7143);
    r.Bx = action;
    r.Cx = attributes;
    r.Dx = Near(name);
    const DosAnswer answer = Int21(r);
    if (!answer.Carry) attributes = r.Cx;
    return answer;
}

DosAnswer DosLfnRename(const char* oldName, const char* newName) {
    DosRegisters r = Request(0x7156);
    r.Dx = Near(oldName);
    r.Di = Near(newName);
    return Int21(r);
}

DosAnswer DosLfnPathName(const char* name, uint8_t kind, uint8_t flags, char* result) {
    DosRegisters r = Request(0x7160);
    r.Cx = static_cast<uint16_t>(flags << 8 | kind);
    r.Si = Near(name);
    r.Di = Near(result);
    return Int21(r);
}

DosAnswer DosLfnFindFirst(const char* pattern, uint8_t required, uint8_t allowed, uint16_t dateForm,
                          void* record, uint16_t& nameFlags) {
    DosRegisters r = Request(0x714E);
    r.Cx = static_cast<uint16_t>(required << 8 | allowed);
    r.Si = dateForm;
    r.Dx = Near(pattern);
    r.Di = Near(record);
    const DosAnswer answer = Int21(r);
    nameFlags = r.Cx;
    return answer;
}

DosAnswer DosLfnFindNext(uint16_t searchHandle, uint16_t dateForm, void* record,
                         uint16_t& nameFlags) {
    DosRegisters r = Request(0x714F);
    r.Bx = searchHandle;
    r.Si = dateForm;
    r.Di = Near(record);
    const DosAnswer answer = Int21(r);
    nameFlags = r.Cx;
    return answer;
}

DosAnswer DosLfnFindClose(uint16_t searchHandle) {
    DosRegisters r = Request(0x71A1);
    r.Bx = searchHandle;
    return Int21(r);
}
