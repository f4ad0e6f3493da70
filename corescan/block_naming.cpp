#include "corescan/block_naming.h"

#include "common/string_routines.h"
#include "common/upcase.h"
#include "corescan/arena_access.h"
#include "corescan/dos_structures.h"

namespace corescan {

using namespace common;

namespace {

uint16_t McbOfBlock(uint16_t segment) {
    return static_cast<uint16_t>(segment - 1);
}

bool Printable(uint8_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0x80 && c <= 0xA5);
}

// Drive and directories go: everything through the first ':' and through every '\'.
void DropDriveAndDirectories(CountedString& text) {
    const uint8_t colon = FindChar(text, ':');
    if (colon > 0) Delete(text, 1, colon);
    for (uint8_t slash = FindChar(text, '\\'); slash > 0; slash = FindChar(text, '\\'))
        Delete(text, 1, slash);
}

// Bytes of the block at segment from offset on: up to its end and never past its 64 KB.
uint32_t BlockBytes(uint16_t segment) {
    const uint32_t bytes =
        static_cast<uint32_t>(Arena().ReadWord(McbOfBlock(segment), kMcbSize)) * 16u;
    return bytes < 0x10000u ? bytes : 0x10000u;
}

// Collects bytes from segment:offset up to the first zero byte, stopping before limit.
void CollectZeroEnded(uint16_t segment, uint32_t offset, uint32_t limit, CountedString& text) {
    text.Length = 0;
    ArenaAccess& arena = Arena();
    for (; offset < limit && text.Length < kCountedMax; ++offset) {
        const uint8_t c = arena.ReadByte(segment, static_cast<uint16_t>(offset));
        if (c == 0) break;
        Append(text, static_cast<char>(c));
    }
}

// Cuts the text before its first zero byte; a text without one stays whole.
void CutAtZero(CountedString& text) {
    const uint8_t zero = FindChar(text, '\0');
    if (zero > 0) text.Length = static_cast<uint8_t>(zero - 1);
}

// The offset at which the environment's program path begins, past the words 0000h 0001h.
bool FindProgramPath(uint16_t environment, uint16_t limit, uint32_t& start) {
    ArenaAccess& arena = Arena();
    // The two marker words must lie inside the block, so the scan stops four bytes before its end.
    for (uint32_t i = 0; i + 4 <= limit; ++i) {
        const uint16_t at = static_cast<uint16_t>(i);
        if (arena.ReadWord(environment, at) == 0x0000 &&
            arena.ReadWord(environment, static_cast<uint16_t>(at + 2)) == 0x0001) {
            start = i + 4;
            return true;
        }
    }
    return false;
}

} // namespace

void FilterPrintable(CountedString& text) {
    for (uint16_t i = 0; i < text.Length; ++i) {
        if (!Printable(static_cast<uint8_t>(text.Text[i]))) {
            text.Length = 0;
            return;
        }
    }
}

bool IsPsp(uint16_t segment) {
    ArenaAccess& arena = Arena();
    return arena.ReadWord(segment, kPspInt20) == kInt20Word &&
           arena.ReadWord(McbOfBlock(segment), kMcbOwner) != 0;
}

uint16_t ParentPsp(uint16_t segment) {
    return Arena().ReadWord(segment, kPspParent);
}

bool IsShell(uint16_t segment) {
    return ParentPsp(segment) == segment;
}

void BatchFileName(uint16_t segment, CountedString& name) {
    CollectZeroEnded(segment, kBatchPath, BlockBytes(segment), name);
    DropDriveAndDirectories(name);
    FilterPrintable(name);
}

bool IsBatchBlock(uint16_t segment) {
    if (Arena().ReadByte(segment, kBatchMark) != 0) return false;
    CountedString name;
    BatchFileName(segment, name);
    return name.Length > 0;
}

void BatchCommandLine(uint16_t segment, CountedString& line) {
    uint8_t bytes[kBatchTextLength];
    Arena().ReadBytes(segment, kBatchPath, kBatchTextLength, bytes);
    line.Length = 0;
    AppendBytes(line, reinterpret_cast<const char*>(bytes), kBatchTextLength);
    // The path comes first, then (after a CR) the parameters.
    const uint8_t zero = FindChar(line, '\0');
    if (zero > 0) Delete(line, 1, zero);
    const uint8_t cr = FindChar(line, '\r');
    if (cr > 0) Delete(line, 1, cr);
    CutAtZero(line);
    for (uint16_t i = 0; i < line.Length; ++i)
        if (static_cast<uint8_t>(line.Text[i]) < 0x20) line.Text[i] = ' ';
    Trim(line);
}

void McbName(uint16_t segment, uint16_t dosVersion, CountedString& name) {
    name.Length = 0;
    if (dosVersion < 0x0400) return; // DOS 3 keeps no names in the MCB
    uint8_t bytes[kMcbNameLength];
    Arena().ReadBytes(McbOfBlock(segment), kMcbName, kMcbNameLength, bytes);
    AppendBytes(name, reinterpret_cast<const char*>(bytes), kMcbNameLength);
    CutAtZero(name);
    FilterPrintable(name);
    Trim(name);
}

void OwnerName(uint16_t segment, uint16_t dosVersion, CountedString& name) {
    McbName(segment, dosVersion, name);
    if (EqualText(name, "UMB")) return;
    ArenaAccess& arena = Arena();
    if (arena.ReadByte(segment, 0) == 0) {
        BatchFileName(segment, name);
        return;
    }
    name.Length = 0;
    // Only an environment block that the PSP still owns names the program.
    const uint16_t environment = arena.ReadWord(segment, kPspEnvironment);
    const uint16_t environmentMcb = McbOfBlock(environment);
    const uint16_t owner = arena.ReadWord(environmentMcb, kMcbOwner);
    if (owner != segment || owner == 0 || environment == segment ||
        arena.ReadByte(environmentMcb, kMcbSignature) != kMcbMiddle)
        return;
    const uint16_t limit = static_cast<uint16_t>(arena.ReadWord(environmentMcb, kMcbSize) << 4);
    uint32_t start = 0;
    if (!FindProgramPath(environment, limit, start)) return;
    CollectZeroEnded(environment, start, limit, name);
    DropDriveAndDirectories(name);
}

void ProgramNameFor(uint16_t segment, uint16_t dosVersion, CountedString& name) {
    if (IsShell(segment)) {
        Assign(name, "command.com");
        return;
    }
    OwnerName(segment, dosVersion, name);
    FilterPrintable(name);
    if (name.Length == 0) McbName(segment, dosVersion, name);
    UpcaseString(name);
}

void ShortenWithDots(CountedString& text, uint8_t width) {
    if (text.Length <= width) return;
    text.Length = static_cast<uint8_t>(width - 2);
    AppendText(text, "..");
}

} // namespace corescan
