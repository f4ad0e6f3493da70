#include "corescan/free_environments.h"

#include "common/message.h"
#include "common/string_routines.h"
#include "corescan/arena_access.h"
#include "corescan/block_naming.h"
#include "corescan/dos_structures.h"

namespace corescan {

using namespace common;

void FreeDosBlock(uint16_t segment) {
    if (segment != 0) (void)Arena().ReleaseBlock(segment);
}

void FreeEnvironments(const BlockList& list, uint16_t dosVersion) {
    ArenaAccess& arena = Arena();
    const uint16_t own = arena.OwnPsp();
    WriteLineEnd();
    // Counted in 32 bits, so no figure wraps: every climbing chain holds at most 64 K
    // paragraphs, so the total stays far below 2^31 bytes.
    uint32_t totalParagraphs = 0;
    uint32_t count = 0;
    for (const BlockRecord* r = list.Head; r != nullptr; r = r->Next) {
        CountedString type;
        LoadField(type, r->BlockType);
        // The shell's master environment is "MEnv" and the tool's own stays.
        if (!EqualText(type, "Env") || r->Owner == own) continue;
        // Named while the environment is still there.
        CountedString name;
        ProgramNameFor(r->Owner, dosVersion, name);
        if (name.Length == 0) HexWord(r->Owner, name);
        if (name.Length > 12) name.Length = 12;
        while (name.Length < 12)
            Append(name, ' ');
        const uint32_t paragraphs = static_cast<uint32_t>(r->Paragraphs) + 1u; // with its MCB
        totalParagraphs += paragraphs;
        ++count;
        WriteText("Freeing Environment of ");
        WriteString(name);
        WriteChar(' ');
        WriteDecimal(static_cast<int32_t>(paragraphs * 16u));
        WriteTextLine(" bytes");
        // The owner no longer points into the released block.
        arena.WriteWord(r->Owner, kPspEnvironment, r->Owner);
        FreeDosBlock(r->Segment);
    }
    if (count > 0) WriteLineEnd();
    WriteDecimal(static_cast<int32_t>(totalParagraphs * 16u));
    WriteText(" bytes recovered in ");
    WriteDecimal(static_cast<int32_t>(count));
    WriteTextLine(" memory blocks.");
}

} // namespace corescan
