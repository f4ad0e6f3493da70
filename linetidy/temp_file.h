// The temporary files a replacement is written to: beside the file they replace, so that the
// final rename stays in one directory, and named only where nothing holds the name yet, so that
// a leftover of an interrupted run, a planted link or a second run is never touched. Where the
// system offers unnamed files, the text is written to one and named only for the final rename.
#pragma once

#include "common/counted_string.h"
#include "linetidy/text_stream.h"

// "$TEMP.$$$", then "$TEMP1.$$$" to "$TEMP999.$$$": enough that runs side by side in one
// directory, and the leftovers of earlier ones, never leave a run without a name.
constexpr uint16_t kTempNames = 1000;

// Whether the last part of a path is one of the program's temporary names, in any letter case.
bool IsTempName(const CountedString& path);
// The candidate number n (0 to kTempNames - 1) in the directory of target; false when the
// path would not fit in 255 bytes (it is never cut into another name).
bool TempCandidate(const CountedString& target, uint16_t n, CountedString& path);
// Creates the temporary file beside target as the stream s: unnamed where the system offers it
// (path empty; NameTempBeside names it at the end), else under the first free name, given in
// path. The file is held as unfinished. 0, or the code for the error report: 80 when every name
// is taken, 3 when the path is too long.
uint16_t CreateTempBeside(TextStream& s, const CountedString& target, CountedString& path);
// Gives the unnamed file open on handle the first free temporary name beside target, in path.
uint16_t NameTempBeside(uint16_t handle, const CountedString& target, CountedString& path);
