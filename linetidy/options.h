// The converter's command line: switches, names and the help screen.
#pragma once

#include "common/counted_string.h"

void ParseOptions();
// The width that the text after "/W" asks for; 255 when it is no number from 10 to 255.
uint16_t WrapWidthFrom(const CountedString& value);
[[noreturn]] void ShowHelp();
