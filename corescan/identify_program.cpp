#include "corescan/identify_program.h"

#include "common/command_tail.h"
#include "common/upcase.h"
#include "corescan/arena_access.h"
#include "platform/dos_requests.h"

namespace corescan {

using namespace common;

void EnvironmentValue(const char* environment, const char* name, CountedString& value) {
    value.Length = 0;
    const uint16_t nameLength = TextLength(name);
    // DOS keeps an environment within 32 KB, but a host may hand over more, with variables
    // longer than that: the walk counts in 32 bits, byte by byte, so that it always ends and
    // still reaches a variable that stands after long ones. The bound only guards a block that
    // lacks its closing empty string.
    constexpr uint32_t kScanLimit = 0x100000;
    for (uint32_t at = 0; at < kScanLimit && environment[at] != 0;) {
        const char* entry = environment + at;
        uint16_t i = 0;
        while (i < nameLength && UpcaseChar(entry[i]) == name[i])
            ++i;
        if (i == nameLength && entry[i] == '=') {
            AppendText(value, entry + i + 1);
            return;
        }
        while (at < kScanLimit && environment[at] != 0)
            ++at;
        ++at;
    }
}

void IdentifyProgram(ToolState& tool, CountedString& tail) {
    CountedString path;
    ProgramPath(path);
    tool.ResidencyMode = Find(path, "RESFIND") > 0; // case-sensitive, directories included
    Assign(tool.ProgramTitle, tool.ResidencyMode ? "RESFIND" : "CORESCAN");
    const uint16_t ax = Arena().GetDosVersion();
    tool.DosVersion = static_cast<uint16_t>((ax & 0xFF) << 8 | ax >> 8);
    CountedString os;
    EnvironmentValue(ProcessEnvironment(), "OS", os);
    if (EqualText(os, "DRDOS")) tool.DosVersion = 0x0500;
    if (tool.ResidencyMode) InsertText(tail, 1, "RESFIND ");
}

} // namespace corescan
