// Directory searches and canonical names of the host's DOS machine.
//
// How the host answers, where a real system would decide by its directory layout:
// - A search takes a snapshot of the directory when it starts: the matching names, "." and ".."
//   first (not in the root), the others in byte order of the names it delivers. Files created or
//   renamed while a search is open (the converter's temporary file) are therefore never delivered
//   twice, and runs are reproducible. Each entry's attributes, size and time are read when it is
//   delivered; an entry that has vanished by then is passed over. No descriptor is held between
//   calls.
// - Device nodes, FIFOs and sockets are never offered, nor names DOS cannot write down (one
//   holding a backslash, or one that would not fit a 255-byte path after the pattern's
//   directory), so wildcards and walks pass over them.
// - Names beginning with "." (other than "." and "..") are hidden. Symbolic links to
//   directories are left out of every search, as find leaves them unfollowed, so a walk can
//   never loop; links to files count as files.
// - The short-name search (4Eh/4Fh) sees only names that are valid 8.3 names, upper-cased as a
//   FAT directory holds them. The host keeps no 8.3 aliases, so a long name has no short form
//   and a short search passes it over, as a DOS without long names never shows it. Matching
//   is DOS's: pattern and name in their 11-byte blank-padded form, "*" filling its field with
//   "?", "?" matching any character or the padding.
// - The long-name search (714Eh/714Fh/71A1h) matches as Windows does (DosWildcardMatch). Its
//   short-name field holds the upper-case form of a lower- or mixed-case 8.3 name and is empty
//   otherwise. At most kMaxLongSearches searches are open at once, as a real system has a
//   limit; one more answers 4 (too many open files) until one is closed with 71A1h.
// - Canonical names (60h) are built from the text alone, as DOS builds them: "C:\" and the
//   upper-cased components with "." and ".." folded. A UNC name answers path not found: no
//   network redirector runs on the host.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/host/host_state.h"

namespace {

constexpr size_t kMaxLongSearches = 256;
constexpr size_t kMaxShortSearches = 4096;
constexpr uint8_t kAttrFiltered = kAttrHidden | kAttrSystem | kAttrDirectory;
const DosAnswer kNotOffered{true, kLfnNotOffered};

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// ---- Windows matching ---------------------------------------------------------------------

// Pattern tokens after the translation Windows makes: "?" may match nothing at a dot or at the
// end of the name; "*" before a dot stops at the name's last dot; a dot before "?", "*" or the
// end may also match the end of the name.
enum : char { kDosStar = '<', kDosQm = '>', kDosDot = '"' };

std::string Translate(const std::string& pattern) {
    if (pattern == "*.*") return "*";
    std::string t;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : 0;
        if (c == '?')
            t += kDosQm;
        else if (c == '*' && next == '.')
            t += kDosStar;
        else if (c == '.' && (next == '?' || next == '*' || next == 0))
            t += kDosDot;
        else
            t += Upper(c);
    }
    return t;
}

bool MatchFrom(const std::string& p, size_t pi, const std::string& n, size_t ni, size_t lastDot,
               std::vector<signed char>& memo) {
    const size_t key = pi * (n.size() + 1) + ni;
    if (memo[key] >= 0) return memo[key] != 0;
    bool result;
    if (pi == p.size()) {
        result = ni == n.size();
    } else {
        const char c = p[pi];
        if (c == '*') {
            result = false;
            for (size_t k = ni; k <= n.size() && !result; ++k)
                result = MatchFrom(p, pi + 1, n, k, lastDot, memo);
        } else if (c == kDosStar) {
            // Any run of characters that does not swallow the name's last dot.
            const size_t limit = lastDot == std::string::npos ? n.size() : lastDot;
            result = false;
            for (size_t k = ni; k <= std::max(limit, ni) && !result; ++k)
                result = MatchFrom(p, pi + 1, n, k, lastDot, memo);
        } else if (c == kDosQm) {
            if (ni == n.size() || n[ni] == '.') {
                size_t q = pi;
                while (q < p.size() && p[q] == kDosQm)
                    ++q;
                result = MatchFrom(p, q, n, ni, lastDot, memo);
            } else {
                result = MatchFrom(p, pi + 1, n, ni + 1, lastDot, memo);
            }
        } else if (c == kDosDot) {
            if (ni == n.size())
                result = MatchFrom(p, pi + 1, n, ni, lastDot, memo);
            else
                result = n[ni] == '.' && MatchFrom(p, pi + 1, n, ni + 1, lastDot, memo);
        } else {
            result = ni < n.size() && Upper(n[ni]) == c &&
                     MatchFrom(p, pi + 1, n, ni + 1, lastDot, memo);
        }
    }
    memo[key] = result ? 1 : 0;
    return result;
}

// ---- DOS 8.3 matching ---------------------------------------------------------------------

bool ValidShortChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u > 32 && std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

// A name that a FAT directory could hold as it is: 1 to 8 characters, optionally a dot and 1
// to 3 more, no blank and nothing DOS forbids.
bool IsValidShortName(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    for (char c : base)
        if (!ValidShortChar(c)) return false;
    for (char c : ext)
        if (!ValidShortChar(c)) return false;
    return true;
}

