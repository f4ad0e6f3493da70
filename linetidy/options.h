// The converter's command line: switches, names and the help screen.
#pragma once

#include "common/command_tail.h"
#include "common/counted_string.h"
#include "linetidy/settings.h"

namespace linetidy {

using namespace common;

// Reads the settings and the names from the line, whose tail it edits; the help screen when it
// is asked for or there is nothing to do.
void ParseOptions(CommandLine& line, Settings& settings);
// The width that the text after "/W" asks for; 255 when it is no number from 10 to 255.
uint16_t WrapWidthFrom(const CountedString& value);
// The switches the converter knows, as FindSwitch takes them: upper case, "?" aside.
inline constexpr char kConverterSwitches[] = "UM7QSTW";

struct FoundSwitches {
    bool Unix, Mac, StripHighBit, Quiet, Recurse, TabsToSpaces, Wrap;
    CountedString WrapValue; // the text after "/W"
};
// Takes every switch off the tail in the converter's order (U, M, 7, Q, S, T, then W with its
// value, so that every other switch has left the tail when the value is read); what is left
// are the names.
void TakeSwitches(CountedString& tail, FoundSwitches& found);
[[noreturn]] void ShowHelp();

} // namespace linetidy
