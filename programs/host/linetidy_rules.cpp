// The converter's command line on the host: its switches, and its names counted as it will
// read them.
#include "linetidy/options.h"
#include "linetidy/version.h"
#include "programs/host/command_words.h"

using namespace common;
using namespace linetidy;

namespace {

uint8_t CountNames(const std::string& text) {
    CountedString tail;
    tail.Length = 0;
    AppendBytes(tail, text.data(), static_cast<uint16_t>(text.size()));
    FoundSwitches found;
    TakeSwitches(tail, found);
    uint8_t names = 0;
    for (uint16_t i = 0; i < tail.Length; ++i)
        if (static_cast<uint8_t>(tail.Text[i]) > 32 &&
            (i == 0 || static_cast<uint8_t>(tail.Text[i - 1]) <= 32))
            ++names;
    return names;
}

std::string VersionLine(const std::string&) {
    return "linetidy " LINETIDY_VERSION;
}

} // namespace

// 87 is DOS's "invalid parameter"; the converter's exit codes are DOS error numbers.
const CommandRules kProgramRules = {"linetidy", kConverterSwitches, 'W',        true,        2,
                                    87,         DosDirectoryExists, CountNames, VersionLine, true};
