#include "corescan/command_dispatch.h"

#include "common/command_tail.h"
#include "common/message.h"
#include "common/string_routines.h"
#include "common/upcase.h"
#include "corescan/arena_access.h"
#include "corescan/dos_structures.h"
#include "corescan/free_environments.h"
#include "corescan/help_screen.h"
#include "corescan/memory_map.h"
#include "corescan/residency_search.h"

namespace corescan {

using namespace common;

namespace {

// SIZE: the tool's own block in units of 10,000 bytes, computed in 32 bits.
[[noreturn]] void ExitWithOwnSize() {
    ArenaAccess& arena = Arena();
    const uint16_t ownMcb = static_cast<uint16_t>(arena.OwnPsp() - 1);
    const uint32_t bytes = static_cast<uint32_t>(arena.ReadWord(ownMcb, kMcbSize)) * 16u;
    EndProgram(static_cast<uint8_t>(bytes / 10000u));
}

} // namespace

void SplitFirstWord(CountedString& s, CountedString& word) {
    Trim(s);
    // Only the blank separates words here; a tab belongs to the word.
    const uint8_t blank = FindChar(s, ' ');
    if (blank > 0) {
        word.Length = 0;
        AppendBytes(word, s.Text, static_cast<uint16_t>(blank - 1));
        Delete(s, 1, blank);
    } else {
        AssignString(word, s);
        s.Length = 0;
    }
    Trim(s);
}

void DispatchCommand(const ToolState& tool, const BlockList& list, CommandLine& line) {
    CountedString& tail = line.CommandTail;
    Trim(tail);
    if (line.HelpRequested) ShowHelpAndExit(tool);
    if (tail.Length == 0) {
        PrintMemoryMap(list, tool.DosVersion);
        return;
    }
    CountedString word;
    SplitFirstWord(tail, word);
    UpcaseString(word);
    if (EqualText(word, "FREE")) {
        FreeEnvironments(list, tool.DosVersion);
        return;
    }
    if (EqualText(word, "RESFIND")) {
        CountedString name;
        SplitFirstWord(tail, name);
        ResidencyTest(name, list, tool, line.HelpRequested);
    }
    if (EqualText(word, "SIZE")) ExitWithOwnSize();
    ShowHelpAndExit(tool);
}

} // namespace corescan
