// File identity on DOS: what the names and handles can tell.
#include "platform/dos.h"
#include "platform/dos/file_marks.h"

namespace {

// The canonical name: the long-name service's, else AH=60h's. False when neither gives one.
bool CanonicalName(const char* name, char* result) {
    if (!DosLfnPathName(name, 0, 0, result).Failed()) return true;
    const DosAnswer answer = DosTrueName(name, result);
    return !answer.Failed() && answer.Value() != kPathNotFound && answer.Value() != kInvalidDrive;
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

bool MarksOf(uint16_t handle, FileMarks& marks) {
    uint32_t ignored = 0;
    if (DosGetFileTime(handle, marks.Time, marks.Date).Failed()) return false;
    if (DosSeek(handle, kSeekFromCurrent, 0, marks.Position).Failed()) return false;
    const bool sized = !DosSeek(handle, kSeekFromEnd, 0, marks.Size).Failed();
    (void)DosSeek(handle, kSeekFromStart, static_cast<int32_t>(marks.Position), ignored);
    return sized;
}

// A DOS handle does not say which file it is open on, but a file's size and stamp are the same
// through every handle. Two files that merely agree in both count as one: the caller then goes
// the safe way, through the temporary file, and loses nothing.
bool DosHandleIsFile(uint16_t handle, const char* name) {
    uint16_t info = 0;
    if (DosDeviceInfo(handle, info).Failed() || (info & kDeviceInfoIsDevice) != 0) return false;
    FileMarks open;
    if (!MarksOf(handle, open)) return false;
    const DosAnswer opened = DosOpen(name, kOpenRead);
    if (opened.Failed()) return false;
    FileMarks named;
    const bool known = MarksOf(opened.Value(), named);
    (void)DosClose(opened.Value());
    return known && open.Size == named.Size && open.Time == named.Time && open.Date == named.Date;
}

// Two handles on one file (standard input redirected from the file that standard output
// appends to): both files, not devices, on the same drive, of the same size and stamp, and not
// empty (an empty file cannot feed itself). The system file table holds more, the file's
// directory entry, but its request (INT 2Fh AX=1216h) fills only the name, drive, size and stamp
// under DOSBox and DOSBox-X, and ends Debian's DOSBox 0.74 outright for a file on a disk image.
// Two files that merely agree in all of it count as one: the run is refused, and nothing is
// lost; where this cannot tell, the input is still read no further than its length.
bool DosHandlesSameFile(uint16_t a, uint16_t b) {
    uint16_t infoA = 0;
    uint16_t infoB = 0;
    if (DosDeviceInfo(a, infoA).Failed() || DosDeviceInfo(b, infoB).Failed()) return false;
    constexpr uint16_t kDrive = 0x3F;
    if (((infoA | infoB) & kDeviceInfoIsDevice) != 0 || (infoA & kDrive) != (infoB & kDrive))
        return false;
    FileMarks first;
    FileMarks second;
    if (!MarksOf(a, first) || !MarksOf(b, second)) return false;
    return first.Size != 0 && first.Size == second.Size && first.Time == second.Time &&
           first.Date == second.Date;
}
