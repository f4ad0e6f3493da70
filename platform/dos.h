// The operating-system boundary: one request per DOS, BIOS or multiplex service that the programs
// use, each returning what the service leaves behind (carry and AX, plus the registers it fills).
// platform/host realises them over POSIX, platform/dos with real interrupts; tests may link a
// scripted fake instead. Nothing here decides anything: the callers do.
#pragma once

#include <cstdint>

// Carry flag and AX as a service returns them. Where the carry is set, Ax holds the DOS error code.
struct DosAnswer {
    bool Carry;
    uint16_t Ax;
};

// File handles. Names are NUL-terminated DOS paths (either slash is accepted by the host).
DosAnswer DosOpen(const char* name, uint8_t mode);                // AH=3Dh
DosAnswer DosCreate(const char* name, uint16_t attributes);       // AH=3Ch
DosAnswer DosClose(uint16_t handle);                              // AH=3Eh
DosAnswer DosRead(uint16_t handle, void* buffer, uint16_t count); // AH=3Fh, AX = bytes read
DosAnswer DosWrite(uint16_t handle, const void* buffer,
                   uint16_t count); // AH=40h, AX = bytes stored
// AH=42h, AL = method (0 start, 1 current, 2 end); position receives DX:AX.
DosAnswer DosSeek(uint16_t handle, uint8_t method, int32_t offset, uint32_t& position);
DosAnswer DosGetFileTime(uint16_t handle, uint16_t& time, uint16_t& date); // AX=5700h: CX, DX
DosAnswer DosSetFileTime(uint16_t handle, uint16_t time, uint16_t date);   // AX=5701h
DosAnswer DosDeviceInfo(uint16_t handle, uint16_t& info);                  // AX=4400h: DX

// Names.
DosAnswer DosDelete(const char* name);                              // AH=41h
DosAnswer DosRename(const char* oldName, const char* newName);      // AH=56h
DosAnswer DosGetAttributes(const char* name, uint16_t& attributes); // AX=4300h: CX
DosAnswer DosSetAttributes(const char* name, uint16_t attributes);  // AX=4301h

// Whether two names denote one file (on DOS: equal canonical names; on the host: one inode).
bool DosSameFile(const char* a, const char* b);
// Whether an open handle is the file of a name (standard input redirected from the very file
// that is named as the output). A platform that cannot tell answers false.
bool DosHandleIsFile(uint16_t handle, const char* name);

// Drives and directories.
uint8_t DosCurrentDrive();                                // AH=19h: AL, 0 = A
uint8_t DosSelectDrive(uint8_t drive);                    // AH=0Eh, DL 0 = A: AL = drives
DosAnswer DosCurrentDirectory(uint8_t drive, char* path); // AH=47h, DL 1 = A; 64-byte buffer
DosAnswer DosChangeDirectory(const char* path);           // AH=3Bh
// AH=60h: the canonical name into 128 bytes. Carry and AX as the call leaves them (AL 3 or 15
// is a failure even where a system leaves the carry alone).
DosAnswer DosTrueName(const char* path, char* canonical);

// Short-name directory search through the disk transfer area.
void DosSetTransferArea(void* area);                              // AH=1Ah
DosAnswer DosFindFirst(const char* pattern, uint16_t attributes); // AH=4Eh
DosAnswer DosFindNext();                                          // AH=4Fh

// Long-name services (INT 21h AX=71xxh). A system without them answers Carry with AX=7100h.
DosAnswer DosLfnDelete(const char* name, uint16_t wildcards, uint8_t required,
                       uint8_t allowed);                                            // 7141h
DosAnswer DosLfnAttributes(const char* name, uint8_t action, uint16_t& attributes); // 7143h
DosAnswer DosLfnRename(const char* oldName, const char* newName);                   // 7156h
// 7160h: CL = kind, CH = flags; result receives up to 261 bytes, NUL-terminated.
DosAnswer DosLfnPathName(const char* name, uint8_t kind, uint8_t flags, char* result);
// 714Eh / 714Fh / 71A1h: record is the 318-byte find-data area; nameFlags receives CX.
DosAnswer DosLfnFindFirst(const char* pattern, uint8_t required, uint8_t allowed, uint16_t dateForm,
                          void* record, uint16_t& nameFlags);
DosAnswer DosLfnFindNext(uint16_t searchHandle, uint16_t dateForm, void* record,
                         uint16_t& nameFlags);
DosAnswer DosLfnFindClose(uint16_t searchHandle);

// NetWare shell. Without a shell nothing answers: AL stays 0 and the table address is none.
uint8_t DosNetDefaultConnection();      // AX=F002h: AL = connection number, 1 to 8
const uint8_t* DosNetServerNameTable(); // AX=EF04h: ES:SI = 8 entries of 48 bytes

// System.
uint16_t DosVersion();                                    // AH=30h: AL major, AH minor
DosAnswer DosCountryInfo(uint8_t* buffer);                // AX=3800h into 34 bytes
uint8_t CallCaseMap(uint32_t routine, uint8_t character); // far call of the country case map
[[noreturn]] void DosExit(uint8_t code);                  // AH=4Ch

// Keyboard and idle.
bool BiosKeyWaiting();         // INT 16h AH=01h: zero flag clear
uint16_t BiosReadKey();        // INT 16h AH=00h: AH scan code, AL character
uint8_t ReleaseSliceRequest(); // INT 2Fh AX=1680h: AL
void DosIdleCall();            // INT 28h

// Process.
const uint8_t* ProcessCommandTail(); // PSP offset 80h: length byte, text, CR
const char* ProcessProgramPath();    // the path the program was started under, NUL-terminated
// The environment block (PSP offset 2Ch): "NAME=value" strings, each NUL-terminated, then a NUL.
const char* ProcessEnvironment();
// Bytes of stack left below the stack pointer before it would run into the program's data.
uint16_t StackRoom();

// The program's own entry, called by the platform's start-up code.
void ProgramMain();
