// Drive C: over the host root; its current directory is the process's working directory.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/host_state.h"

uint8_t DosCurrentDrive() {
    return 2;
}

uint8_t DosSelectDrive(uint8_t) {
    return 3;
} // C: stays current: it is the only drive

DosAnswer DosCurrentDirectory(uint8_t drive, char* path) {
    if (drive != 0 && drive != 3) return Fail(kInvalidDrive);
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) return Fail(kPathNotFound);
    std::string dos = DosPathFromHost(buffer).substr(3); // without "C:\"
    if (dos.size() > 63) return Fail(kPathNotFound);     // DOS holds at most 64 bytes here
    std::memcpy(path, dos.c_str(), dos.size() + 1);
    return Ok(0x0100);
}

DosAnswer DosChangeDirectory(const char* path) {
    std::string host;
    if (uint16_t e = ResolveDosPath(path, LastPart::MustExist, host))
        return Fail(e == kFileNotFound ? kPathNotFound : e);
    if (chdir(host.c_str()) != 0) return Fail(kPathNotFound);
    return Ok();
}