std::string UpperName(const std::string& name) {
    std::string u = name;
    for (char& c : u)
        c = Upper(c);
    return u;
}

// A pattern or a name in the 11-byte form of a directory entry.
std::string FcbForm(const std::string& text, bool pattern) {
    if (!pattern && (text == "." || text == "..")) return text + std::string(11 - text.size(), ' ');
    std::string form(11, ' ');
    size_t i = 0;
    auto field = [&](size_t start, size_t width) {
        size_t k = 0;
        while (i < text.size() && text[i] != '.') {
            if (k < width) {
                if (pattern && text[i] == '*') {
                    while (k < width)
                        form[start + k++] = '?';
                } else {
                    form[start + k++] = Upper(text[i]);
                }
            }
            ++i;
        }
    };
    field(0, 8);
    if (i < text.size() && text[i] == '.') ++i;
    field(8, 3);
    return form;
}

bool ShortMatch(const std::string& pattern, const std::string& name) {
    const std::string p = FcbForm(pattern, true);
    const std::string n = FcbForm(name, false);
    for (size_t i = 0; i < 11; ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

// ---- Snapshots ----------------------------------------------------------------------------

struct Snapshot {
    std::string Dir;                // host directory, ending in "/"
    std::vector<std::string> Names; // host names in delivery order
    std::vector<std::string> Shown; // the names as the search delivers them
    size_t Next = 0;
    uint8_t Required = 0;
    uint8_t Allowed = 0;
};

// The entry's attributes as HostAttributes gives them, from one lstat (and a stat for a link).
uint8_t EntryAttributes(const std::string& dir, const std::string& name, bool& usable,
                        struct stat& st) {
    usable = false;
    const std::string path = dir + name;
    if (lstat(path.c_str(), &st) != 0) return 0;
    if (S_ISLNK(st.st_mode)) {
        if (stat(path.c_str(), &st) != 0) return 0; // a dangling link
        if (S_ISDIR(st.st_mode)) return 0;
    }
    // Devices, FIFOs and sockets are no files to convert: opening one could block or replace
    // it, so no search offers them.
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return 0;
    usable = true;
    uint8_t a = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrArchive;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) a |= kAttrReadOnly;
    if (name[0] == '.' && name != "." && name != "..") a |= kAttrHidden;
    return a;
}

// Whether DOS can write the name down: a backslash would split it into directories, and a
// name that does not fit the 255 bytes of a path after the pattern's directory would be cut
// into another name.
bool Expressible(const std::string& name, size_t dirLength) {
    return name.find('\\') == std::string::npos && dirLength + name.size() <= 255;
}

bool Wanted(uint8_t attributes, uint8_t required, uint8_t allowed) {
    return (attributes & kAttrFiltered & ~allowed) == 0 && (attributes & required) == required;
}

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

void PackTime(time_t t, uint16_t& time, uint16_t& date) {
    tm local{};
    localtime_r(&t, &local);
    int year = local.tm_year + 1900;
    if (year < 1980) {
        time = 0;
        date = (1 << 5) | 1;
        return;
    }
    if (year > 2107) year = 2107;
    time = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    date = static_cast<uint16_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
}

void PutLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// ---- Short-name search state ----------------------------------------------------------------

uint8_t* TransferArea = nullptr;
std::map<uint32_t, Snapshot> ShortSearches;
uint32_t NextShortId = 1;

constexpr size_t kDtaId = 1;

DosAnswer DeliverShort(uint32_t id) {
    auto it = ShortSearches.find(id);
    if (it == ShortSearches.end()) return Fail(kNoMoreFiles);
    std::string shown;
    uint8_t attributes = 0;
    struct stat st;
    if (!NextEntry(it->second, shown, attributes, st)) {
        ShortSearches.erase(it);
        return Fail(kNoMoreFiles);
    }
    uint8_t* dta = TransferArea;
    uint16_t time = 0, date = 0;
    PackTime(st.st_mtime, time, date);
    dta[21] = attributes;
    PutLe16(dta + 22, time);
    PutLe16(dta + 24, date);
    PutLe32(dta + 26, static_cast<uint32_t>(st.st_size));
    std::memset(dta + 30, 0, 13);
    std::memcpy(dta + 30, shown.data(), std::min<size_t>(shown.size(), 12));
    return Ok();
}

// ---- Long-name search state -----------------------------------------------------------------

std::map<uint16_t, Snapshot> LongSearches;

DosAnswer DeliverLong(Snapshot& snap, void* record, uint16_t& nameFlags) {
    std::string name;
    uint8_t attributes = 0;
    struct stat st;
    if (!NextEntry(snap, name, attributes, st)) return Fail(kNoMoreFiles);
    uint8_t* r = static_cast<uint8_t*>(record);
    std::memset(r, 0, 318);
    PutLe32(r + 0, attributes);
    uint16_t time = 0, date = 0;
    PackTime(st.st_mtime, time, date);
    PutLe16(r + 4, time); // creation: the host keeps none, the last write stands for it
    PutLe16(r + 6, date);
    PutLe16(r + 20, time);
    PutLe16(r + 22, date);
    PackTime(st.st_atime, time, date);
    PutLe16(r + 12, time);
    PutLe16(r + 14, date);
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    PutLe32(r + 28, static_cast<uint32_t>(size >> 32));
    PutLe32(r + 32, static_cast<uint32_t>(size));
    std::memcpy(r + 44, name.data(), std::min<size_t>(name.size(), 259));
    if (name != "." && name != ".." && IsValidShortName(name) && UpperName(name) != name) {
        const std::string s = UpperName(name);
        std::memcpy(r + 304, s.data(), s.size());
    }
    nameFlags = 0;
    return Ok();
}

} // namespace

