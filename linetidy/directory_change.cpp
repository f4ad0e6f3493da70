#include "linetidy/directory_change.h"

#include "lfn/lfn_requests.h"
#include "platform/dos_requests.h"

namespace linetidy {

using namespace lfn;

void SaveCurrentDirectory(CountedString& dir) {
    const uint8_t drive = DosCurrentDrive();
    dir.Length = 0;
    Append(dir, static_cast<char>('A' + drive));
    AppendText(dir, ":\\");
    char path[64];
    if (!DosCurrentDirectory(static_cast<uint8_t>(drive + 1), path).Failed()) {
        path[63] = 0;
        AppendText(dir, path);
    }
}

namespace {

// The drives whose current directory the run has noted for the return at its end, bit 0 for A.
uint32_t NotedDrives;

// Notes the current directory of a drive before the run first changes it: whatever ends the
// run, each drive gets its own back (DosRestoreAtExit).
void NoteDrive(uint8_t drive) {
    if (drive >= 32 || (NotedDrives & (uint32_t{1} << drive)) != 0) return;
    char path[68];
    path[0] = static_cast<char>('A' + drive);
    path[1] = ':';
    path[2] = '\\';
    if (DosCurrentDirectory(static_cast<uint8_t>(drive + 1), path + 3).Failed()) return;
    path[67] = 0;
    NotedDrives |= uint32_t{1} << drive;
    DosRestoreAtExit(drive, path);
}

// The drive a path names ("D:..."), else the current drive.
uint8_t DriveOf(const CountedString& dir) {
    if (dir.Length < 2 || dir.Text[1] != ':') return DosCurrentDrive();
    char letter = dir.Text[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
    return static_cast<uint8_t>(letter - 'A');
}

// Selects the drive a path begins with ("D:..."): false when it did not become current.
bool SelectDriveOf(const CountedString& dir) {
    if (dir.Length < 2 || dir.Text[1] != ':') return true;
    char letter = dir.Text[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
    const uint8_t drive = static_cast<uint8_t>(letter - 'A');
    (void)DosSelectDrive(drive);
    return DosCurrentDrive() == drive;
}

// Changes into dir by `change`, and where that fails under long names by the directory's short
// alias: the plain request knows short names only, so a directory such as "Program Files" is
// entered by its alias, as a long-named input is opened; else the walk would pass over every
// long-named directory without a word.
template <typename Change> DosAnswer ChangeInto(const CountedString& dir, Change change) {
    const ZText z(dir);
    const DosAnswer a = change(z);
    if (!a.Failed()) return a;
    CountedString alias;
    if (LfnShortPath(true, dir, alias).Failed() || Equal(alias, dir)) return a;
    return change(ZText(alias)).Failed() ? a : kDone;
}

} // namespace

DosAnswer EnterDirectory(const CountedString& dir) {
    NoteDrive(DriveOf(dir));
    if (!SelectDriveOf(dir)) return FailedWith(kInvalidDrive);
    return ChangeInto(dir, [](const char* z) { return DosChangeDirectory(z); });
}

DosAnswer EnterWalkLevel(const CountedString& dir) {
    NoteDrive(DriveOf(dir));
    if (!SelectDriveOf(dir)) return FailedWith(kInvalidDrive);
    return ChangeInto(dir, [](const char* z) { return DosEnterDirectory(z, false); });
}

DosAnswer EnterFoundDirectory(const CountedString& name, const ShortCountedName& alias) {
    NoteDrive(DosCurrentDrive());
    const DosAnswer a = DosEnterDirectory(ZText(name), true);
    if (!a.Failed() || alias.Length == 0) return a;
    // The plain request knows short names only: a long-named directory is entered by the alias
    // that the search gave for the same entry, a name in this very directory.
    char z[sizeof alias.Text + 1];
    uint8_t i = 0;
    for (; i < alias.Length && i < sizeof alias.Text; ++i)
        z[i] = alias.Text[i];
    z[i] = 0;
    return DosEnterDirectory(z, true).Failed() ? a : kDone;
}

DosAnswer LeaveWalkLevel(const CountedString& back) {
    NoteDrive(DriveOf(back));
    if (!SelectDriveOf(back)) return FailedWith(kInvalidDrive);
    const ZText z(back);
    return DosLeaveDirectory(z);
}

} // namespace linetidy
