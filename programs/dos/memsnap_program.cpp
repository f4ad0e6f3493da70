// MEMSNAP FILE: writes the machine as it is while MEMSNAP runs, as a memory snapshot that the
// memory tool can map anywhere. The service answers come from the requests the tool itself
// makes; they are all asked before anything is written, because some of them change memory
// (DOSBox's XMS upper-memory probe merges free blocks), and the image is read last.
#include "common/command_tail.h"
#include "common/counted_string.h"
#include "common/message.h"
#include "common/string_routines.h"
#include "corescan/dos_structures.h"
#include "corescan/identify_program.h"
#include "platform/dos_requests.h"
#include "programs/dos/live_arena.h"

using namespace common;

namespace {

constexpr uint32_t kImageBytes = 1114096; // 0000:0000 up to FFFF:FFFF
constexpr uint16_t kChunk = 0x1000;
constexpr uint16_t kListFirstMcb = 2;

uint8_t Buffer[kChunk];
char FileName[256];
uint16_t Handle;

[[noreturn]] void Fail(const char* what, uint8_t code) {
    WriteErrorText("MEMSNAP: ");
    WriteErrorText(what);
    WriteErrorText(FileName);
    WriteErrorText("\r\n");
    EndProgram(code);
}

// A failed or short write closes and erases the partial file: no half snapshot is left behind.
void WriteOut(const void* bytes, uint16_t count) {
    const DosAnswer answer = DosWrite(Handle, bytes, count);
    if (!answer.Failed() && answer.Value() == count) return;
    (void)DosClose(Handle);
    (void)DosDelete(FileName);
    Fail("cannot write ", static_cast<uint8_t>(answer.Failed() ? answer.Error() : kDiskWriteError));
}

void HexDigits(CountedString& line, uint16_t value, uint8_t digits) {
    CountedString hex;
    HexWord(value, hex);
    AppendBytes(line, hex.Text + 4 - digits, digits);
}

void KeyHex(CountedString& header, const char* key, uint16_t value, uint8_t digits = 4) {
    AppendText(header, key);
    HexDigits(header, value, digits);
    Append(header, '\n');
}

// The last MCB below the top of conventional memory: the one whose signature DOS switches
// between 'Z' and 'M' when it links upper memory.
uint16_t LastConventionalMcb(LiveArena& arena, uint16_t top) {
    const corescan::FarPointer list = arena.GetListOfLists();
    uint16_t s = arena.ReadWord(list.Segment, static_cast<uint16_t>(list.Offset - kListFirstMcb));
    for (;;) {
        if (arena.ReadByte(s, corescan::kMcbSignature) != corescan::kMcbMiddle) return s;
        const uint32_t next = static_cast<uint32_t>(s) + arena.ReadWord(s, corescan::kMcbSize) + 1u;
        if (next <= s || next >= top) return s;
        s = static_cast<uint16_t>(next);
    }
}

} // namespace

void ProgramMain() {
    CommandLine line;
    InitCommandTail(line);
    CountedString name;
    CommandWord(line.CommandTail, 1, name);
    if (line.HelpRequested || name.Length == 0) {
        WriteTextLine("MEMSNAP FILE writes this machine's memory to FILE as a memory snapshot.");
        EndProgram(line.HelpRequested ? 0 : 1); // without a name nothing was written
    }
    ToZ(name, FileName);

    static LiveArena arena;
    const corescan::FarPointer list = arena.GetListOfLists();
    const uint16_t version = arena.GetDosVersion();
    const uint16_t top = arena.ConventionalTop();
    const uint8_t link = arena.GetUmbLinkState();
    bool hasLinkMcb = false;
    const uint16_t linkMcb = LastConventionalMcb(arena, top);
    if (link != 0) {
        hasLinkMcb = true;
    } else if (!arena.SetUmbLinkState(1).Failed()) {
        hasLinkMcb = true;
        (void)arena.SetUmbLinkState(0);
    }
    arena.XmsDetect();
    uint16_t umbSegment = 0;
    uint16_t umbSize = 0;
    const uint8_t umbAnswer =
        arena.XmsPresent() ? arena.XmsRequestUmb(0xFFFF, umbSegment, umbSize) : 0;
    CountedString os;
    corescan::EnvironmentValue(ProcessEnvironment(), "OS", os);

    CountedString header;
    Assign(header, "DOS-MEMORY-SNAPSHOT 1\nlist-of-lists=");
    HexDigits(header, list.Segment, 4);
    Append(header, ':');
    KeyHex(header, "", list.Offset);
    AppendText(header, "dos-version=");
    AppendDecimal(header, version & 0xFF);
    Append(header, '.');
    Append(header, static_cast<char>('0' + (version >> 8) / 10 % 10));
    Append(header, static_cast<char>('0' + (version >> 8) % 10));
    AppendText(header, "\nconventional-kb=");
    AppendDecimal(header, top >> 6);
    Append(header, '\n');
    KeyHex(header, "own-psp=", arena.OwnPsp());
    AppendText(header, link != 0 ? "umb-link=1\n" : "umb-link=0\n");
    if (hasLinkMcb) KeyHex(header, "umb-link-mcb=", linkMcb);
    if (arena.XmsPresent()) {
        KeyHex(header, "xms-umb=", umbAnswer, 2);
        KeyHex(header, "xms-umb-size=", umbSize);
        if (umbAnswer == 0) KeyHex(header, "xms-umb-segment=", umbSegment);
    }
    AppendText(header, "os=");
    AppendString(header, os);
    AppendText(header, "\n\n");

    const DosAnswer created = DosCreate(FileName, 0);
    if (created.Failed()) Fail("cannot create ", static_cast<uint8_t>(created.Error()));
    Handle = created.Value();
    WriteOut(header.Text, header.Length);
    for (uint32_t at = 0; at < kImageBytes; at += kChunk) {
        const uint16_t segment = at >> 4 < 0xFFFF ? static_cast<uint16_t>(at >> 4) : 0xFFFF;
        const uint16_t offset = static_cast<uint16_t>(at - (static_cast<uint32_t>(segment) << 4));
        const uint16_t count =
            static_cast<uint16_t>(kImageBytes - at < kChunk ? kImageBytes - at : kChunk);
        arena.ReadBytes(segment, offset, count, Buffer);
        WriteOut(Buffer, count);
    }
    const DosAnswer closed = DosClose(Handle);
    if (closed.Failed()) {
        (void)DosDelete(FileName);
        Fail("cannot write ", static_cast<uint8_t>(closed.Error()));
    }
    EndProgram(0);
}
