// The temporary files a replacement is written to: beside the file they replace, so that the
// final rename stays in one directory, and named only where nothing holds the name yet, so that
// a leftover of an interrupted run, a planted link or a second run is never touched. Where the
// system offers unnamed files, the text is written to one and named only for the final rename.
#pragma once

#include "common/counted_string.h"

namespace linetidy {

using namespace common;

// "$TEMP.$$$", then "$TEMP1.$$$" to "$TEMP999.$$$": enough that runs side by side in one
// directory, and the leftovers of earlier ones, never leave a run without a name.
constexpr uint16_t kTempNames = 1000;

// Whether the last part of a path is one of the program's temporary names, in any letter case.
bool IsTempName(const CountedString& path);
// The candidate number n (0 to kTempNames - 1) in the directory of target; false when the
// path would not fit in 255 bytes (it is never cut into another name).
bool TempCandidate(const CountedString& target, uint16_t n, CountedString& path);

} // namespace linetidy
