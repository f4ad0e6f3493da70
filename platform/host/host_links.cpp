// The kernel's rule for links in sticky world-writable directories (/tmp), applied by the host
// itself, since it resolves links on its own and whatever the system's setting: such a link is
// followed only when it belongs to the user running the program or to the directory's owner.
// Otherwise a link that another user planted in /tmp would have the program rewrite a file of
// the victim's.
#include "platform/host/host_links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos_requests.h"
#include "platform/host/host_paths.h"

namespace {

constexpr int kMaxLinks = 40; // as the kernel: a longer chain is a loop

std::string DirectoryOf(const std::string& path) {
    std::string dir, name;
    SplitEntry(path, dir, name);
    return dir;
}

bool LinkMayBeFollowed(const std::string& link, const struct stat& st) {
    struct stat dir;
    if (lstat(DirectoryOf(link).c_str(), &dir) != 0) return false;
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return !shared || st.st_uid == geteuid() || st.st_uid == dir.st_uid;
}

} // namespace

bool HostFollowAllowed(const std::string& path) {
    std::string at = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        if (!LinkMayBeFollowed(at, st)) return false;
        char target[4096];
        const ssize_t n = readlink(at.c_str(), target, sizeof target - 1);
        if (n < 0) return true; // gone meanwhile: the open decides
        target[n] = 0;
        at = target[0] == '/' ? std::string(target) : DirectoryOf(at) + "/" + target;
    }
    return false;
}
