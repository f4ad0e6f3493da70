#include "linetidy/directory_change.h"

#include "lfn/lfn_requests.h"
#include "platform/dos.h"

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

uint16_t EnterDirectory(const CountedString& dir) {
    if (dir.Length >= 2 && dir.Text[1] == ':') {
        char letter = dir.Text[0];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
        const uint8_t drive = static_cast<uint8_t>(letter - 'A');
        (void)DosSelectDrive(drive);
        if (DosCurrentDrive() != drive) return kInvalidDrive;
    }
    char z[256];
    ToZ(dir, z);
    const DosAnswer a = DosChangeDirectory(z);
    if (!a.Failed()) return 0;
    // The plain request knows short names only, so under long names a directory such as
    // "Program Files" is entered by its short alias, as a long-named input is opened; else
    // the walk would pass over every long-named directory without a word.
    CountedString alias;
    if (LfnShortPath(true, dir, alias) != 0 || Equal(alias, dir)) return a.Error();
    ToZ(alias, z);
    return DosChangeDirectory(z).Failed() ? a.Error() : 0;
}
