// The operating-system boundary: one request per DOS, BIOS or multiplex service that the programs
// use, each returning what the service leaves behind (carry and AX, plus the registers it fills).
// platform/host realises them over POSIX, platform/dos with real interrupts; tests may link a
// scripted fake instead. Nothing here decides anything: the callers do.
#pragma once

#include <cstdint>

#include "platform/dos_types.h"

// Carry flag and AX as a service returns them: the one answer of every request that can fail.
// Where the carry is set, AX holds the DOS error code; else the value the service returns (a
// handle, a count). A caller that has no use for an answer says so with (void).
struct [[nodiscard]] DosAnswer {
    bool Carry;
    uint16_t Ax;

    constexpr bool Failed() const { return Carry; }
    // 0 on success, else the DOS error code.
    constexpr uint16_t Error() const { return Carry ? Ax : 0; }
    // The value a successful request returns in AX.
    constexpr uint16_t Value() const { return Ax; }
    constexpr bool Is(uint16_t code) const { return Carry && Ax == code; }
};

// The answers that the layers above build themselves, in the same form: every operation there
// that can fail answers a DosAnswer too, so that one convention holds from the system up.
constexpr DosAnswer kDone{false, 0};
constexpr DosAnswer FailedWith(uint16_t code) {
    return DosAnswer{true, code};
}
// 0 done, else the DOS error code: the form in which an answer is kept or reported.
constexpr DosAnswer AnswerOf(uint16_t code) {
    return DosAnswer{code != 0, code};
}

// File handles. Names are NUL-terminated DOS paths (either slash is accepted by the host).
DosAnswer DosOpen(const char* name, uint8_t mode);          // AH=3Dh
DosAnswer DosCreate(const char* name, uint16_t attributes); // AH=3Ch
// AH=5Bh: creates a file only where no entry of that name exists (80, file exists, otherwise),
// never opening or truncating what is there. The host makes it readable by its owner alone
// until DosInheritPermissions says otherwise, and never follows a link in the last part.
DosAnswer DosCreateNew(const char* name, uint16_t attributes);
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

