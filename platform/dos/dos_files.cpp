// File handles and names: INT 21h.
#include "platform/dos/dos_registers.h"
#include "platform/dos_requests.h"
#include "platform/stream_block.h"

namespace {

// Creating a file, creating a new one and setting attributes: a name in DX, attributes in CX.
DosAnswer NameAndAttributes(uint16_t ax, const char* name, uint16_t attributes) {
    DosRegisters r = Request(ax);
    r.Cx = attributes;
    r.Dx = Near(name);
    return Int21(r);
}

} // namespace

DosAnswer DosOpen(const char* name, uint8_t mode) {
    DosRegisters r = Request(static_cast<uint16_t>(0x3D00 | mode));
    r.Dx = Near(name);
    return Int21(r);
}

DosAnswer DosCreate(const char* name, uint16_t attributes) {
    return NameAndAttributes(0x3C00, name, attributes);
}

DosAnswer DosClose(uint16_t handle) {
    ForgetStreamLength(handle);
    DosRegisters r = Request(0x3E00);
    r.Bx = handle;
    return Int21(r);
}

DosAnswer DosRead(uint16_t handle, void* buffer, uint16_t count) {
    DosRegisters r = Request(0x3F00);
    r.Bx = handle;
    r.Cx = count;
    r.Dx = Near(buffer);
    return Int21(r);
}

DosAnswer DosWrite(uint16_t handle, const void* buffer, uint16_t count) {
    DosRegisters r = Request(0x4000);
    r.Bx = handle;
    r.Cx = count;
    r.Dx = Near(buffer);
    return Int21(r);
}

DosAnswer DosSeek(uint16_t handle, uint8_t method, int32_t offset, uint32_t& position) {
    DosRegisters r = Request(static_cast<uint16_t>(0x4200 | method));
    r.Bx = handle;
    r.Cx = static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16);
    r.Dx = static_cast<uint16_t>(offset);
    const DosAnswer answer = Int21(r);
    if (!answer.Failed()) position = static_cast<uint32_t>(r.Dx) << 16 | r.Ax;
    return answer;
}

DosAnswer DosGetFileTime(uint16_t handle, uint16_t& time, uint16_t& date) {
    DosRegisters r = Request(0x5700);
    r.Bx = handle;
    const DosAnswer answer = Int21(r);
    time = r.Cx;
    date = r.Dx;
    return answer;
}

DosAnswer DosSetFileTime(uint16_t handle, uint16_t time, uint16_t date) {
    DosRegisters r = Request(0x5701);
    r.Bx = handle;
    r.Cx = time;
    r.Dx = date;
    return Int21(r);
}

DosAnswer DosDeviceInfo(uint16_t handle, uint16_t& info) {
    DosRegisters r = Request(0x4400);
    r.Bx = handle;
    const DosAnswer answer = Int21(r);
    info = r.Dx;
    return answer;
}

DosAnswer DosDelete(const char* name) {
    DosRegisters r = Request(0x4100);
    r.Dx = Near(name);
    return Int21(r);
}

DosAnswer DosRename(const char* oldName, const char* newName) {
    DosRegisters r = Request(0x5600);
    r.Dx = Near(oldName);
    r.Di = Near(newName);
    return Int21(r);
}

DosAnswer DosGetAttributes(const char* name, uint16_t& attributes) {
    DosRegisters r = Request(0x4300);
    r.Dx = Near(name);
    const DosAnswer answer = Int21(r);
    attributes = r.Cx;
    return answer;
}

DosAnswer DosSetAttributes(const char* name, uint16_t attributes) {
    return NameAndAttributes(0x4301, name, attributes);
}

DosAnswer DosCreateNew(const char* name, uint16_t attributes) {
    return NameAndAttributes(0x5B00, name, attributes);
}
