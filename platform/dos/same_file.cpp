// File identity on DOS: what the names and handles can tell.
#include "platform/dos.h"

namespace {

// The canonical name: the long-name service's, else AH=60h's. False when neither gives one.
bool CanonicalName(const char* name, char* result) {
    if (!DosLfnPathName(name, 0, 0, result).Carry) return true;
    const DosAnswer answer = DosTrueName(name, result);
    return !answer.Carry && answer.Ax != 3 && answer.Ax != 15;
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

} // namespace

bool DosSameFile(const char* a, const char* b) {
    char first[261];
    char second[261];
    if (!CanonicalName(a, first) || !CanonicalName(b, second)) return false;
    for (uint16_t i = 0;; ++i) {
        if (Upper(first[i]) != Upper(second[i])) return false;
        if (first[i] == 0) return true;
    }
}

// A DOS handle does not tell which file it is open on: the answer is "cannot tell".
bool DosHandleIsFile(uint16_t, const char*) {
    return false;
}
