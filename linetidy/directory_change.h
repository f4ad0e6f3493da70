// The current directory: saved as drive letter, ":\" and path, and changed, drive included.
#pragma once

#include "common/counted_string.h"

void SaveCurrentDirectory(CountedString& dir);
// 0 when dir became current; else the DOS error (15 when its drive could not be selected).
uint16_t EnterDirectory(const CountedString& dir);
