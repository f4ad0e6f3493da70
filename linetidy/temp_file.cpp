#include "linetidy/temp_file.h"

#include "common/string_routines.h"
#include "common/upcase.h"
#include "platform/dos_types.h"

namespace {

bool SameLetters(const char* text, const char* upper, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        if (UpcaseChar(text[i]) != upper[i]) return false;
    return true;
}

} // namespace

bool IsTempName(const CountedString& path) {
    const uint16_t start = LastPartStart(path);
    const char* name = path.Text + start;
    const uint16_t length = static_cast<uint16_t>(path.Length - start);
    if (length == 9) return SameLetters(name, "$TEMP.$$$", 9);
    if (length != 10 || name[5] < '1' || name[5] > '9') return false;
    return SameLetters(name, "$TEMP", 5) && SameLetters(name + 6, ".$$$", 4);
}

bool TempCandidate(const CountedString& target, uint8_t n, CountedString& path) {
    const uint16_t dir = LastPartStart(target);
    const uint16_t nameLength = n == 0 ? 9 : 10;
    if (dir + nameLength > kCountedMax) return false;
    path.Length = 0;
    AppendBytes(path, target.Text, dir);
    AppendText(path, "$TEMP");
    if (n != 0) Append(path, static_cast<char>('0' + n));
    AppendText(path, ".$$$");
    return true;
}

uint16_t CreateTempBeside(TextStream& s, const CountedString& target, CountedString& path) {
    for (uint8_t n = 0; n < kTempNames; ++n) {
        if (!TempCandidate(target, n, path)) return kPathNotFound;
        const uint16_t code = CreateNewOutput(s, path);
        if (code != kFileExists) return code;
    }
    return kFileExists;
}
