// Replacing a file as Linux users expect it: one rename over the old file, which keeps its
// permission bits, owner and group, its letter case and its links; and the few questions about
// files and handles that DOS cannot answer (links, permission bits, two handles on one file).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos_requests.h"
#include "platform/host/host_answers.h"
#include "platform/host/host_handles.h"
#include "platform/host/host_links.h"
#include "platform/host/host_names.h"
#include "platform/host/host_paths.h"

namespace {

const DosAnswer kNotOffered{true, kLfnNotOffered};

// DOSHOST_REPLACE=off answers the replacement as DOS does (not offered), so that the erase and
// rename of the DOS build run end to end on real files too.
bool ReplaceOffered() {
    static const bool offered = HostSwitchedOn("DOSHOST_REPLACE");
    return offered;
}

// The bits a replaced or new file keeps: set-user-ID and set-group-ID are dropped, as dos2unix
// drops them; the sticky bit stays.
mode_t KeptBits(mode_t mode) {
    return mode & (S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO);
}

// The file at the end of a link chain, or the path itself when it is no link; st is the lstat
// of the path that it answers (a link's final file is looked at again).
uint16_t FinalFile(std::string& path, PathLook& look) {
    if (!look.Seen && lstat(path.c_str(), &look.St) != 0) return 0;
    look.Seen = true;
    if (!S_ISLNK(look.St.st_mode)) return 0;
    if (!HostFollowAllowed(path)) return kAccessDenied;
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return errno == ENOENT ? kFileNotFound : DosErrorFromErrno(errno, kPathNotFound);
    path = real;
    std::free(real);
    look.Seen = false;
    return 0;
}

} // namespace

DosAnswer DosReplaceFile(const char* oldName, const char* newName) {
    if (!ReplaceOffered()) return kNotOffered;
    std::string from, to;
    PathLook fromLook, toLook;
    if (uint16_t e = ResolveDosPath(oldName, LastPart::MustExist, from, fromLook)) return Fail(e);
    // Resolved as an output: a name that matches no file exactly is a new file as spelled,
    // except the input's own name spelled in other letter case (in place), which keeps its name.
    uint16_t e = ResolveDosPath(newName, LastPart::MayBeMissing, to, toLook);
    if (e != 0) return Fail(e == kFileNotFound ? kPathNotFound : e);
    struct stat src, dst;
    if (fromLook.Seen)
        src = fromLook.St;
    else if (lstat(from.c_str(), &src) != 0)
        return Fail(DosErrorFromErrno(errno));
    if (!S_ISREG(src.st_mode)) return Fail(kAccessDenied);
    bool present = false;
    if (toLook.Seen) {
        dst = toLook.St;
        present = true;
    } else {
        present = lstat(to.c_str(), &dst) == 0;
    }
    if (present) {
        // Devices, FIFOs, sockets and directories are never replaced by a file, nor is a link:
        // the caller names the file at a link's end itself (DosLinkTarget), so a link here
        // took the file's place since, and the rename would land wherever it leads.
        if (!S_ISREG(dst.st_mode)) return Fail(kAccessDenied);
        if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) return Ok();
        // The file stays its owner's; where that cannot be, it is left as it was.
        if ((dst.st_uid != src.st_uid || dst.st_gid != src.st_gid) &&
            chown(from.c_str(), dst.st_uid, dst.st_gid) != 0)
            return Fail(kAccessDenied);
        // The converted copy mostly has the bits already (it took the input's).
        if ((src.st_mode & 07777) != KeptBits(dst.st_mode) &&
            chmod(from.c_str(), KeptBits(dst.st_mode)) != 0)
            return Fail(kAccessDenied);
    } else if (HasWildcardCharacter(newName)) {
        return Fail(kPathNotFound); // a name with "*" or "?" is never given to a new file
    }
    return HostRenameEntry(from, to);
}

DosAnswer DosLinkTarget(const char* name, char* target) {
    std::string path;
    // The input just opened under this very name, which was no link at its open.
    const bool noLink = DirectDosPath(name, LastPart::MustExist, path) && OpenAsNoLink(path);
    PathLook look;
    if (noLink || ResolveDosPath(name, LastPart::MustExist, path, look) != 0 ||
        (!look.Seen && lstat(path.c_str(), &look.St) != 0) || !S_ISLNK(look.St.st_mode)) {
        std::strncpy(target, name, 255);
        target[255] = 0;
        return Ok();
    }
    look.Seen = true;
    if (uint16_t e = FinalFile(path, look)) return Fail(e);
    const std::string dos = DosPathFromHost(path);
    if (dos.size() > 255) return Fail(kPathNotFound); // never cut into another name
    std::memcpy(target, dos.c_str(), dos.size() + 1);
    return Ok();
}

// A new output gets what cp and dos2unix give a new file: the input's bits (a stream's 0666)
// less the umask, so that a strict umask keeps what the run creates to its user.
DosAnswer DosInheritPermissions(uint16_t fromHandle, uint16_t toHandle) {
    struct stat st;
    // Asked once: the program never changes it.
    static const mode_t mask = [] {
        const mode_t m = umask(0);
        umask(m);
        return m;
    }();
    const mode_t bits =
        HandleStat(fromHandle, st) && S_ISREG(st.st_mode) ? KeptBits(st.st_mode) : mode_t{0666};
    const mode_t mode = bits & ~mask;
    HandleChanged(toHandle);
    if (fchmod(toHandle, mode) != 0) return Fail(kAccessDenied);
    return Ok();
}

bool DosHandlesSameFile(uint16_t a, uint16_t b) {
    dev_t da, db;
    ino_t ia, ib;
    mode_t ka, kb;
    if (!HandleIdentity(a, da, ia, ka) || !HandleIdentity(b, db, ib, kb)) return false;
    return ka == S_IFREG && da == db && ia == ib;
}
