#include "linetidy/options.h"

#include "common/command_tail.h"
#include "common/console.h"
#include "common/message.h"
#include "common/string_routines.h"
#include "lfn/full_path.h"
#include "linetidy/directory_change.h"
#include "linetidy/settings.h"
#include "linetidy/text_stream.h"
#include "platform/dos_requests.h"

namespace linetidy {

using namespace common;
using namespace lfn;

namespace {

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

// Takes the value of /W off the tail, where the switch stood at `at`: the separator after
// "/W", then everything to the next blank, so that nothing of the switch is left to be read as
// a name.
void TakeSwitchValue(CountedString& tail, uint16_t at, CountedString& value) {
    value.Length = 0;
    uint16_t i = at + 1; // 1-based: the separator at `at` is skipped whatever it is
    while (i <= tail.Length && tail.Text[i - 1] != ' ') {
        Append(value, tail.Text[i - 1]);
        ++i;
    }
    Delete(tail, at, static_cast<uint16_t>(1 + value.Length));
}

} // namespace

void TakeSwitches(CountedString& tail, FoundSwitches& found) {
    found.Unix = FindSwitch(tail, 'U');
    found.Mac = FindSwitch(tail, 'M');
    found.StripHighBit = FindSwitch(tail, '7');
    found.Quiet = FindSwitch(tail, 'Q');
    found.Recurse = FindSwitch(tail, 'S');
    found.TabsToSpaces = FindSwitch(tail, 'T');
    uint8_t switchPosition = 0;
    found.Wrap = FindSwitch(tail, 'W', switchPosition);
    found.WrapValue.Length = 0;
    if (found.Wrap) TakeSwitchValue(tail, switchPosition, found.WrapValue);
}

uint16_t WrapWidthFrom(const CountedString& value) {
    int32_t n = 0;
    if (ParseNumber(value, n) && n >= 10 && n <= 255) return static_cast<uint16_t>(n);
    return 255;
}

namespace {

void ResetSettings(Settings& settings) {
    settings.LineEndMode = LineEnd::CrLf;
    settings.StripHighBit = settings.Quiet = settings.Recurse = settings.TabsToSpaces = false;
    settings.InName.Length = settings.OutName.Length = 0;
    settings.WrapWidth = 255;
}

void ApplySwitches(const FoundSwitches& found, Settings& settings) {
    if (found.Unix) settings.LineEndMode = LineEnd::Lf;
    if (found.Mac) settings.LineEndMode = LineEnd::Cr;
    settings.StripHighBit = found.StripHighBit;
    settings.Quiet = found.Quiet;
    settings.Recurse = found.Recurse;
    settings.TabsToSpaces = found.TabsToSpaces;
    if (found.Wrap) settings.WrapWidth = WrapWidthFrom(found.WrapValue);
}

// The names table: a redirected stream takes the place of a name, so the words fill the
// input and the output in turn only where the console stands.
void AssignNames(const CountedString& tail, Settings& settings) {
    CountedString& inName = settings.InName;
    CountedString& outName = settings.OutName;
    settings.InputIsConsole = IsConsoleHandle(kStandardInput);
    settings.OutputIsConsole = IsConsoleHandle(kStandardOutput);
    CountedString first, second;
    CommandWord(tail, 1, first);
    CommandWord(tail, 2, second);
    if (settings.InputIsConsole) {
        AssignString(inName, first);
        AssignString(first, second);
    }
    if (settings.OutputIsConsole) {
        AssignString(outName, first);
        if (outName.Length == 0) AssignString(outName, inName);
    }
}

// For /S: InName becomes the pattern alone and WalkRoot the canonical directory it lies in.
void SplitWalkStart(Settings& settings) {
    CountedString& inName = settings.InName;
    settings.WalkStart.Length = 0;
    AppendBytes(settings.WalkStart, inName.Text, LastPartStart(inName));
    // The directory part without its last separator, except for a root ("\", "C:\") or a
    // bare drive ("C:", that drive's current directory).
    CountedString& start = settings.WalkStart;
    if (start.Length > 1 &&
        (start.Text[start.Length - 1] == '\\' || start.Text[start.Length - 1] == '/') &&
        start.Text[start.Length - 2] != ':')
        --start.Length;
    CountedString full;
    FullPath(inName, full);
    AssignString(inName, full);
    uint16_t slash = 0;
    for (uint16_t i = 0; i < inName.Length; ++i)
        if (inName.Text[i] == '\\') slash = static_cast<uint16_t>(i + 1);
    CountedString dir;
    dir.Length = 0;
    if (slash > 0) {
        AppendBytes(dir, inName.Text, static_cast<uint16_t>(slash - 1));
        // A pattern in a root directory walks from that root.
        if (dir.Length == 2 && dir.Text[1] == ':') Append(dir, '\\');
        Delete(inName, 1, slash);
    } else {
        // No backslash at all: a pattern at the root of a NetWare volume, which the canonical
        // form writes as server/volume:pattern. The walk starts at that volume's root,
        // server/volume: with its colon, and the pattern is what follows the colon.
        const uint8_t colon = FindChar(inName, ':');
        if (colon > 0) {
            AppendBytes(dir, inName.Text, colon);
            Delete(inName, 1, colon);
        }
    }
    // Without a directory part (the canonical name could not be formed, as for a network name
    // that no redirector knows) there is nothing to walk: the walk enters no directory rather
    // than taking the current one.
    if (dir.Length > 0)
        FullPath(dir, settings.WalkRoot);
    else
        settings.WalkRoot.Length = 0;
}

} // namespace

void ParseOptions(CommandLine& line, Settings& settings) {
    ResetSettings(settings);
    FoundSwitches found;
    TakeSwitches(line.CommandTail, found);
    ApplySwitches(found, settings);
    AssignNames(line.CommandTail, settings);
    if ((settings.InputIsConsole && settings.OutputIsConsole && settings.InName.Length == 0) ||
        line.HelpRequested)
        ShowHelp();

    SaveCurrentDirectory(settings.StartDir);

    // Standard input as the input leaves no name to look for in a tree: the walk would take
    // the current directory's own name as its pattern and search the parent's tree for it.
    // Standard input is converted as without /S.
    if (settings.InName.Length == 0) settings.Recurse = false;
    if (settings.Recurse) SplitWalkStart(settings);

    // A check prints its findings alone.
    settings.CheckOnly = ProcessChecksOnly();
    if (settings.CheckOnly) {
        settings.Quiet = true;
        return;
    }
    WriteLineEnd();
}

} // namespace linetidy
