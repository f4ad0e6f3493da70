#include "linetidy/directory_change.h"

#include "platform/dos.h"

void SaveCurrentDirectory(CountedString& dir) {
    const uint8_t drive = DosCurrentDrive();
    dir.Length = 0;
    Append(dir, static_cast<char>('A' + drive));
    AppendText(dir, ":\\");
    char path[64];
    if (!DosCurrentDirectory(static_cast<uint8_t>(drive + 1), path).Carry) {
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
        if (DosCurrentDrive() != drive) return 15;
    }
    char z[256];
    ToZ(dir, z);
    const DosAnswer a = DosChangeDirectory(z);
    return a.Carry ? a.Ax : 0;
}
