// DOS start-up and exit: the command tail and the environment are copied from the PSP into the
// data segment, the memory block is shrunk to the program's own, .init_array runs, and the
// program ends through AH=4Ch.
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_new_file.h"
#include "platform/dos/dos_registers.h"
#include "platform/dos/far_memory.h"
#include "platform/dos_requests.h"

extern "C" {
uint16_t DosPspSegment;
extern char lt_bss_end[];
extern char lt_stack_top[];
extern void (*lt_init_array_start[])();
extern void (*lt_init_array_end[])();
[[noreturn]] void DosStart();
}

namespace {

uint8_t Tail[129];
const char* Environment = "";
const char* Path = "";
char* HeapBreak;
uint16_t ProgramParagraphs;
uint8_t StartDrive;

// The drives whose current directory the program changes, each with the directory it had
// (DosRestoreAtExit). A run changes two at most: the current drive and the drive a walk
// starts on.
struct NotedDirectory {
    uint8_t Drive;
    char Path[68];
};
constexpr uint8_t kNotedDirectories = 4;
NotedDirectory Noted[kNotedDirectories];
uint8_t NotedCount;

// Back to each noted drive's directory (AH=3Bh with the drive in the path changes that
// drive's, not the current drive), then to the drive that was current at start-up.
void RestoreDirectories() {
    if (NotedCount == 0) return;
    for (uint8_t i = 0; i < NotedCount; ++i)
        (void)DosChangeDirectory(Noted[i].Path);
    (void)DosSelectDrive(StartDrive);
}

constexpr uint16_t kEnvironmentLimit = 0x8000; // DOS keeps an environment within 32 KB
constexpr uint16_t kStackKept = 0x1000;

uint16_t StackPointer() {
    uint16_t sp;
    asm volatile("movw %%sp, %0" : "=r"(sp));
    return sp;
}

// Copies the environment's strings and, after them, the program path that DOS 3 and later put
// behind a count word. The copy lies just above the bss, within what leaves the stack
// kStackKept bytes; the heap starts after it.
void CopyEnvironment(uint16_t segment) {
    char* out = lt_bss_end;
    const uint16_t room = static_cast<uint16_t>(StackPointer() - Near(out) - kStackKept);
    const uint16_t limit = room < kEnvironmentLimit ? room : kEnvironmentLimit;
    Environment = out;
    uint16_t at = 0;
    if (segment != 0 && FarReadByte(segment, 0) != 0) {
        while (at + 2u < limit &&
               (FarReadByte(segment, at) != 0 || FarReadByte(segment, at + 1) != 0))
            ++at;
        at = static_cast<uint16_t>(at + 1); // the last string's NUL
        FarCopyIn(segment, 0, at, out);
    }
    out[at] = 0; // the empty string that ends the block (also where the copy was cut)
    out[at - (at != 0)] = 0;
    char* path = out + at + 1;
    char* end = path;
    if (segment != 0 && FarReadWord(segment, static_cast<uint16_t>(at + 1)) >= 1) {
        for (uint16_t i = static_cast<uint16_t>(at + 3); end < out + limit; ++i) {
            const char c = static_cast<char>(FarReadByte(segment, i));
            if (c == 0) break;
            *end++ = c;
        }
    }
    *end++ = 0;
    Path = path;
    HeapBreak = end;
}

// Keeps the block from the PSP to the stack top, so that the map shows the program's true size.
void ShrinkBlock() {
    const uint16_t dataTop = static_cast<uint16_t>(Near(lt_stack_top) + 15u) / 16u;
    ProgramParagraphs = static_cast<uint16_t>(DataSegment() - DosPspSegment + dataTop);
    DosRegisters r = Request(0x4A00);
    r.Es = DosPspSegment;
    r.Bx = ProgramParagraphs;
    CallInt21(&r);
}

} // namespace

void DosStart() {
    FarCopyIn(DosPspSegment, 0x80, 128, Tail);
    Tail[128] = '\r';
    // The PSP holds 127 bytes of tail; a larger length byte (some shells pass longer command
    // lines elsewhere) must not make the program read past them.
    if (Tail[0] > 127) Tail[0] = 127;
    CopyEnvironment(FarReadWord(DosPspSegment, 0x2C));
    ShrinkBlock();
    StartDrive = DosCurrentDrive();
    for (void (**entry)() = lt_init_array_start; entry != lt_init_array_end; ++entry)
        (*entry)();
    ProgramMain();
    DosExit(0);
}

const uint8_t* ProcessCommandTail() {
    return Tail;
}
const char* ProcessProgramPath() {
    return Path;
}
const char* ProcessEnvironment() {
    return Environment;
}

bool ProcessChecksOnly() {
    return false;
}

uint16_t StackRoom() {
    const uint16_t sp = StackPointer();
    const uint16_t heap = Near(HeapBreak);
    return sp > heap ? static_cast<uint16_t>(sp - heap) : 0;
}

void* DosHeapAllocate(uint16_t bytes, uint16_t keepFree) {
    const uint32_t end = static_cast<uint32_t>(Near(HeapBreak)) + bytes + keepFree;
    if (end > StackPointer()) return nullptr;
    void* block = HeapBreak;
    HeapBreak += bytes;
    return block;
}

uint16_t DosProgramParagraphs() {
    return ProgramParagraphs;
}

void DosRestoreAtExit(uint8_t drive, const char* path) {
    for (uint8_t i = 0; i < NotedCount; ++i)
        if (Noted[i].Drive == drive) return;
    if (NotedCount == kNotedDirectories) return;
    NotedDirectory& note = Noted[NotedCount++];
    note.Drive = drive;
    uint8_t i = 0;
    for (; i + 1u < sizeof note.Path && path[i] != 0; ++i)
        note.Path[i] = path[i];
    note.Path[i] = 0;
}

void DosExit(uint8_t code) {
    // The held file is erased by its name, which may be relative to the current directory:
    // before any directory changes back.
    DiscardHeldFile();
    RestoreDirectories();
    DosRegisters r = Request(static_cast<uint16_t>(0x4C00 | code));
    CallInt21(&r);
    __builtin_unreachable();
}
