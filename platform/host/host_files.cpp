// File handles over POSIX descriptors: a DOS handle is the descriptor number.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/dos_requests.h"
#include "platform/host/host_answers.h"
#include "platform/host/host_dos_time.h"
#include "platform/host/host_handles.h"
#include "platform/host/host_links.h"
#include "platform/host/host_names.h"
#include "platform/host/host_paths.h"
#include "platform/host/host_start.h"
#include "platform/stream_block.h"

namespace {

// The host keeps a stamp at full precision: the last stamp handed out is remembered with its
// packed form, so that copying that packed form onto another file copies the exact time.
struct StampMemory {
    uint16_t Time = 0;
    uint16_t Date = 0;
    timespec Exact{};
    bool Valid = false;
};
StampMemory LastStamp;

// Opens what is not a regular file (a device or a FIFO) without waiting for the other side: a
// FIFO that nobody writes to reads as empty, one that nobody reads from is refused. Then the
// descriptor blocks as a stream does.
int OpenStream(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fd;
    const int was = fcntl(fd, F_GETFL);
    if (was >= 0) (void)fcntl(fd, F_SETFL, was & ~O_NONBLOCK);
    return fd;
}

uint16_t OpenError(int error) {
    return error == ENXIO ? kAccessDenied : DosErrorFromErrno(error);
}

// A link in the last part that leads nowhere: such a name is no file, and nothing is created
// through it.
bool DanglingLink(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0;
}

} // namespace

namespace {

// A file to be read, opened with one open and one fstat, which the host keeps for the
// handle's later questions. Answers false, with the open's errno, where the open is refused:
// the caller then decides as the lookup always has.
bool OpenToRead(const std::string& path, bool followLink, DosAnswer& answer, int& error) {
    // Nothing waits for a FIFO's writer.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = open(path.c_str(), flags);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        error = errno;
        close(fd);
        return false;
    }
    if (S_ISDIR(st.st_mode) || S_ISSOCK(st.st_mode)) {
        close(fd);
        answer = Fail(kAccessDenied);
        return true;
    }
    // A stream blocks as streams do; for a regular file the flag means nothing.
    if (!S_ISREG(st.st_mode)) {
        const int was = fcntl(fd, F_GETFL);
        if (was >= 0) (void)fcntl(fd, F_SETFL, was & ~O_NONBLOCK);
    }
    NoteOpenedHandle(fd, st, path, !followLink);
    answer = Ok(static_cast<uint16_t>(fd));
    return true;
}

} // namespace

DosAnswer DosOpen(const char* name, uint8_t mode) {
    const int access = mode & kOpenAccessBits;
    std::string path;
    PathLook look;
    DosAnswer answer;
    int error = 0;
    // Under the name as spelled first, following no link (the lookup follows it).
    if (access == kOpenRead && DirectDosPath(name, LastPart::Input, path)) {
        if (OpenToRead(path, false, answer, error)) {
            FoundDirectly(LastPart::Input);
            return answer;
        }
        look.DirectMissing = error == ENOENT;
    }
    const LastPart part = access == kOpenRead ? LastPart::Input : LastPart::MustExist;
    if (uint16_t e = ResolveDosPath(name, part, path, look)) return Fail(e);
    if (!HostFollowAllowed(path)) return Fail(kAccessDenied);
    if (access == kOpenRead && OpenToRead(path, true, answer, error)) return answer;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return Fail(DosErrorFromErrno(errno));
    if (S_ISDIR(st.st_mode) || S_ISSOCK(st.st_mode)) return Fail(kAccessDenied);
    if (access != kOpenRead && WriteProtected(st.st_mode)) return Fail(kAccessDenied);
    const int flags = access == kOpenRead ? O_RDONLY : access == kOpenWrite ? O_WRONLY : O_RDWR;
    const int fd =
        S_ISREG(st.st_mode) ? open(path.c_str(), flags | O_CLOEXEC) : OpenStream(path, flags);
    if (fd < 0) return Fail(OpenError(errno));
    return Ok(static_cast<uint16_t>(fd));
}

DosAnswer DosCreate(const char* name, uint16_t attributes) {
    if (HasWildcardCharacter(name)) return Fail(kPathNotFound);
    std::string path;
    if (uint16_t e = ResolveDosPath(name, LastPart::MayBeMissing, path)) return Fail(e);
    if (DanglingLink(path)) return Fail(kFileNotFound);
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        // DOS refuses to truncate a read-only file, also for a privileged user.
        if (S_ISDIR(st.st_mode) || S_ISSOCK(st.st_mode) || WriteProtected(st.st_mode))
            return Fail(kAccessDenied);
        // A device or FIFO is written as the stream it is, never truncated or replaced.
        if (!S_ISREG(st.st_mode)) {
            const int fd = OpenStream(path, O_WRONLY);
            if (fd < 0) return Fail(OpenError(errno));
            return Ok(static_cast<uint16_t>(fd));
        }
    }
    const mode_t mode = (attributes & kAttrReadOnly) ? 0444 : 0666;
    const ListingChange change = BeginEntryChange(path);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        const int error = errno;
        EndEntryChange(ListingChange{false}, path, true);
        return Fail(DosErrorFromErrno(error, kPathNotFound));
    }
    EndEntryChange(change, path, true);
    return Ok(static_cast<uint16_t>(fd));
}

