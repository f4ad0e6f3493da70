// The long-name services, INT 21h AX=71xxh. A DOS without them answers carry with AX=7100h.
#include "platform/dos/dos_registers.h"
#include "platform/dos_requests.h"

namespace {

// A DOS without the services answers AL=00h for the unknown function and need not set the
// carry, so AX=7100h means "not offered" whatever the carry says. No request that the
// services offer answers 7100h in AX.
DosAnswer Int21Lfn(DosRegisters& r) {
    const DosAnswer answer = Int21(r);
    if (r.Ax == kLfnNotOffered) return DosAnswer{true, kLfnNotOffered};
    return answer;
}

} // namespace

DosAnswer DosLfnDelete(const char* name, uint16_t wildcards, uint8_t required, uint8_t allowed) {
    DosRegisters r = Request(0x7141);
    r.Dx = Near(name);
    r.Si = wildcards;
    r.Cx = static_cast<uint16_t>(required << 8 | allowed);
    return Int21Lfn(r);
}

DosAnswer DosLfnAttributes(const char* name, uint8_t action, uint16_t& attributes) {
    DosRegisters r = Request(0x7143);
    r.Bx = action;
    r.Cx = attributes;
    r.Dx = Near(name);
    const DosAnswer answer = Int21Lfn(r);
    if (!answer.Failed()) attributes = r.Cx;
    return answer;
}

DosAnswer DosLfnRename(const char* oldName, const char* newName) {
    DosRegisters r = Request(0x7156);
    r.Dx = Near(oldName);
    r.Di = Near(newName);
    return Int21Lfn(r);
}

DosAnswer DosLfnPathName(const char* name, uint8_t kind, uint8_t flags, char* result) {
    DosRegisters r = Request(0x7160);
    r.Cx = static_cast<uint16_t>(flags << 8 | kind);
    r.Si = Near(name);
    r.Di = Near(result);
    return Int21Lfn(r);
}

DosAnswer DosLfnFindFirst(const char* pattern, uint8_t required, uint8_t allowed, uint16_t dateForm,
                          void* record, uint16_t& nameFlags) {
    DosRegisters r = Request(0x714E);
    r.Cx = static_cast<uint16_t>(required << 8 | allowed);
    r.Si = dateForm;
    r.Dx = Near(pattern);
    r.Di = Near(record);
    const DosAnswer answer = Int21Lfn(r);
    nameFlags = r.Cx;
    return answer;
}

DosAnswer DosLfnFindNext(uint16_t searchHandle, uint16_t dateForm, void* record,
                         uint16_t& nameFlags) {
    DosRegisters r = Request(0x714F);
    r.Bx = searchHandle;
    r.Si = dateForm;
    r.Di = Near(record);
    const DosAnswer answer = Int21Lfn(r);
    nameFlags = r.Cx;
    return answer;
}

DosAnswer DosLfnFindClose(uint16_t searchHandle) {
    DosRegisters r = Request(0x71A1);
    r.Bx = searchHandle;
    return Int21Lfn(r);
}

DosAnswer DosLfnOpenCreate(const char* name, uint16_t mode, uint16_t attributes, uint16_t action,
                           uint16_t& actionTaken) {
    DosRegisters r = Request(0x716C);
    r.Bx = mode;
    r.Cx = attributes;
    r.Dx = action;
    r.Si = Near(name);
    const DosAnswer answer = Int21Lfn(r);
    actionTaken = r.Cx;
    return answer;
}
