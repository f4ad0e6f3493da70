// The current directory: saved as drive letter, ":\" and path, and changed, drive included.
#pragma once

#include "common/counted_string.h"
#include "lfn/find_record.h"
#include "platform/dos_requests.h"

namespace linetidy {

using namespace common;
using namespace lfn;

void SaveCurrentDirectory(CountedString& dir);
// Done when dir became current; else the DOS error (15 when its drive could not be selected).
DosAnswer EnterDirectory(const CountedString& dir);
// A level of the directory walk: entered by the path the walk starts from, or by the name (and
// the 8.3 alias, where the search gave one) of an entry that the search of the current
// directory delivered; and left for the directory that was current before it (`back`: ".."
// below the first level, the saved directory at the first).
DosAnswer EnterWalkLevel(const CountedString& dir);
DosAnswer EnterFoundDirectory(const CountedString& name, const ShortCountedName& alias);
DosAnswer LeaveWalkLevel(const CountedString& back);

} // namespace linetidy
