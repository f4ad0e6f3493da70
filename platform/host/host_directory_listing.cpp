// A search takes a listing of its directory when it starts: the matching names, "." and ".."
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
#include "platform/host/host_directory_listing.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_requests.h"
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

namespace {

// The pattern's directory as the host names it, ending in "/", with its stat; its text, up to
// and including the last separator, and the last component, the name part matched.
struct PatternParts {
    std::string Host;
    struct stat St;
    size_t DirLength;
    std::string NamePart;
};

uint16_t SplitPattern(const char* pattern, PatternParts& parts) {
    const std::string p(pattern);
    const size_t cut = p.find_last_of("\\/:");
    std::string dirPart = cut == std::string::npos ? "" : p.substr(0, cut + 1);
    parts.NamePart = cut == std::string::npos ? p : p.substr(cut + 1);
    parts.DirLength = cut == std::string::npos ? 0 : cut + 1;
    if (dirPart.empty() || dirPart.back() == ':') dirPart += '.';
    if (uint16_t e = ResolveDosPath(dirPart.c_str(), LastPart::MustExist, parts.Host))
        return e == kInvalidDrive ? kInvalidDrive : kPathNotFound;
    if (stat(parts.Host.c_str(), &parts.St) != 0 || !S_ISDIR(parts.St.st_mode))
        return kPathNotFound;
    if (parts.Host.back() != '/') parts.Host += '/';
    return 0;
}

// The directory's names with their types, "." and ".." first, the others in byte order.
uint16_t ReadNames(const std::string& host,
                   std::vector<std::pair<std::string, unsigned char>>& names) {
    DIR* d = opendir(host.c_str());
    if (d == nullptr) return DosErrorFromErrno(errno, kPathNotFound);
    while (dirent* e = readdir(d))
        names.emplace_back(e->d_name, e->d_type);
    closedir(d);
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        const bool da = a.first == "." || a.first == "..";
        const bool db = b.first == "." || b.first == "..";
        if (da != db) return da;
        return a.first < b.first;
    });
    return 0;
}

// Whether an entry joins the listing: a name DOS can write that the pattern matches, of a kind
// a search offers, that the masks let through as far as its name and type tell (the other
// attributes are asked when it is delivered). shown receives the name as delivered.
bool Listed(const std::string& host, const PatternParts& parts, bool shortNames, bool atRoot,
            uint8_t required, uint8_t allowed, const std::string& name, unsigned char type,
            std::string& shown) {
    const bool dots = name == "." || name == "..";
    if (dots && atRoot) return false;
    if (!Expressible(name, parts.DirLength)) return false;
    shown = name;
    if (shortNames) {
        if (!dots && !IsValidShortName(name)) return false;
        shown = UpperName(name);
        if (!ShortMatch(parts.NamePart, shown)) return false;
    } else if (!DosWildcardMatch(parts.NamePart.c_str(), name.c_str())) {
        return false;
    }
    // Directory and hidden bits decide here; d_type saves a stat where it can.
    uint8_t kind = 0;
    if (!dots && name[0] == '.') kind |= kAttrHidden;
    bool isDir = false;
    if (dots || type == DT_DIR) {
        isDir = true;
    } else if (type == DT_CHR || type == DT_BLK || type == DT_FIFO || type == DT_SOCK) {
        return false;
    } else if (type != DT_REG) { // a link, or a file system that does not say
        bool usable = true;
        struct stat est;
        const uint8_t a = EntryAttributes(host, name, usable, est);
        if (!usable) return false;
        isDir = (a & kAttrDirectory) != 0;
    }
    if (isDir) kind |= kAttrDirectory;
    return Wanted(kind, required & (kAttrHidden | kAttrDirectory), allowed);
}

// Upper-casing can change the order: a short search delivers in the order of the names shown.
void SortShown(std::vector<ListedEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ListedEntry& a, const ListedEntry& b) {
                         const bool da = a.Shown == "." || a.Shown == "..";
                         const bool db = b.Shown == "." || b.Shown == "..";
                         if (da != db) return da;
                         return !da && a.Shown < b.Shown;
                     });
}

} // namespace

uint16_t ListDirectory(const char* pattern, bool shortNames, uint8_t required, uint8_t allowed,
                       SearchListing& listing) {
    PatternParts parts;
    if (uint16_t e = SplitPattern(pattern, parts)) return e;
    listing.Dir = parts.Host;
    listing.Required = required;
    listing.Allowed = allowed;
    std::vector<std::pair<std::string, unsigned char>> names;
    if (uint16_t e = ReadNames(parts.Host, names)) return e;
    struct stat root;
    const bool atRoot =
        stat("/", &root) == 0 && root.st_ino == parts.St.st_ino && root.st_dev == parts.St.st_dev;
    for (const auto& [name, type] : names) {
        std::string shown;
        if (Listed(parts.Host, parts, shortNames, atRoot, required, allowed, name, type, shown))
            listing.Entries.push_back(ListedEntry{name, shown});
    }
    if (shortNames) SortShown(listing.Entries);
    return 0;
}

// The next entry of a listing that still exists and still fits the mask.
bool NextEntry(SearchListing& listing, std::string& shown, uint8_t& attributes, struct stat& st) {
    while (listing.Next < listing.Entries.size()) {
        const ListedEntry& e = listing.Entries[listing.Next++];
        bool usable = false;
        attributes = EntryAttributes(listing.Dir, e.Name, usable, st);
        if (!usable) continue;
        if (!Wanted(attributes, listing.Required, listing.Allowed)) continue;
        shown = e.Shown;
        return true;
    }
    return false;
}
