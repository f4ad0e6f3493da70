// Wildcards and the directory walk.
#pragma once

#include "common/counted_string.h"
#include "linetidy/convert_file.h"
#include "linetidy/settings.h"

namespace linetidy {

using namespace common;

// The run's records as every conversion and the walk take them: one reference, however many
// records there are.
struct ConverterRun {
    const Settings& Options;
    RunCounts& Counts;
    FileConversion& File;
};

bool HasWildcard(const CountedString& name);
void ConvertSpec(const ConverterRun& run, const CountedString& inName,
                 const CountedString& outName);
void WalkDirectory(const ConverterRun& run, const CountedString& dir);

} // namespace linetidy
