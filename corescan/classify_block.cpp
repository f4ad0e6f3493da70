#include "corescan/classify_block.h"

#include "common/string_routines.h"
#include "corescan/arena_access.h"
#include "corescan/block_naming.h"
#include "corescan/dos_structures.h"

namespace corescan {

using namespace common;

namespace {

void StoreText(FieldText<kBlockTypeWidth>& field, const char* text) {
    CountedString s;
    Assign(s, text);
    StoreField(field, s);
}

void StoreName(BlockRecord& record, const char* text) {
    CountedString s;
    Assign(s, text);
    StoreField(record.ProgramName, s);
}

void StoreProgramNameFor(BlockRecord& record, uint16_t segment, uint16_t dosVersion) {
    CountedString name;
    ProgramNameFor(segment, dosVersion, name);
    StoreField(record.ProgramName, name);
}

void ClassifyProgram(BlockRecord& record, uint16_t dosVersion) {
    ArenaAccess& arena = Arena();
    const uint16_t s = record.Segment;
    StoreProgramNameFor(record, s, dosVersion);
    if (record.ProgramName.Length == 0) StoreName(record, "??");
    StoreText(record.BlockType, "Prog");
    record.Parent = arena.ReadWord(s, kPspParent);
    CountedString line;
    line.Length = 0;
    const uint8_t length = arena.ReadByte(s, kPspTailLength);
    if (length <= kPspTailMax) {
        uint8_t bytes[kPspTailMax];
        arena.ReadBytes(s, kPspTail, length, bytes);
        AppendBytes(line, reinterpret_cast<const char*>(bytes), length);
        Trim(line);
    }
    // A tail with any control character, a tab included, shows as empty.
    FilterPrintable(line);
    ShortenWithDots(line, kCommandLineWidth);
    StoreField(record.CommandLine, line);
}

void ClassifyBatch(BlockRecord& record) {
    const uint16_t s = record.Segment;
    StoreText(record.BlockType, "Bat");
    CountedString text;
    BatchFileName(s, text);
    StoreField(record.ProgramName, text);
    record.Parent = Arena().ReadWord(s, kBatchParent);
    BatchCommandLine(s, text);
    // Shortened before the filter: a rejected byte beyond the kept part does not matter.
    ShortenWithDots(text, kCommandLineWidth);
    FilterPrintable(text);
    StoreField(record.CommandLine, text);
}

} // namespace

void ClassifyBlock(BlockRecord& record, uint16_t dosVersion) {
    ArenaAccess& arena = Arena();
    const uint16_t s = record.Segment;
    const uint16_t o = record.Owner;
    // The first case that applies decides; the program test looks at the block's own PSP first.
    if (IsPsp(s)) {
        ClassifyProgram(record, dosVersion);
    } else if (o == 0) {
        StoreName(record, "-- free --");
    } else if (arena.ReadWord(o, kPspEnvironment) == s) {
        if (IsShell(o)) {
            StoreText(record.BlockType, "MEnv");
            StoreName(record, "- Master -");
        } else {
            StoreText(record.BlockType, "Env");
            StoreProgramNameFor(record, o, dosVersion);
        }
    } else if (IsShell(o) && arena.ReadByte(s, kBatchMark) == 0) {
        ClassifyBatch(record);
    } else if (IsPsp(o)) {
        StoreText(record.BlockType, "data");
        StoreProgramNameFor(record, o, dosVersion);
    }
    if (record.ProgramName.Length == 0) StoreProgramNameFor(record, s, dosVersion);
}

} // namespace corescan
