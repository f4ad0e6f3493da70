// Wildcards and the directory walk.
#pragma once

#include "common/counted_string.h"

bool HasWildcard(const CountedString& name);
void ConvertSpec(const CountedString& inName, const CountedString& outName);
void WalkDirectory(const CountedString& dir);
