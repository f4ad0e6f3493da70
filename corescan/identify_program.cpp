#include "corescan/identify_program.h"

#include "common/command_tail.h"
#include "common/upcase.h"
#include "corescan/arena_access.h"
#include "corescan/tool_state.h"
#include "platform/dos.h"

namespace corescan {

void EnvironmentValue(const char* environment, const char* name, CountedString& value) {
    value.Length = 0;
    const uint16_t nameLength = TextLength(name);
    // Bounded by the 32 KB that DOS allows an environment.
    for (uint16_t at = 0; at < 0x8000 && environment[at] != 0;) {
        const char* entry = environment + at;
        uint16_t i = 0;
        while (i < nameLength && UpcaseChar(entry[i]) == name[i])
            ++i;
        const uint16_t length = TextLength(entry);
        if (i == nameLength && entry[i] == '=') {
            AppendText(value, entry + i + 1);
            return;
        }
        at = static_cast<uint16_t>(at + length + 1);
    }
}

void IdentifyProgram() {
    CountedString path;
    ProgramPath(path);
    ResidencyMode = Find(path, "RESFIND") > 0; // case-sensitive, directories included
    Assign(ProgramTitle, ResidencyMode ? "RESFIND" : "CORESCAN");
    const uint16_t ax = Arena().GetDosVersion();
    DosVersion = static_cast<uint16_t>((ax & 0xFF) << 8 | ax >> 8);
    CountedString os;
    EnvironmentValue(ProcessEnvironment(), "OS", os);
    if (EqualText(os, "DRDOS")) DosVersion = 0x0500;
    if (ResidencyMode) InsertText(CommandTail, 1, "RESFIND ");
}

} // namespace corescan
