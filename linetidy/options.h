// The converter's command line: switches, names and the help screen.
#pragma once

#include "common/counted_string.h"

void ParseOptions();
// The width that the text after "/W" asks for; 255 when it is no number from 10 to 255.
uint16_t WrapWidthFrom(const CountedString& value);
// Takes the value of /W off the tail, where the switch stood at `at`: the separator after "/W",
// then everything to the next blank, so that nothing of the switch is left to be read as a name.
void TakeSwitchValue(CountedString& tail, uint16_t at, CountedString& value);
// The order in which the switches are searched and taken off the tail; W, whose value follows
// it, comes last.
inline constexpr char kSwitchOrder[] = "UM7QSTW";
[[noreturn]] void ShowHelp();
