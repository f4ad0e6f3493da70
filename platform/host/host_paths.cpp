#include "platform/host/host_paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos_requests.h"
#include "platform/host/host_handles.h"

namespace {

bool Exists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// The names of the directory searched last. A walk looks up missing names ("$TEMP.$$$", a
// rename's target) in the same directory again and again; the listing is read once for as
// long as the directory stays as it was, and dropped whenever the host itself changes one.
// The names are indexed by their folded form, so that each lookup costs the same however large
// the directory is.
struct Listing {
    bool Valid = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    timespec Changed{};
    std::unordered_map<std::string, std::vector<std::string>> ByFolded;
};
Listing LastListing;

std::string Folded(const std::string& name) {
    std::string f(name);
    for (char& c : f)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return f;
}

void AddName(Listing& l, const std::string& name) {
    std::vector<std::string>& names = l.ByFolded[Folded(name)];
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

void RemoveName(Listing& l, const std::string& name) {
    const auto it = l.ByFolded.find(Folded(name));
    if (it == l.ByFolded.end()) return;
    std::vector<std::string>& names = it->second;
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    if (names.empty()) l.ByFolded.erase(it);
}

// The entry of dir whose name equals part without regard to case; empty when there is none.
std::string CaseMatch(const std::string& dir, const std::string& part) {
    const char* path = dir.empty() ? "." : dir.c_str();
    struct stat st;
    if (stat(path, &st) != 0) return std::string();
    Listing& l = LastListing;
    if (!l.Valid || l.Device != st.st_dev || l.Inode != st.st_ino ||
        l.Changed.tv_sec != st.st_mtim.tv_sec || l.Changed.tv_nsec != st.st_mtim.tv_nsec) {
        DIR* d = opendir(path);
        if (d == nullptr) return std::string();
        l.ByFolded.clear();
        while (dirent* e = readdir(d))
            AddName(l, e->d_name);
        closedir(d);
        l.Valid = true;
        l.Device = st.st_dev;
        l.Inode = st.st_ino;
        l.Changed = st.st_mtim;
    }
    const auto it = l.ByFolded.find(Folded(part));
    if (it == l.ByFolded.end()) return std::string();
    // Names that differ only in letter case: the first in byte order, whatever the disk's order.
    return *std::min_element(it->second.begin(), it->second.end());
}

bool IsDirectory(const std::string& p) {
    struct stat st;
    return stat(p.empty() ? "." : p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The last input found under another letter case: the directory, the spelling asked for and
// the name on disk.
struct InputSpelling {
    bool Valid = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    std::string Asked;
    std::string OnDisk;
};
InputSpelling LastInput;

bool DirectoryIdentity(const std::string& dir, dev_t& device, ino_t& inode) {
    struct stat st;
    if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

void RememberInput(const std::string& dir, const std::string& asked, const std::string& onDisk) {
    LastInput.Valid = asked != onDisk;
    if (!LastInput.Valid) return;
    // Another spelling was found by the listing just now, which is this directory's.
    if (LastListing.Valid) {
        LastInput.Device = LastListing.Device;
        LastInput.Inode = LastListing.Inode;
    } else {
        LastInput.Valid = DirectoryIdentity(dir, LastInput.Device, LastInput.Inode);
    }
    LastInput.Asked = asked;
    LastInput.OnDisk = onDisk;
}

// The name an output spelled `part` gets in dir, which holds no entry of exactly that name.
// The input's own name holds also after the input was erased to make room for its
// replacement, which then takes that name.
std::string OutputName(const std::string& dir, const std::string& part) {
    dev_t device;
    ino_t inode;
    if (LastInput.Valid && LastInput.Asked == part && DirectoryIdentity(dir, device, inode) &&
        device == LastInput.Device && inode == LastInput.Inode)
        return LastInput.OnDisk;
    return part;
}

} // namespace

void SplitEntry(const std::string& hostPath, std::string& dir, std::string& name) {
    const size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) {
        dir = ".";
        name = hostPath;
    } else {
        dir = slash == 0 ? "/" : hostPath.substr(0, slash);
        name = hostPath.substr(slash + 1);
    }
}

namespace {

bool ListingIsOf(const struct stat& st) {
    const Listing& l = LastListing;
    return l.Valid && l.Device == st.st_dev && l.Inode == st.st_ino &&
           l.Changed.tv_sec == st.st_mtim.tv_sec && l.Changed.tv_nsec == st.st_mtim.tv_nsec;
}

} // namespace

ListingChange BeginEntryChange(const std::string& hostPath) {
    std::string dir, name;
    SplitEntry(hostPath, dir, name);
    struct stat st;
    return ListingChange{LastListing.Valid && stat(dir.c_str(), &st) == 0 && ListingIsOf(st)};
}

void EndRenameChange(const ListingChange& leaving, const std::string& from,
                     const ListingChange& arriving, const std::string& to) {
    std::string fromDir, fromName, toDir, toName;
    SplitEntry(from, fromDir, fromName);
    SplitEntry(to, toDir, toName);
    if (fromDir != toDir || !leaving.Current || !arriving.Current) {
        EndEntryChange(leaving, from, false);
        EndEntryChange(arriving, to, true);
        return;
    }
    // Both names in one directory: one look after the rename serves both.
    ForgetPathFacts(from);
    ForgetPathFacts(to);
    Listing& l = LastListing;
    struct stat st;
    if (stat(toDir.c_str(), &st) != 0 || st.st_dev != l.Device || st.st_ino != l.Inode) {
        l.Valid = false;
        return;
    }
    RemoveName(l, fromName);
    AddName(l, toName);
    l.Changed = st.st_mtim;
}

ListingChange BeginRenameChange(const std::string& from, const std::string& to,
                                ListingChange& arriving) {
    std::string fromDir, fromName, toDir, toName;
    SplitEntry(from, fromDir, fromName);
    SplitEntry(to, toDir, toName);
    const ListingChange leaving = BeginEntryChange(from);
    arriving = fromDir == toDir ? leaving : BeginEntryChange(to);
    return leaving;
}

void EndEntryChange(const ListingChange& change, const std::string& hostPath, bool present) {
    ForgetPathFacts(hostPath);
    Listing& l = LastListing;
    if (!change.Current) {
        // The listing may be of this directory and no longer current: never trust it again.
        l.Valid = false;
        return;
    }
    std::string dir, name;
    SplitEntry(hostPath, dir, name);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || st.st_dev != l.Device || st.st_ino != l.Inode) {
        l.Valid = false;
        return;
    }
    if (present)
        AddName(l, name);
    else
        RemoveName(l, name);
    l.Changed = st.st_mtim;
}

namespace {

// A DOS path taken apart: the host form's leading "/" (or nothing), its components, whether
// it ends in a slash, and the components joined as spelled.
struct PathParts {
    std::string Root;
    std::vector<std::string> Parts;
    bool TrailingSlash = false;
    std::string Direct;
};

uint16_t SplitDosPath(const char* dosPath, LastPart last, PathParts& p) {
    std::string s(dosPath);
    for (char& c : s)
        if (c == '\\') c = '/';
    if (s.size() >= 2 && s[1] == ':') {
        const char drive = static_cast<char>(s[0] & ~0x20);
        if (drive != 'C') return kInvalidDrive;
        s.erase(0, 2);
    }
    if (s.empty()) return last != LastPart::MayBeMissing ? kPathNotFound : kFileNotFound;
    p.Root = s[0] == '/' ? "/" : "";
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string::npos) j = s.size();
        if (j > i) p.Parts.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    p.TrailingSlash = s.size() > 1 && s.back() == '/';
    p.Direct = p.Root;
    for (size_t k = 0; k < p.Parts.size(); ++k) {
        if (k > 0) p.Direct += '/';
        p.Direct += p.Parts[k];
    }
    if (p.Direct.empty()) p.Direct = ".";
    return 0;
}

} // namespace

bool DirectDosPath(const char* dosPath, LastPart last, std::string& hostPath) {
    PathParts p;
    if (SplitDosPath(dosPath, last, p) != 0 || p.TrailingSlash || p.Parts.empty()) return false;
    // An output named as the input was asked for takes the input's own name, which only the
    // full lookup knows.
    if (last == LastPart::MayBeMissing && LastInput.Valid && LastInput.Asked == p.Parts.back())
        return false;
    hostPath = p.Direct;
    return true;
}

void FoundDirectly(LastPart last) {
    if (last == LastPart::Input) LastInput.Valid = false;
}

uint16_t ResolveDosPath(const char* dosPath, LastPart last, std::string& hostPath) {
    PathLook look;
    return ResolveDosPath(dosPath, last, hostPath, look);
}

uint16_t ResolveDosPath(const char* dosPath, LastPart last, std::string& hostPath, PathLook& look) {
    look.Seen = false;
    PathParts p;
    if (uint16_t e = SplitDosPath(dosPath, last, p)) return e;
    std::string out = p.Root;
    const std::vector<std::string>& parts = p.Parts;
    const bool trailingSlash = p.TrailingSlash;
    // A name spelled as it stands on disk needs no search: one look decides, unless the
    // caller has just found nothing there.
    const std::string& direct = p.Direct;
    const bool directMissing = look.DirectMissing;
    look.DirectMissing = false;
    if (!directMissing && lstat(direct.c_str(), &look.St) == 0 &&
        (!trailingSlash || IsDirectory(direct))) {
        look.Seen = true;
        if (last == LastPart::Input) LastInput.Valid = false;
        hostPath = direct;
        return 0;
    }
    bool exact = true; // every component so far as spelled: the direct look covered it
    for (size_t k = 0; k < parts.size(); ++k) {
        const bool isLast = k + 1 == parts.size();
        const std::string& part = parts[k];
        if (!out.empty() && out.back() != '/') out += '/';
        if (part == "." || part == "..") {
            out += part;
            continue;
        }
        const std::string dir = out;
        // The current and the root directory are always there.
        if (!dir.empty() && dir != "/" && !IsDirectory(dir)) return kPathNotFound;
        std::string name = part;
        const bool missing = (isLast && exact && !trailingSlash) || !Exists(dir + part);
        if (missing && isLast && !trailingSlash && last == LastPart::MayBeMissing) {
            name = OutputName(dir, part);
        } else if (missing) {
            const std::string m = CaseMatch(dir, part);
            if (!m.empty()) {
                name = m;
                exact = false;
            } else if (!isLast || trailingSlash) {
                return kPathNotFound;
            } else if (last != LastPart::MayBeMissing) {
                return kFileNotFound;
            }
        }
        if (isLast && last == LastPart::Input) RememberInput(dir, part, name);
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
