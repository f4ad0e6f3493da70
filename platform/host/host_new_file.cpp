// Files the program creates and has not finished. An output is written unnamed (O_TMPFILE) in
// the directory it belongs to and gets its name only when its text is complete, so that a kill
// at any moment leaves nothing behind; where the file system refuses unnamed files, the file
// is created under its name and the exit or a signal erases it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/host_state.h"

namespace {

const DosAnswer kNotOffered{true, kLfnNotOffered};

// DOSHOST_UNNAMED=off creates named files only, as on a file system without O_TMPFILE.
bool UnnamedOffered() {
    static const bool offered = HostSwitchedOn("DOSHOST_UNNAMED");
    return offered;
}

// Read by the signal handler: a fixed buffer, and the flag set only once the path is whole.
constexpr size_t kPathRoom = 4096;
volatile sig_atomic_t Held = 0;
volatile sig_atomic_t HeldHasName = 0;
int HeldFd = -1;
char HeldPath[kPathRoom];

void SetHeldPath(const std::string& path) {
    HeldHasName = 0;
    if (path.empty() || path.size() >= kPathRoom) return;
    std::memcpy(HeldPath, path.c_str(), path.size() + 1);
    HeldHasName = 1;
}

std::string DirectoryOf(const std::string& hostPath) {
    const size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// The end signals are held off while a name is given and noted, so that a signal never finds
// a name the hold does not know yet, nor erases a name the program did not make.
struct EndSignalsBlocked {
    sigset_t Old;
    EndSignalsBlocked() {
        sigset_t s;
        sigemptyset(&s);
        for (const int n : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&s, n);
        sigprocmask(SIG_BLOCK, &s, &Old);
    }
    ~EndSignalsBlocked() { sigprocmask(SIG_SETMASK, &Old, nullptr); }
};

} // namespace

DosAnswer DosCreateUnnamed(const char* beside) {
    if (!UnnamedOffered() || HasWildcardCharacter(beside)) return kNotOffered;
    std::string path;
    if (uint16_t e = ResolveDosPath(beside, LastPart::MayBeMissing, path)) return Fail(e);
    const int fd = open(DirectoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A file system (or kernel) without unnamed files: the caller names its file.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return kNotOffered;
        return Fail(DosErrorFromErrno(errno, kPathNotFound));
    }
    NoteCreatedFile(fd, std::string());
    return Ok(static_cast<uint16_t>(fd));
}

DosAnswer DosNameUnnamed(uint16_t handle, const char* name) {
    if (HasWildcardCharacter(name)) return Fail(kPathNotFound);
    std::string path;
    if (uint16_t e = ResolveDosPath(name, LastPart::MayBeMissing, path)) return Fail(e);
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%u", static_cast<unsigned>(handle));
    const EndSignalsBlocked blocked;
    const ListingChange change = BeginEntryChange(path);
    // linkat never replaces an entry: a name that is taken meanwhile is refused, not lost.
    if (linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        const int error = errno;
        EndEntryChange(ListingChange{false}, path, false);
        return Fail(error == EEXIST ? kFileExists : DosErrorFromErrno(error, kPathNotFound));
    }
    EndEntryChange(change, path, true);
    NoteCreatedFile(handle, path);
    if (Held && HeldFd == handle) SetHeldPath(path);
    return Ok();
}

void DosHoldNewFile(uint16_t handle, const char* name) {
    HostCatchEndSignals();
    const EndSignalsBlocked blocked;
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
