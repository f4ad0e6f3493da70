#include "linetidy/temp_file.h"

#include "common/string_routines.h"
#include "common/upcase.h"
#include "platform/dos_types.h"

namespace linetidy {

using namespace common;

namespace {

bool SameLetters(const char* text, const char* upper, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        if (UpcaseChar(text[i]) != upper[i]) return false;
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool IsTempName(const CountedString& path) {
    const uint16_t start = LastPartStart(path);
    const char* name = path.Text + start;
    const uint16_t length = static_cast<uint16_t>(path.Length - start);
    if (length < 9 || length > 12) return false;
    const uint16_t digits = static_cast<uint16_t>(length - 9);
    if (!SameLetters(name, "$TEMP", 5) || !SameLetters(name + 5 + digits, ".$$$", 4)) return false;
    // "$TEMP0.$$$" or "$TEMP01.$$$" is no name the program makes.
    if (digits > 0 && name[5] == '0') return false;
    for (uint16_t i = 0; i < digits; ++i)
        if (!IsDigit(name[5 + i])) return false;
    return true;
}

bool TempCandidate(const CountedString& target, uint16_t n, CountedString& path) {
    const uint16_t dir = LastPartStart(target);
    const uint16_t digits = n == 0 ? 0 : n < 10 ? 1 : n < 100 ? 2 : 3;
    if (dir + 9 + digits > kCountedMax) return false;
    path.Length = 0;
    AppendBytes(path, target.Text, dir);
    AppendText(path, "$TEMP");
    if (n != 0) AppendDecimal(path, n);
    AppendText(path, ".$$$");
    return true;
}

} // namespace linetidy
