// Files the program creates and has not finished. An output is written unnamed (O_TMPFILE) in
// the directory it belongs to and gets its name only when its text is complete, so that a kill
// at any moment leaves nothing behind; where the file system refuses unnamed files, the file
// is created under its name and the exit or a signal erases it.
#include "platform/host/host_new_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos_requests.h"
#include "platform/host/host_answers.h"
#include "platform/host/host_handles.h"
#include "platform/host/host_names.h"
#include "platform/host/host_paths.h"
#include "platform/host/host_signals.h"

namespace {

const DosAnswer kNotOffered{true, kLfnNotOffered};

// DOSHOST_UNNAMED=off creates named files only, as on a file system without O_TMPFILE. An
// unnamed file is named through /proc/self/fd, so without /proc (some containers) none is made.
bool UnnamedOffered() {
    static const bool offered =
        HostSwitchedOn("DOSHOST_UNNAMED") && access("/proc/self/fd", X_OK) == 0;
    return offered;
}

// Read by the signal handler: a fixed buffer, and the flag set only once the path is whole.
constexpr size_t kPathRoom = 4096;
volatile sig_atomic_t Held = 0;
volatile sig_atomic_t HeldHasName = 0;
volatile sig_atomic_t HeldFd = -1;
char HeldPath[kPathRoom];

void SetHeldPath(const std::string& path) {
    HeldHasName = 0;
    if (path.empty() || path.size() >= kPathRoom) return;
    std::memcpy(HeldPath, path.c_str(), path.size() + 1);
    HeldHasName = 1;
}

} // namespace

DosAnswer DosCreateUnnamed(const char* beside) {
    if (!UnnamedOffered() || HasWildcardCharacter(beside)) return kNotOffered;
    // Only the directory is looked up: the name itself is given at the end.
    const std::string dos(beside);
    const size_t cut = dos.find_last_of("\\/:");
    std::string dir = ".";
    if (cut != std::string::npos) {
        const std::string part = dos.substr(0, cut + 1) + ".";
        if (uint16_t e = ResolveDosPath(part.c_str(), LastPart::MustExist, dir))
            return Fail(e == kFileNotFound ? kPathNotFound : e);
    }
    const int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A file system (or kernel) without unnamed files: the caller names its file.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return kNotOffered;
        return Fail(DosErrorFromErrno(errno, kPathNotFound));
    }
    NoteCreatedFile(fd, std::string());
    return Ok(static_cast<uint16_t>(fd));
}

namespace {

// linkat never replaces an entry: a name that is taken meanwhile is refused, not lost.
int LinkUnnamed(uint16_t handle, const std::string& path) {
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%u", static_cast<unsigned>(handle));
    const ListingChange change = BeginEntryChange(path);
    if (linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        const int error = errno;
        EndEntryChange(ListingChange{false}, path, false);
        return error;
    }
    EndEntryChange(change, path, true);
    return 0;
}

} // namespace

DosAnswer DosNameUnnamed(uint16_t handle, const char* name, bool replaces) {
    // ext4 writes out a file renamed over another before the rename (its guard against a
    // crash), which can take long for a large one: that wait is taken here, while the file
    // has no name yet, and the rename finds nothing left to do. Started, not awaited.
    if (replaces) (void)sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (HasWildcardCharacter(name)) return Fail(kPathNotFound);
    std::string path;
    // As spelled first: a directory spelled in other letter case is looked up after.
    int error = ENOENT;
    if (DirectDosPath(name, LastPart::MayBeMissing, path)) error = LinkUnnamed(handle, path);
    if (error == ENOENT) {
        if (uint16_t e = ResolveDosPath(name, LastPart::MayBeMissing, path)) return Fail(e);
        error = LinkUnnamed(handle, path);
    }
    if (error != 0)
        return Fail(error == EEXIST ? kFileExists : DosErrorFromErrno(error, kPathNotFound));
    NoteCreatedFile(handle, path);
    // A signal between the link and this line leaves the name: a few instructions, against a
    // mask request around every naming.
    if (Held && HeldFd == handle) SetHeldPath(path);
    return Ok();
}

void DosHoldNewFile(uint16_t handle, const char* name) {
    HostAtEndSignal(HostDiscardHeldFile);
    // Not held while the record changes: a signal meanwhile finds nothing to erase.
    Held = 0;
    HeldFd = handle;
    std::string path;
    // The host noted the path it created or named the file under.
    if (name != nullptr && HandlePath(handle, path))
        SetHeldPath(path);
    else
        HeldHasName = 0;
    Held = 1;
}

void DosReleaseNewFile() {
    Held = 0;
}

// Async-signal-safe: a close and an unlink of the path noted in advance.
void HostDiscardHeldFile() {
    if (!Held) return;
    Held = 0;
    close(HeldFd);
    if (HeldHasName) unlink(HeldPath);
}
