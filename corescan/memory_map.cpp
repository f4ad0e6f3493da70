#include "corescan/memory_map.h"

#include "common/key_pause.h"
#include "common/message.h"
#include "common/string_routines.h"
#include "corescan/arena_access.h"
#include "corescan/block_naming.h"
#include "corescan/dos_structures.h"

namespace corescan {

using namespace common;

namespace {

void PadTo(CountedString& s, uint8_t width) {
    if (s.Length > width) s.Length = width;
    while (s.Length < width)
        Append(s, ' ');
}

void AppendHex(CountedString& s, uint16_t value) {
    CountedString hex;
    HexWord(value, hex);
    AppendString(s, hex);
}

// Right-aligned in six columns; seven digits widen the field.
void AppendSize(CountedString& s, uint32_t bytes) {
    AppendDecimal(s, bytes, 6);
}

} // namespace

void PrintBlockRow(const BlockRecord& r, uint16_t dosVersion) {
    CountedString row;
    row.Length = 0;
    AppendHex(row, r.Segment);
    Append(row, ' ');
    if (r.Owner == 0 || r.Owner == r.Segment)
        AppendText(row, "    ");
    else
        AppendHex(row, r.Owner);
    Append(row, ' ');
    AppendSize(row, static_cast<uint32_t>(r.Paragraphs) * 16u);
    Append(row, ' ');
    CountedString field;
    LoadField(field, r.ProgramName);
    PadTo(field, 13);
    AppendString(row, field);
    LoadField(field, r.BlockType);
    PadTo(field, 5);
    AppendString(row, field);
    WriteString(row);

    // The parent and the command line are trimmed at both ends, so a row without a parent shows
    // its command line under "Parent Program".
    CountedString rest;
    rest.Length = 0;
    if (r.Parent != 0) {
        AppendHex(rest, r.Parent);
        Append(rest, ' ');
        if (IsPsp(r.Parent) || IsBatchBlock(r.Parent)) {
            CountedString name;
            ProgramNameFor(r.Parent, dosVersion, name);
            AppendString(rest, name);
        }
    }
    PadTo(rest, 17);
    Append(rest, ' ');
    LoadField(field, r.CommandLine);
    AppendString(rest, field);
    Trim(rest);
    WriteString(rest);
    WriteLineEnd();
}

void CountListingLine(uint8_t& counter) {
    counter = static_cast<uint8_t>(counter + 1);
    const uint8_t rows = Arena().ReadByte(kBiosDataSegment, kBiosRowCount);
    // A BIOS that keeps no row count (0) gives 255: the listing never pauses.
    if (counter > static_cast<uint8_t>(rows - 1)) {
        counter = 1;
        PauseForKey(false);
    }
}

void PrintMemoryMap(const BlockList& list, uint16_t dosVersion) {
    WriteLineEnd();
    WriteTextLine("Blk  Own    Size Program Name Type Parent Program    Command Line Parameters");
    WriteTextLine(
        "---- ---- ------ ------------ ---- ----------------- --------------------------");
    uint8_t counter = 4;
    for (const BlockRecord* r = list.Head; r != nullptr; r = r->Next) {
        PrintBlockRow(*r, dosVersion);
        CountListingLine(counter);
        if (r->UpperFollows) {
            WriteLineEnd();
            CountListingLine(counter);
            WriteTextLine("*================[ UPPER * MEMORY ]================*");
            CountListingLine(counter);
            WriteLineEnd();
            CountListingLine(counter);
        }
    }
}

} // namespace corescan
