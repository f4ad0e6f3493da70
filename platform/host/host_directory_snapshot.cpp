// A search takes a snapshot of its directory when it starts: the matching names, "." and ".."
// first (not in the root), the others in byte order of the names it delivers. Files created or
// renamed while a search is open (the converter's temporary file) are therefore never delivered
// twice, and runs are reproducible. Each entry's attributes, size and time are read when it is
// delivered; an entry that has vanished by then is passed over. No descriptor is held between
// calls.
// - Device nodes, FIFOs and sockets are never offered, nor names DOS cannot write down (one
//   holding a backslash or a colon, or one that would not fit a 255-byte path after the
//   pattern's directory), so wildcards and walks pass over them.
// - Names beginning with "." (other than "." and "..") are hidden. Symbolic links are left out
//   of every search, as dos2unix passes over them: a wildcard or a walk converts only what lies
//   in its own directories, and a walk can never loop.
// - The short-name search sees only names that are valid 8.3 names, upper-cased as a FAT
//   directory holds them: the host keeps no 8.3 aliases, so a long name has no short form and
//   a short search passes it over, as a DOS without long names never shows it.
#include "platform/host/host_directory_snapshot.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos.h"
#include "platform/host/host_answers.h"
#include "platform/host/host_names.h"
#include "platform/host/host_paths.h"
#include "platform/host/host_short_names.h"
#include "platform/host/host_wildcard_match.h"

namespace {

constexpr uint8_t kAttrFiltered = kAttrHidden | kAttrSystem | kAttrDirectory;

// The entry's attributes as HostAttributes gives them, from one lstat (and a stat for a link).
uint8_t EntryAttributes(const std::string& dir, const std::string& name, bool& usable,
                        struct stat& st) {
    usable = false;
    const std::string path = dir + name;
    if (lstat(path.c_str(), &st) != 0) return 0;
    // A link is no file of the directory's own: its target may lie anywhere.
    if (S_ISLNK(st.st_mode)) return 0;
    // Devices, FIFOs and sockets are no files to convert: opening one could block or replace
    // it, so no search offers them.
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return 0;
    usable = true;
    return AttributesOfEntry(st.st_mode, name);
}

// Whether DOS can write the name down: a backslash would split it into directories, a colon
// would make a drive of what comes before it, and a name that does not fit the 255 bytes of a
// path after the pattern's directory would be cut into another name.
bool Expressible(const std::string& name, size_t dirLength) {
    return name.find_first_of("\\:") == std::string::npos && dirLength + name.size() <= 255;
}

bool Wanted(uint8_t attributes, uint8_t required, uint8_t allowed) {
    return (attributes & kAttrFiltered & ~allowed) == 0 && (attributes & required) == required;
}

} // namespace

// Splits a DOS pattern into its directory (resolved on the host) and its last component.
uint16_t OpenSnapshot(const char* pattern, bool shortNames, uint8_t required, uint8_t allowed,
                      Snapshot& snap) {
    const std::string p(pattern);
    const size_t cut = p.find_last_of("\\/:");
    std::string dirPart = cut == std::string::npos ? "" : p.substr(0, cut + 1);
    const std::string namePart = cut == std::string::npos ? p : p.substr(cut + 1);
    if (dirPart.empty() || dirPart.back() == ':') dirPart += '.';
    std::string host;
    if (uint16_t e = ResolveDosPath(dirPart.c_str(), LastPart::MustExist, host))
        return e == kInvalidDrive ? kInvalidDrive : kPathNotFound;
    struct stat st;
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
    if (host.back() != '/') host += '/';
    snap.Dir = host;
    snap.Required = required;
    snap.Allowed = allowed;

    DIR* d = opendir(host.c_str());
    if (d == nullptr) return DosErrorFromErrno(errno, kPathNotFound);
    std::vector<std::pair<std::string, unsigned char>> names;
    while (dirent* e = readdir(d))
        names.emplace_back(e->d_name, e->d_type);
    closedir(d);
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        const bool da = a.first == "." || a.first == "..";
        const bool db = b.first == "." || b.first == "..";
        if (da != db) return da;
        return a.first < b.first;
    });
    struct stat root;
    const bool atRoot =
        stat("/", &root) == 0 && root.st_ino == st.st_ino && root.st_dev == st.st_dev;
    // The pattern's own directory text: a match is used as that text followed by the name.
    const size_t dirLength = cut == std::string::npos ? 0 : cut + 1;
    for (const auto& [name, type] : names) {
        const bool dots = name == "." || name == "..";
        if (dots && atRoot) continue;
        if (!Expressible(name, dirLength)) continue;
        std::string shown = name;
        if (shortNames) {
            if (!dots && !IsValidShortName(name)) continue;
            shown = UpperName(name);
            if (!ShortMatch(namePart, shown)) continue;
        } else if (!DosWildcardMatch(namePart.c_str(), name.c_str())) {
            continue;
        }
        // Directory and hidden bits decide here; d_type saves a stat where it can.
        uint8_t kind = 0;
        if (!dots && name[0] == '.') kind |= kAttrHidden;
        bool isDir = false;
        struct stat est;
        bool usable = true;
        if (dots || type == DT_DIR) {
            isDir = true;
        } else if (type == DT_REG) {
            isDir = false;
        } else if (type == DT_CHR || type == DT_BLK || type == DT_FIFO || type == DT_SOCK) {
            continue;
        } else { // a link, or a file system that does not say
            const uint8_t a = EntryAttributes(host, name, usable, est);
            isDir = (a & kAttrDirectory) != 0;
        }
        if (!usable) continue;
        if (isDir) kind |= kAttrDirectory;
        // Hidden and directory are known here; the other attributes when the entry is delivered.
        if (!Wanted(kind, required & (kAttrHidden | kAttrDirectory), allowed)) continue;
        snap.Names.push_back(name);
        snap.Shown.push_back(shown);
    }
    if (shortNames) {
        // Upper-casing can change the order: deliver in the order of the names shown.
        std::vector<size_t> order(snap.Names.size());
        for (size_t k = 0; k < order.size(); ++k)
            order[k] = k;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const bool da = snap.Shown[a] == "." || snap.Shown[a] == "..";
            const bool db = snap.Shown[b] == "." || snap.Shown[b] == "..";
            if (da != db) return da;
            return !da && snap.Shown[a] < snap.Shown[b];
        });
        std::vector<std::string> names, shown;
        for (size_t k : order) {
            names.push_back(snap.Names[k]);
            shown.push_back(snap.Shown[k]);
        }
        snap.Names.swap(names);
        snap.Shown.swap(shown);
    }
    return 0;
}

// The next entry of a snapshot that still exists and still fits the mask.
bool NextEntry(Snapshot& snap, std::string& shown, uint8_t& attributes, struct stat& st) {
    while (snap.Next < snap.Names.size()) {
        const size_t k = snap.Next++;
        bool usable = false;
        attributes = EntryAttributes(snap.Dir, snap.Names[k], usable, st);
        if (!usable) continue;
        if (!Wanted(attributes, snap.Required, snap.Allowed)) continue;
        shown = snap.Shown[k];
        return true;
    }
    return false;
}
