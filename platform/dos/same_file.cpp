// File identity on DOS: what the names and handles can tell.
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_registers.h"
#include "platform/dos/far_memory.h"
#include "platform/dos/file_marks.h"
#include "platform/dos_requests.h"
#include "platform/little_endian.h"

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

namespace {

// One copy of the far copy for the reads below.
[[gnu::noinline]] void CopyFar(uint16_t segment, uint16_t offset, uint16_t count, void* out) {
    FarCopyIn(segment, offset, count, out);
}

// Where a file's directory entry lies: the sector that holds it and its place there.
struct EntryPlace {
    uint32_t Sector;
    uint8_t Index;
};

// The directory entry of the file behind a handle, from the system file table: the handle's
// entry number in the process's handle table (PSP offsets 32h and 34h), the table's blocks from
// the list of lists (AH=52h, offset 4), entries of 3Bh bytes from DOS 4 on and 35h in DOS 3.1
// to 3.3 (DOS 3.0's differ: not read). An entry counts only where it agrees with what the
// handle answered (in use, the same size and stamp) and names a sector: a real DOS fills the
// table, but DOSBox and DOSBox-X keep no entries there (their INT 2Fh AX=1216h writes one on
// request, without the directory entry, and DOSBox 0.74's ends the emulator for a file on a
// disk image).
bool DirectoryEntryOf(uint16_t handle, const FileMarks& marks, EntryPlace& place) {
    const uint16_t version = DosVersion();
    const uint8_t major = static_cast<uint8_t>(version);
    if (major < 3 || version == 3) return false;
    const uint16_t entrySize = major >= 4 ? 0x3B : 0x35;
    uint8_t psp[6]; // PSP 32h: the handle count and the handle table's far address
    CopyFar(DosPspSegment, 0x32, sizeof psp, psp);
    if (handle >= ReadLe16(psp)) return false;
    uint8_t number =
        FarReadByte(ReadLe16(psp + 4), static_cast<uint16_t>(ReadLe16(psp + 2) + handle));
    if (number == 0xFF) return false; // a closed handle
    DosRegisters r = Request(0x5200);
    CallInt21(&r);
    uint8_t link[6]; // a far address, then (for a block) its entry count
    CopyFar(r.Es, static_cast<uint16_t>(r.Bx + 4), 4, link);
    // A chain longer than this is no table of a running DOS.
    for (uint8_t block = 0; block < 64; ++block) {
        const uint16_t offset = ReadLe16(link);
        const uint16_t segment = ReadLe16(link + 2);
        if (offset == 0xFFFF) return false;
        CopyFar(segment, offset, sizeof link, link);
        const uint16_t count = ReadLe16(link + 4);
        if (number < count) {
            uint8_t e[0x20];
            CopyFar(segment, static_cast<uint16_t>(offset + 6 + number * entrySize), sizeof e, e);
            if (ReadLe16(e) == 0 || ReadLe16(e + 0x0D) != marks.Time ||
                ReadLe16(e + 0x0F) != marks.Date || ReadLe32(e + 0x11) != marks.Size)
                return false;
            place.Sector = major >= 4 ? ReadLe32(e + 0x1B) : ReadLe16(e + 0x1D);
            place.Index = e[0x1F];
            return place.Sector != 0;
        }
        number = static_cast<uint8_t>(number - count);
    }
    return false;
}

} // namespace

// Two handles on one file (standard input redirected from the file that standard output
// appends to): both files, not devices, on the same drive, of the same size and stamp, and not
// empty (an empty file cannot feed itself); where the system file table holds both entries,
// the same directory entry. Under DOSBox and DOSBox-X it holds none, and two files that merely
// agree in drive, size and stamp (a copy that kept its date) count as one: the run is refused,
// and nothing is lost. Where this answers false, the input is still read no further than its
// length.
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
    if (first.Size == 0 || first.Size != second.Size || first.Time != second.Time ||
        first.Date != second.Date)
        return false;
    // A remote file's entry holds the redirector's record, not a directory entry.
    constexpr uint16_t kRemote = 0x8000;
    EntryPlace placeA;
    EntryPlace placeB;
    if (((infoA | infoB) & kRemote) == 0 && DirectoryEntryOf(a, first, placeA) &&
        DirectoryEntryOf(b, second, placeB))
        return placeA.Sector == placeB.Sector && placeA.Index == placeB.Index;
    return true;
}
