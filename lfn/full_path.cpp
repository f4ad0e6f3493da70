#include "lfn/full_path.h"

// Placeholder until canonical names are built: the path as given.
void FullPath(const CountedString& path, CountedString& result) {
    AssignString(result, path);
}