DosAnswer DosCreateNew(const char* name, uint16_t attributes) {
    if (HasWildcardCharacter(name)) return Fail(kPathNotFound);
    // Readable by the owner alone while it is written; a link or any other entry of the name
    // (also one of other letter case, which the lookup found) is never opened.
    const mode_t mode = (attributes & kAttrReadOnly) ? 0400 : 0600;
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    std::string path;
    // First under the name as spelled: an entry there answers as the lookup would find it;
    // any other refusal is decided after the full lookup.
    if (DirectDosPath(name, LastPart::MayBeMissing, path)) {
        const ListingChange change = BeginEntryChange(path);
        const int fd = open(path.c_str(), kFlags, mode);
        if (fd >= 0) {
            EndEntryChange(change, path, true);
            NoteCreatedFile(fd, path);
            return Ok(static_cast<uint16_t>(fd));
        }
        if (errno == EEXIST) return Fail(kFileExists);
    }
    if (uint16_t e = ResolveDosPath(name, LastPart::MayBeMissing, path)) return Fail(e);
    const ListingChange change = BeginEntryChange(path);
    const int fd = open(path.c_str(), kFlags, mode);
    if (fd < 0) {
        const int error = errno;
        EndEntryChange(ListingChange{false}, path, true);
        return Fail(error == EEXIST ? kFileExists : DosErrorFromErrno(error, kPathNotFound));
    }
    EndEntryChange(change, path, true);
    NoteCreatedFile(fd, path);
    return Ok(static_cast<uint16_t>(fd));
}

DosAnswer DosClose(uint16_t handle) {
    HandleClosed(handle);
    // The descriptor is released whatever close answers; its error is the file system's last
    // word on what was written (a network file system's deferred write, a quota), so it is
    // answered as it came.
    if (close(handle) != 0) return Fail(DosErrorFromErrno(errno));
    return Ok();
}

// The converter's stream blocks and DOS's own reads and writes are one routine on the host.
DosAnswer DosRead(uint16_t handle, void* buffer, uint16_t count) {
    const StreamAnswer a = StreamRead(handle, buffer, count);
    return DosAnswer{a.Carry, static_cast<uint16_t>(a.Count)};
}

DosAnswer DosWrite(uint16_t handle, const void* buffer, uint16_t count) {
    const StreamAnswer a = StreamWrite(handle, buffer, count);
    return DosAnswer{a.Carry, static_cast<uint16_t>(a.Count)};
}

DosAnswer DosSeek(uint16_t handle, uint8_t method, int32_t offset, uint32_t& position) {
    const int whence = method == kSeekFromStart     ? SEEK_SET
                       : method == kSeekFromCurrent ? SEEK_CUR
                                                    : SEEK_END;
    const off_t r = lseek(handle, offset, whence);
    if (r < 0) return Fail(errno == EBADF ? kInvalidHandle : kSeekError);
    position = static_cast<uint32_t>(r);
    return Ok(static_cast<uint16_t>(position & 0xFFFF));
}

DosAnswer DosGetFileTime(uint16_t handle, uint16_t& time, uint16_t& date) {
    struct stat st;
    if (!HandleStat(handle, st)) return Fail(kInvalidHandle);
    if (!S_ISREG(st.st_mode))
        return Fail(kInvalidFunction); // a pipe or device has no stamp of its own
    PackTime(st.st_mtim.tv_sec, time, date);
    LastStamp = StampMemory{time, date, st.st_mtim, true};
    return Ok();
}

DosAnswer DosSetFileTime(uint16_t handle, uint16_t time, uint16_t date) {
    mode_t kind;
    if (!HandleKind(handle, kind)) return Fail(kInvalidHandle);
    if (kind != S_IFREG) return Ok();
    const bool exact = LastStamp.Valid && LastStamp.Time == time && LastStamp.Date == date;
    const timespec stamp = exact ? LastStamp.Exact : UnpackTime(time, date);
    timespec times[2] = {{0, UTIME_OMIT}, stamp};
    HandleChanged(handle);
    if (futimens(handle, times) != 0) return Fail(kAccessDenied);
    return Ok();
}

DosAnswer DosDeviceInfo(uint16_t handle, uint16_t& info) {
    if (HostStreamCountsAsConsole(handle))
        return Ok(info = kDeviceInfoIsDevice | kDeviceInfoConsoleInput | kDeviceInfoConsoleOutput);
    mode_t kind;
    if (!HandleKind(handle, kind)) return Fail(kInvalidHandle);
    if (kind == S_IFCHR || kind == S_IFIFO || kind == S_IFSOCK) {
        // A stream that is no file: a device, as DOS knows them.
        info = kDeviceInfoIsDevice;
        if (isatty(handle)) info |= kDeviceInfoConsoleInput | kDeviceInfoConsoleOutput;
        return Ok(info);
    }
    info = 0x0002; // a file on drive C:, as DOS reports pipes and redirections
    return Ok(info);
}

DosAnswer DosDelete(const char* name) {
    return HostDelete(name);
}
DosAnswer DosRename(const char* oldName, const char* newName) {
    return HostRename(oldName, newName);
}
DosAnswer DosGetAttributes(const char* name, uint16_t& attributes) {
    return HostGetAttributes(name, attributes);
}
DosAnswer DosSetAttributes(const char* name, uint16_t attributes) {
    return HostSetAttributes(name, attributes);
}
