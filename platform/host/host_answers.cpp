#include "platform/host/host_answers.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos_requests.h"

bool HostSwitchedOn(const char* variable) {
    const char* v = std::getenv(variable);
    return !(v != nullptr && (strcasecmp(v, "off") == 0 || std::strcmp(v, "0") == 0));
}

bool HostLongNamesOffered() {
    static const bool offered = HostSwitchedOn("DOSHOST_LFN");
    return offered;
}

uint16_t DosErrorFromErrno(int error, uint16_t notFound) {
    switch (error) {
    case ENOENT:
        return notFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return kPathNotFound;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
        return kAccessDenied;
    case EBADF:
        return kInvalidHandle;
    case ENOMEM:
        return kNotEnoughMemory;
    case EXDEV:
        return kNotSameDevice;
    case ENOSPC:
    case EDQUOT: // the user's share of the disk is full
        return kDiskFull;
    default:
        return kGeneralFailure;
    }
}