// Replaces the file newName by the file oldName (in the same directory) in one step, so that
// the name never goes missing: the replaced file's permission bits, owner and group pass to
// the new one, and a file whose owner cannot be kept, or that is no regular file (a link
// among them: the caller names a link's final file itself), is refused (5) with both files
// left as they were. A system without such a replacement (DOS, where a rename never replaces a
// file) answers Carry with AX=7100h and the caller erases and renames.
DosAnswer DosReplaceFile(const char* oldName, const char* newName);
// The file a name finally denotes, as a full path of at most 255 bytes: for a symbolic link,
// the file at the end of its chain (2 when that file is missing), else the name unchanged. A
// system without links answers Carry with AX=7100h: every name denotes itself.
DosAnswer DosLinkTarget(const char* name, char* target);
// Gives a file that the program has just created (open on toHandle) the permission bits of the
// file it was made from (fromHandle), or the usual bits of a new file when that is no regular
// file. A system without permission bits answers Carry with AX=7100h.
DosAnswer DosInheritPermissions(uint16_t fromHandle, uint16_t toHandle);
// A file with no name yet, open for writing in the directory of `beside` (its directory part
// is used) and readable by its owner alone: a kill at any moment leaves nothing of it behind.
// DosNameUnnamed gives it a name before it is closed. A system without such files answers Carry
// with AX=7100h, and the caller creates a named file instead.
DosAnswer DosCreateUnnamed(const char* beside);
// Gives the unnamed file open on handle the name `name`, in the directory it was made in, only
// where no entry of that name exists (80 otherwise). The file stays open. replaces: the name is
// a temporary one, and the file will replace another by a rename; its text is sent on its way
// to the disk first, while it has no name, since a file system may do so at such a rename and
// a kill during that wait would leave the temporary file.
DosAnswer DosNameUnnamed(uint16_t handle, const char* name, bool replaces);
// The file the program is writing and has not finished (a new output or a temporary file; name
// nullptr for an unnamed one): every end of the program while it is held closes and erases it,
// be it the run-time stop, an error report or, on the host, SIGINT, SIGTERM or SIGHUP. One file
// is held at a time; a later hold takes the place of the earlier. Releasing it keeps the file.
void DosHoldNewFile(uint16_t handle, const char* name);
void DosReleaseNewFile();
// A file converted in place whose text comes out byte for byte as it was may be left exactly as
// it is (no temporary file, no replacement), where the system says so; DOS does not (an
// in-place run there also resets the attributes). Such a system answers the two requests
// below; DOS answers them Carry with AX=7100h.
bool DosLeavesUnchangedFiles();
// Whether the file open on handle holds exactly these bytes at offset (AX 1) or not (AX 0),
// read without moving the handle's position.
DosAnswer DosCompareFile(uint16_t handle, uint32_t offset, const void* bytes, uint32_t count);
// Writes count bytes of the file open on from, starting at offset, to the file open on to
// (after what it holds), without moving from's position.
DosAnswer DosCopyFromFile(uint16_t from, uint32_t offset, uint32_t count, uint16_t to);
// Whether two open handles are one file (standard input redirected from the file that
// standard output appends to). A platform that cannot tell answers false.
bool DosHandlesSameFile(uint16_t a, uint16_t b);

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
// A level of the directory walk: enters a directory (AH=3Bh), a subdirectory of the current
// one that a search has just delivered (found) or the path the walk starts from. The host opens
// it by handle and keeps the directory it came from; a found entry that is a link, or no longer
// a directory, is refused (3).
DosAnswer DosEnterDirectory(const char* path, bool found);
// Back to the directory that was current before the last DosEnterDirectory that has not been
// left: AH=3Bh with `back` (".." below the first level, the saved path at the first) on DOS; the
// host returns through the handle it kept, whatever `back` says.
DosAnswer DosLeaveDirectory(const char* back);
// Notes the current directory a drive (0 = A) has, before the program first changes it:
// "D:\\PATH" as AH=47h gives it, with the drive in front. Every end of the program (DosExit:
// the normal end, an error report, the run-time stop) makes each noted directory current again
// on its drive and selects the drive that was current at start-up, so that the shell is left
// as it was. A later note of a drive already noted is ignored. The host, whose current
// directory ends with its process, keeps none.
void DosRestoreAtExit(uint8_t drive, const char* path);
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
// 716Ch extended open or create: BX = mode, CX = attributes, DX = action (01h open an existing
// file, 02h truncate it, 10h create a missing one; 10h alone is create-new, answering 80 when
// the name exists). AX = handle; actionTaken receives CX (1 opened, 2 created, 3 truncated).
DosAnswer DosLfnOpenCreate(const char* name, uint16_t mode, uint16_t attributes, uint16_t action,
                           uint16_t& actionTaken);
// 7160h: CL = kind, CH = flags; result receives up to 261 bytes, NUL-terminated.
DosAnswer DosLfnPathName(const char* name, uint8_t kind, uint8_t flags, char* result);
// 714Eh / 714Fh / 71A1h: record is the find-data area (platform/find_layout.h); nameFlags
// receives CX.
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
// The handle the run-time error stop writes its line to: standard output (1) on DOS; a
// platform whose programs are piped and logged may keep it apart from the converted text.
uint16_t StopMessageHandle();

// Keyboard and idle.
bool BiosKeyWaiting();         // INT 16h AH=01h: zero flag clear
uint16_t BiosReadKey();        // INT 16h AH=00h: AH scan code, AL character
uint8_t ReleaseSliceRequest(); // INT 2Fh AX=1680h: AL
void DosIdleCall();            // INT 28h

// Process.
// PSP offset 80h: length byte, text, CR. The length never exceeds the text the platform holds:
// at most 127 bytes on DOS, whose program segment prefix has no room for more (a start-up
// clamps a larger length byte), up to 255 on the host.
const uint8_t* ProcessCommandTail();
const char* ProcessProgramPath(); // the path the program was started under, NUL-terminated
// The environment block (PSP offset 2Ch): "NAME=value" strings, each NUL-terminated, then a NUL.
const char* ProcessEnvironment();
// Whether the program was asked only to check its files, writing nothing (the host's
// --check; DOS has no such request, and answers false).
bool ProcessChecksOnly();
// Bytes of stack left below the stack pointer before it would run into the program's data.
uint16_t StackRoom();

// The program's own entry, called by the platform's start-up code.
void ProgramMain();
