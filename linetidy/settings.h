// The converter's settings and counters for one run, owned by ProgramMain.
#pragma once

#include "common/counted_string.h"
#include "linetidy/line_end.h"

namespace linetidy {

using namespace common;

// What the command line asked for, read by ParseOptions and only read after it.
struct Settings {
    // The line engine's options, which it takes once per file.
    LineEnd LineEndMode;
    bool StripHighBit;
    uint16_t WrapWidth; // always 10 to 255
    bool TabsToSpaces;
    bool Quiet;
    bool Recurse;
    // A check: each file is converted in memory and compared, nothing is written, and a line
    // tells of each file that would change (host only: --check).
    bool CheckOnly;
    bool InputIsConsole;
    bool OutputIsConsole;
    CountedString InName;  // empty: standard input
    CountedString OutName; // empty: standard output
    CountedString StartDir;
    CountedString WalkRoot;
    // The walk's first directory as the name gave it: empty for the current directory, which
    // the walk starts in without looking it up again (its letter case is its own, and its
    // parents need not be listable); otherwise entered by this text, with WalkRoot, the
    // canonical form, for the network names that only it can reach.
    CountedString WalkStart;
};

// What the run has done, for the summary at its end.
struct RunCounts {
    int32_t FilesConverted;
    int32_t DirsConverted;
    int32_t FilesChanged; // by a check: the files that a conversion would change
};

} // namespace linetidy
