// The long-name requests of a Windows 95 machine; long names are the host's own names.
#include <sys/stat.h>

#include <cstring>

#include "platform/dos_requests.h"
#include "platform/host/host_answers.h"
#include "platform/host/host_names.h"
#include "platform/host/host_paths.h"

namespace {
const DosAnswer kNotOffered{true, kLfnNotOffered};
}

DosAnswer DosLfnDelete(const char* name, uint16_t, uint8_t required, uint8_t allowed) {
    if (!HostLongNamesOffered()) return kNotOffered;
    // The host deletes exactly the name it is given: a wildcard in an output name must never
    // widen a deletion to other files.
    std::string path;
    if (uint16_t e = ResolveDosPath(name, LastPart::MayBeMissing, path)) return Fail(e);
    bool exists = false;
    const uint16_t a = HostAttributes(path, exists);
    if (!exists) return Fail(kFileNotFound);
    if ((a & kAttrDirectory) != 0 || (a & required) != required ||
        (a & kAttrReadOnlyHiddenSystem & ~allowed) != 0)
        return Fail(kFileNotFound);
    return HostDelete(name);
}

DosAnswer DosLfnAttributes(const char* name, uint8_t action, uint16_t& attributes) {
    if (!HostLongNamesOffered()) return kNotOffered;
    if (action == 0) return HostGetAttributes(name, attributes);
    if (action == 1) return HostSetAttributes(name, attributes);
    return Fail(kInvalidFunction);
}

DosAnswer DosLfnRename(const char* oldName, const char* newName) {
    if (!HostLongNamesOffered()) return kNotOffered;
    return HostRename(oldName, newName);
}

DosAnswer DosLfnOpenCreate(const char* name, uint16_t mode, uint16_t attributes, uint16_t action,
                           uint16_t& actionTaken) {
    if (!HostLongNamesOffered()) return kNotOffered;
    // Create only, never open: the exclusive creation itself tells whether the name is taken.
    if (action == kLfnCreateMissing && !HasWildcardCharacter(name)) {
        const DosAnswer a = DosCreateNew(name, attributes);
        if (!a.Failed()) actionTaken = 2;
        return a;
    }
    std::string path;
    if (uint16_t e = ResolveDosPath(name, LastPart::MayBeMissing, path)) return Fail(e);
    struct stat st;
    DosAnswer a;
    uint16_t taken;
    if (lstat(path.c_str(), &st) != 0) {
        if ((action & kLfnCreateMissing) == 0) return Fail(kFileNotFound);
        a = DosCreateNew(name, attributes); // answers 80 should the name appear meanwhile
        taken = 2;
    } else if ((action & (kLfnOpenExisting | kLfnTruncateExisting)) == 0) {
        return Fail(kFileExists);
    } else if ((action & kLfnTruncateExisting) != 0) {
        a = DosCreate(name, attributes);
        taken = 3;
    } else {
        a = DosOpen(name, static_cast<uint8_t>(mode & 3));
        taken = 1;
    }
    if (!a.Failed()) actionTaken = taken;
    return a;
}

DosAnswer DosLfnPathName(const char* name, uint8_t kind, uint8_t, char* result) {
    if (!HostLongNamesOffered()) return kNotOffered;
    if (kind > 2) return Fail(kInvalidFunction);
    std::string path;
    if (uint16_t e = ResolveDosPath(name, LastPart::MustExist, path)) return Fail(e);
    // The host keeps no 8.3 aliases: the short and the long form are the same path.
    const std::string dos = DosPathFromHost(path);
    if (dos.size() > 260) return Fail(kPathNotFound);
    std::memcpy(result, dos.c_str(), dos.size() + 1);
    return Ok();
}
