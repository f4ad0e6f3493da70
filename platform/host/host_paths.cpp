#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/host_state.h"

bool HostLongNamesOffered() {
    static int offered = -1;
    if (offered < 0) {
        const char* v = std::getenv("DOSHOST_LFN");
        offered = (v != nullptr && (strcasecmp(v, "off") == 0 || std::strcmp(v, "0") == 0)) ? 0 : 1;
    }
    return offered == 1;
}

uint16_t DosErrorFromErrno(int error, uint16_t notFound) {
    switch (error) {
    case ENOENT:
        return notFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
        return 5;
    case EBADF:
        return 6;
    case ENOMEM:
        return 8;
    case EXDEV:
        return 17;
    case ENOSPC:
        return 39;
    default:
        return 31; // general failure
    }
}

namespace {

bool Exists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// The entry of dir whose name equals part without regard to case; empty when there is none.
std::string CaseMatch(const std::string& dir, const std::string& part) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return std::string();
    std::string found;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, part.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

bool IsDirectory(const std::string& p) {
    struct stat st;
    return stat(p.empty() ? "." : p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

uint16_t ResolveDosPath(const char* dosPath, LastPart last, std::string& hostPath) {
    std::string s(dosPath);
    for (char& c : s)
        if (c == '\\') c = '/';
    if (s.size() >= 2 && s[1] == ':') {
        const char drive = static_cast<char>(s[0] & ~0x20);
        if (drive != 'C') return 15;
        s.erase(0, 2);
    }
    if (s.empty()) return last == LastPart::MustExist ? 3 : 2;
    std::string out = s[0] == '/' ? "/" : "";
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string::npos) j = s.size();
        if (j > i) parts.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    const bool trailingSlash = s.size() > 1 && s.back() == '/';
    for (size_t k = 0; k < parts.size(); ++k) {
        const bool isLast = k + 1 == parts.size();
        const std::string& part = parts[k];
        if (!out.empty() && out.back() != '/') out += '/';
        if (part == "." || part == "..") {
            out += part;
            continue;
        }
        const std::string dir = out;
        if (!IsDirectory(dir.empty() ? "." : dir)) return 3;
        std::string name = part;
        if (!Exists(dir + part)) {
            const std::string m = CaseMatch(dir, part);
            if (!m.empty()) {
                name = m;
            } else if (!isLast || trailingSlash) {
                return 3;
            } else if (last == LastPart::MustExist) {
                return 2;
            }
        }
        out += name;
    }
    if (out.empty()) out = ".";
    hostPath = out;
    return 0;
}

std::string DosPathFromHost(const std::string& hostPath) {
    char* real = realpath(hostPath.c_str(), nullptr);
    std::string p = real != nullptr ? real : hostPath;
    std::free(real);
    std::string out = "C:";
    if (p.empty() || p[0] != '/') out += '\\';
    for (char c : p)
        out += c == '/' ? '\\' : c;
    return out;
}
