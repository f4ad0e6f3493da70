// The temporary files a replacement is written to: beside the file they replace, so that the
// final rename stays in one directory, and created only under a name that nothing holds yet,
// so that a leftover of an interrupted run, a planted link or a second run is never touched.
#pragma once

#include "common/counted_string.h"
#include "linetidy/text_stream.h"

// "$TEMP.$$$", then "$TEMP1.$$$" to "$TEMP9.$$$".
constexpr uint8_t kTempNames = 10;

// Whether the last part of a path is one of the program's temporary names, in any letter case.
bool IsTempName(const CountedString& path);
// The candidate number n (0 to kTempNames - 1) in the directory of target; false when the
// path would not fit in 255 bytes (it is never cut into another name).
bool TempCandidate(const CountedString& target, uint8_t n, CountedString& path);
// Creates the first free temporary file beside target as the stream s, and names it in path.
// 0, or the code for the error report: 80 when every name is taken, 3 when the path is too long.
uint16_t CreateTempBeside(TextStream& s, const CountedString& target, CountedString& path);
