// The current directory: saved as drive letter, ":\" and path, and changed, drive included.
#pragma once

#include "common/counted_string.h"
#include "lfn/find_record.h"

void SaveCurrentDirectory(CountedString& dir);
// 0 when dir became current; else the DOS error (15 when its drive could not be selected).
uint16_t EnterDirectory(const CountedString& dir);
// A level of the directory walk: entered by the path the walk starts from, or by the name (and
// the 8.3 alias, where the search gave one) of an entry that the search of the current
// directory delivered; and left for the directory that was current before it (`back`: ".."
// below the first level, the saved directory at the first).
uint16_t EnterWalkLevel(const CountedString& dir);
uint16_t EnterFoundDirectory(const CountedString& name, const ShortCountedName& alias);
uint16_t LeaveWalkLevel(const CountedString& back);
