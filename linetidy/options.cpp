#include "linetidy/options.h"

#include "common/command_tail.h"
#include "common/console.h"
#include "common/message.h"
#include "lfn/full_path.h"
#include "linetidy/directory_change.h"
#include "linetidy/settings.h"
#include "linetidy/text_stream.h"

namespace {

alignas(kStreamBufferAlignment) uint8_t InBuffer[kStreamBufferSize];
alignas(kStreamBufferAlignment) uint8_t OutBuffer[kStreamBufferSize];

// A whole number as the command line writes it: an optional sign and decimal digits, or "$"
// and hexadecimal digits. False for anything else, also for a number too large to hold.
bool ParseNumber(const CountedString& text, int32_t& value) {
    uint16_t i = 0;
    bool negative = false;
    if (i < text.Length && (text.Text[i] == '+' || text.Text[i] == '-')) {
        negative = text.Text[i] == '-';
        ++i;
    }
    uint32_t base = 10;
    if (i < text.Length && text.Text[i] == '$') {
        base = 16;
        ++i;
    }
    if (i >= text.Length) return false;
    uint32_t n = 0;
    for (; i < text.Length; ++i) {
        const char c = text.Text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else
            return false;
        // Checked before it is formed, so that no number wraps round into a small one.
        if (n > (0x7FFFFFFFu - digit) / base) return false;
        n = n * base + digit;
    }
    value = negative ? -static_cast<int32_t>(n) : static_cast<int32_t>(n);
    return true;
}

// Takes the value of /W off the tail: the separator after "/W", then everything to the next
// blank, so that nothing of the switch is left to be read as a name.
void TakeWrapValue() {
    const uint16_t at = SwitchPosition;
    CountedString value;
    value.Length = 0;
    uint16_t i = at + 1; // 1-based: the separator at `at` is skipped whatever it is
    while (i <= CommandTail.Length && CommandTail.Text[i - 1] != ' ') {
        Append(value, CommandTail.Text[i - 1]);
        ++i;
    }
    Delete(CommandTail, at, static_cast<uint16_t>(1 + value.Length));
    WrapWidth = WrapWidthFrom(value);
}

} // namespace

uint16_t WrapWidthFrom(const CountedString& value) {
    int32_t n = 0;
    if (ParseNumber(value, n) && n >= 10 && n <= 255) return static_cast<uint16_t>(n);
    return 255;
}

void ParseOptions() {
    LineEndMode = 0;
    StripHighBit = Quiet = Recurse = TabsToSpaces = false;
    InName.Length = OutName.Length = 0;
    FilesConverted = DirsConverted = 0;
    WrapWidth = 255;
    Assign(TempName, "$TEMP.$$$");

    if (FindSwitch(CommandTail, 'U')) LineEndMode = 1;
    if (FindSwitch(CommandTail, 'M')) LineEndMode = 2;
    StripHighBit = FindSwitch(CommandTail, '7');
    Quiet = FindSwitch(CommandTail, 'Q');
    Recurse = FindSwitch(CommandTail, 'S');
    TabsToSpaces = FindSwitch(CommandTail, 'T');
    if (FindSwitch(CommandTail, 'W')) TakeWrapValue();

    InputIsConsole = IsConsoleHandle(0);
    OutputIsConsole = IsConsoleHandle(1);

    CountedString first, second;
    CommandWord(1, first);
    CommandWord(2, second);
    if (InputIsConsole) {
        AssignString(InName, first);
        AssignString(first, second);
    }
    if (OutputIsConsole) {
        AssignString(OutName, first);
        if (OutName.Length == 0) AssignString(OutName, InName);
    }
    if ((InputIsConsole && OutputIsConsole && InName.Length == 0) || HelpRequested) ShowHelp();

    InFile.Buffer = InBuffer;
    OutFile.Buffer = OutBuffer;
    SaveCurrentDirectory(StartDir);

    if (Recurse) {
        CountedString full;
        FullPath(InName, full);
        AssignString(InName, full);
        uint16_t slash = 0;
        for (uint16_t i = 0; i < InName.Length; ++i)
            if (InName.Text[i] == '\\') slash = static_cast<uint16_t>(i + 1);
        CountedString dir;
        dir.Length = 0;
        if (slash > 0) {
            AppendBytes(dir, InName.Text, static_cast<uint16_t>(slash - 1));
            // A pattern in a root directory walks from that root.
            if (dir.Length == 2 && dir.Text[1] == ':') Append(dir, '\\');
            Delete(InName, 1, slash);
        } else {
            // No backslash at all: a pattern at the root of a NetWare volume, which the
            // canonical form writes as server/volume:pattern. The walk starts at that volume's
            // root, server/volume: with its colon, and the pattern is what follows the colon.
            const uint8_t colon = FindChar(InName, ':');
            if (colon > 0) {
                AppendBytes(dir, InName.Text, colon);
                Delete(InName, 1, colon);
            }
        }
        // Without a directory part (the canonical name could not be formed, as for a network
        // name that no redirector knows) there is nothing to walk: the walk enters no directory
        // rather than taking the current one.
        if (dir.Length > 0)
            FullPath(dir, WalkRoot);
        else
            WalkRoot.Length = 0;
    }

    WriteLineEnd();
}