bool DosWildcardMatch(const char* pattern, const char* name) {
    const std::string p = Translate(pattern);
    const std::string n(name);
    std::vector<signed char> memo((p.size() + 1) * (n.size() + 1), -1);
    return MatchFrom(p, 0, n, 0, n.find_last_of('.'), memo);
}

void DosSetTransferArea(void* area) {
    TransferArea = static_cast<uint8_t*>(area);
}

DosAnswer DosFindFirst(const char* pattern, uint16_t attributes) {
    Snapshot snap;
    if (uint16_t e = OpenSnapshot(pattern, true, 0, static_cast<uint8_t>(attributes), snap))
        return Fail(e);
    if (snap.Names.empty()) return Fail(kNoMoreFiles);
    // DOS never closes a short search: the oldest are forgotten once too many are kept.
    while (ShortSearches.size() >= kMaxShortSearches)
        ShortSearches.erase(ShortSearches.begin());
    const uint32_t id = NextShortId++;
    ShortSearches.emplace(id, std::move(snap));
    std::memset(TransferArea, 0, 21);
    TransferArea[0] = 3; // drive C:
    PutLe32(TransferArea + kDtaId, id);
    const DosAnswer a = DeliverShort(id);
    if (a.Failed()) return Fail(kNoMoreFiles);
    return a;
}

DosAnswer DosFindNext() {
    const uint8_t* s = TransferArea + kDtaId;
    const uint32_t id = static_cast<uint32_t>(s[0]) | static_cast<uint32_t>(s[1]) << 8 |
                        static_cast<uint32_t>(s[2]) << 16 | static_cast<uint32_t>(s[3]) << 24;
    return DeliverShort(id);
}

DosAnswer DosLfnFindFirst(const char* pattern, uint8_t required, uint8_t allowed, uint16_t,
                          void* record, uint16_t& nameFlags) {
    if (!HostLongNamesOffered()) return kNotOffered;
    Snapshot snap;
    if (uint16_t e = OpenSnapshot(pattern, false, required, allowed, snap)) return Fail(e);
    if (LongSearches.size() >= kMaxLongSearches) return Fail(kTooManyOpenFiles);
    const DosAnswer a = DeliverLong(snap, record, nameFlags);
    if (a.Failed()) return Fail(kFileNotFound);
    uint16_t handle = 1;
    while (LongSearches.count(handle) != 0)
        ++handle;
    LongSearches.emplace(handle, std::move(snap));
    return Ok(handle);
}

DosAnswer DosLfnFindNext(uint16_t searchHandle, uint16_t, void* record, uint16_t& nameFlags) {
    if (!HostLongNamesOffered()) return kNotOffered;
    auto it = LongSearches.find(searchHandle);
    if (it == LongSearches.end()) return Fail(kInvalidHandle);
    return DeliverLong(it->second, record, nameFlags);
}

DosAnswer DosLfnFindClose(uint16_t searchHandle) {
    if (!HostLongNamesOffered()) return kNotOffered;
    if (LongSearches.erase(searchHandle) == 0) return Fail(kInvalidHandle);
    return Ok();
}

DosAnswer DosTrueName(const char* path, char* canonical) {
    std::string s(path);
    for (char& c : s)
        if (c == '/') c = '\\';
    if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') return Fail(kPathNotFound);
    char drive = 'C';
    if (s.size() >= 2 && s[1] == ':') {
        drive = Upper(s[0]);
        s.erase(0, 2);
    }
    if (drive != 'C') return Fail(kInvalidDrive);
    if (s.empty() || s[0] != '\\') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr) return Fail(kPathNotFound);
        s = DosPathFromHost(cwd).substr(2) + "\\" + s;
    }
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = s.find('\\', i);
        if (j == std::string::npos) j = s.size();
        const std::string part = s.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(UpperName(part));
        }
        i = j + 1;
    }
    std::string out = "C:\\";
    for (size_t k = 0; k < parts.size(); ++k)
        out += (k == 0 ? "" : "\\") + parts[k];
    if (out.size() > 127) return Fail(kPathNotFound);
    std::memcpy(canonical, out.c_str(), out.size() + 1);
    return Ok();
}
