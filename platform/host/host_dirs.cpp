// Drive C: over the host root; its current directory is the process's working directory.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/dos_requests.h"
#include "platform/host/host_answers.h"
#include "platform/host/host_paths.h"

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

namespace {

// The walk's levels: the handle of the directory each level came from, innermost last, and the
// handle of the directory entered last. O_PATH needs no read permission: a directory that can
// be entered can be come back to, whether or not it can be listed.
std::vector<int> WayBack;
int Entered = -1;

constexpr int kLevelFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

int OpenLevel(const char* path, bool found) {
    const int flags = kLevelFlags | (found ? O_NOFOLLOW : 0);
    std::string host;
    if (DirectDosPath(path, LastPart::MustExist, host)) {
        const int fd = open(host.c_str(), flags);
        if (fd >= 0 || errno != ENOENT) return fd;
    }
    if (uint16_t e = ResolveDosPath(path, LastPart::MustExist, host)) {
        errno = e == kAccessDenied ? EACCES : ENOENT;
        return -1;
    }
    return open(host.c_str(), flags);
}

} // namespace

DosAnswer DosEnterDirectory(const char* path, bool found) {
    // A found entry is opened without following a link (O_NOFOLLOW with O_DIRECTORY refuses
    // one), so that a directory swapped for a link after the search never leads outside.
    const int fd = OpenLevel(path, found);
    if (fd < 0) return Fail(errno == EACCES ? kAccessDenied : kPathNotFound);
    const int from = Entered >= 0 ? Entered : open(".", kLevelFlags);
    if (from < 0 || fchdir(fd) != 0) {
        const int error = errno;
        if (from >= 0 && from != Entered) close(from);
        close(fd);
        return Fail(DosErrorFromErrno(error, kPathNotFound));
    }
    WayBack.push_back(from);
    Entered = fd;
    return Ok();
}

DosAnswer DosLeaveDirectory(const char* back) {
    if (WayBack.empty()) return DosChangeDirectory(back);
    const int to = WayBack.back();
    if (fchdir(to) != 0) return Fail(DosErrorFromErrno(errno, kPathNotFound));
    WayBack.pop_back();
    close(Entered);
    Entered = to;
    // Back where the walk began: the start's handle is not needed any more.
    if (WayBack.empty()) {
        close(Entered);
        Entered = -1;
    }
    return Ok();
}

// The host's current directory is its process's own and ends with it: nothing to restore.
void DosRestoreAtExit(uint8_t, const char*) {}
