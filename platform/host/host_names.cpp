// Deletion, renaming and attributes of named files, shared by the short and long requests.
#include "platform/host/host_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos_requests.h"
#include "platform/host/host_answers.h"
#include "platform/host/host_handles.h"
#include "platform/host/host_paths.h"

namespace {

std::string BaseName(const std::string& p) {
    const size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

} // namespace

bool WriteProtected(mode_t mode) {
    return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

uint8_t AttributesOfEntry(mode_t mode, const std::string& name) {
    uint8_t a = S_ISDIR(mode) ? kAttrDirectory : kAttrArchive;
    if (WriteProtected(mode)) a |= kAttrReadOnly;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= kAttrHidden;
    return a;
}

uint16_t HostAttributes(const std::string& hostPath, bool& exists) {
    struct stat st;
    exists = stat(hostPath.c_str(), &st) == 0;
    if (!exists) return 0;
    return AttributesOfEntry(st.st_mode, BaseName(hostPath));
}

DosAnswer HostGetAttributes(const char* dosPath, uint16_t& attributes) {
    std::string path;
    if (uint16_t e = ResolveDosPath(dosPath, LastPart::MustExist, path)) return Fail(e);
    bool exists = false;
    const uint16_t a = HostAttributes(path, exists);
    if (!exists) return Fail(kFileNotFound);
    attributes = a;
    return Ok(a);
}

DosAnswer HostSetAttributes(const char* dosPath, uint16_t attributes) {
    // Set on the file an erase or a rename of the same name reaches, never on one of other
    // letter case.
    std::string path;
    if (uint16_t e = ResolveDosPath(dosPath, LastPart::MayBeMissing, path)) return Fail(e);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return Fail(DosErrorFromErrno(errno));
    // Only the read-only bit has a host form; hidden follows the name, system has none.
    mode_t mode = st.st_mode & 07777;
    if (attributes & kAttrReadOnly)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else if (WriteProtected(mode))
        mode |= S_IWUSR;
    if (chmod(path.c_str(), mode) != 0) return Fail(DosErrorFromErrno(errno));
    return Ok();
}

DosAnswer HostDelete(const char* dosPath) {
    // Erased as an output is replaced: never a file of other letter case but the input's own.
    std::string path;
    PathLook look;
    if (uint16_t e = ResolveDosPath(dosPath, LastPart::MayBeMissing, path, look)) return Fail(e);
    struct stat& st = look.St;
    if (!look.Seen && lstat(path.c_str(), &st) != 0) return Fail(DosErrorFromErrno(errno));
    if (S_ISDIR(st.st_mode)) return Fail(kAccessDenied);
    if (!S_ISLNK(st.st_mode) && WriteProtected(st.st_mode)) return Fail(kAccessDenied);
    const ListingChange change = BeginEntryChange(path);
    if (unlink(path.c_str()) != 0) {
        const int error = errno;
        EndEntryChange(ListingChange{false}, path, true);
        return Fail(DosErrorFromErrno(error));
    }
    EndEntryChange(change, path, false);
    return Ok();
}

bool HasWildcardCharacter(const char* dosPath) {
    for (const char* c = dosPath; *c != 0; ++c)
        if (*c == '*' || *c == '?') return true;
    return false;
}

DosAnswer HostRenameEntry(const std::string& from, const std::string& to) {
    ListingChange arriving;
    const ListingChange leaving = BeginRenameChange(from, to, arriving);
    if (rename(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        EndEntryChange(ListingChange{false}, to, true);
        return Fail(DosErrorFromErrno(error, kPathNotFound));
    }
    EndRenameChange(leaving, from, arriving, to);
    return Ok();
}

DosAnswer HostRename(const char* oldPath, const char* newPath) {
    if (HasWildcardCharacter(newPath)) return Fail(kPathNotFound);
    std::string from, to;
    PathLook fromLook, toLook;
    if (uint16_t e = ResolveDosPath(oldPath, LastPart::MustExist, from, fromLook)) return Fail(e);
    if (uint16_t e = ResolveDosPath(newPath, LastPart::MayBeMissing, to, toLook))
        return Fail(e == kFileNotFound ? kPathNotFound : e);
    struct stat& st = toLook.St;
    // DOS never renames over an existing name; a rename that only changes letter case is fine.
    if (toLook.Seen || lstat(to.c_str(), &st) == 0) {
        struct stat& self = fromLook.St;
        if ((!fromLook.Seen && lstat(from.c_str(), &self) != 0) || self.st_ino != st.st_ino ||
            self.st_dev != st.st_dev)
            return Fail(kAccessDenied);
    }
    return HostRenameEntry(from, to);
}

bool DosSameFile(const char* a, const char* b) {
    std::string pa, pb;
    if (ResolveDosPath(a, LastPart::MustExist, pa) != 0) return false;
    if (ResolveDosPath(b, LastPart::MustExist, pb) != 0) return false;
    struct stat sa, sb;
    if (stat(pa.c_str(), &sa) != 0 || stat(pb.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool DosHandleIsFile(uint16_t handle, const char* name) {
    std::string path;
    if (ResolveDosPath(name, LastPart::MustExist, path) != 0) return false;
    dev_t device;
    ino_t inode;
    mode_t kind;
    struct stat sn;
    if (!HandleIdentity(handle, device, inode, kind) || stat(path.c_str(), &sn) != 0) return false;
    return kind == S_IFREG && device == sn.st_dev && inode == sn.st_ino;
}
