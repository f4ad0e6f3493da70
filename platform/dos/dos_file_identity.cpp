// What DOS files do not have: symbolic links, permission bits, and a rename that replaces a
// file. Each request answers "not offered", so the core takes its DOS path (erase, then rename).
#include "platform/dos_requests.h"

namespace {
constexpr DosAnswer kNotOffered{true, kLfnNotOffered};
}

DosAnswer DosReplaceFile(const char*, const char*) {
    return kNotOffered;
}

DosAnswer DosLinkTarget(const char*, char*) {
    return kNotOffered;
}

// An in-place conversion always replaces its file, as its attributes are reset by it.
bool DosLeavesUnchangedFiles() {
    return false;
}

DosAnswer DosCompareFile(uint16_t, uint32_t, const void*, uint32_t) {
    return kNotOffered;
}

DosAnswer DosCopyFromFile(uint16_t, uint32_t, uint32_t, uint16_t) {
    return kNotOffered;
}

DosAnswer DosInheritPermissions(uint16_t, uint16_t) {
    return kNotOffered;
}
