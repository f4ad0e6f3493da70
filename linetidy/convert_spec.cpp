#include "linetidy/convert_spec.h"

#include "linetidy/convert_file.h"

bool HasWildcard(const CountedString& name) {
    return FindChar(name, '*') != 0 || FindChar(name, '?') != 0;
}

void ConvertSpec(const CountedString& inName, const CountedString& outName) {
    if (!HasWildcard(inName)) {
        ConvertFile(inName, outName);
        return;
    }
}

void WalkDirectory(const CountedString&) {}
