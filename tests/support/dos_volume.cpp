// The volume itself: building it, finding entries by their names, aliases, and what a search
// matches.
#include "tests/support/dos_volume.h"

#include "tests/support/dos_volume_node.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

using namespace volume_names;

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::vector<std::string> Parts(const std::string& path, size_t from) {
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = from; i < path.size(); ++i) {
        if (IsSeparator(path[i])) {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += path[i];
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Case-blind match of a name against a pattern of * and ?.
bool Glob(const char* p, const char* n) {
    for (; *p != 0; ++p, ++n) {
        if (*p == '*') {
            for (const char* k = n;; ++k) {
                if (Glob(p + 1, k)) return true;
                if (*k == 0) return false;
            }
        }
        if (*n == 0) return false;
        if (*p != '?' && Upper(std::string(1, *p)) != Upper(std::string(1, *n))) return false;
    }
    return *n == 0;
}

// The long-name search's match: "*.*" is every name, and a trailing ".*" may match no dot.
bool LongMatch(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*" || Glob(pattern.c_str(), name.c_str())) return true;
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0)
        return Glob(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    return false;
}

// A name in the 11 characters of a directory entry, a star filling its field with '?'.
std::string Fcb(const std::string& name) {
    if (name == "." || name == "..") return name + std::string(11 - name.size(), ' ');
    const size_t dot = name.find('.');
    auto field = [](std::string s, size_t width) {
        std::string f;
        for (char c : s) {
            if (f.size() == width) break;
            if (c == '*') {
                f.append(width - f.size(), '?');
                break;
            }
            f += c;
        }
        f.append(width - f.size(), ' ');
        return f;
    };
    return field(Upper(name.substr(0, dot)), 8) +
           field(dot == std::string::npos ? "" : Upper(name.substr(dot + 1)), 3);
}

bool ShortMatch(const std::string& pattern, const std::string& alias) {
    const std::string p = Fcb(pattern), n = Fcb(alias);
    for (size_t i = 0; i < 11; ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

Volume mounted;

} // namespace

namespace volume_names {

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

bool IsShortChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) return true;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::strchr("$%'-_@~`!(){}^#&", c) != nullptr && c != 0;
}

// Whether an upper-case name is a valid 8.3 name: a base of 1 to 8 characters, at most one dot
// and an extension of up to 3.
bool IsValidShort(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    for (char c : base + ext)
        if (!IsShortChar(c)) return false;
    return true;
}

} // namespace volume_names

Volume::Volume() {
    auto root = std::make_shared<Node>();
    root->Attributes = kAttrDirectory;
    drives_['C'] = root;
    current_['C'] = "";
}
Volume::Volume(Volume&&) noexcept = default;
Volume& Volume::operator=(Volume&&) noexcept = default;
Volume::~Volume() = default;

std::string Volume::FullPath(const Node& n, bool aliases) const {
    std::vector<std::string> names;
    for (const Node* k = &n; k->Parent != nullptr; k = k->Parent)
        names.push_back(aliases ? k->Alias : k->Name);
    std::string path = std::string(1, n.Drive) + ":\\";
    for (size_t i = names.size(); i-- > 0;) {
        path += names[i];
        if (i != 0) path += '\\';
    }
    return path;
}

Volume::Found Volume::Resolve(const std::string& path, NameForm names) const {
    Found f;
    char drive = drive_;
    size_t from = 0;
    if (path.size() >= 2 && path[1] == ':') {
        drive = Upper(path.substr(0, 1))[0];
        from = 2;
    }
    const auto d = drives_.find(drive);
    if (d == drives_.end()) {
        f.Error = kPathNotFound;
        return f;
    }
    std::vector<std::string> parts;
    if (from >= path.size() || !IsSeparator(path[from])) parts = Parts(current_.at(drive), 0);
    for (const std::string& p : Parts(path, from))
        parts.push_back(p);
    std::shared_ptr<Node> at = d->second;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const bool last = i + 1 == parts.size();
        std::shared_ptr<Node> next;
        if (part == ".") {
            next = at;
        } else if (part == "..") {
            next = at->Parent != nullptr ? at->Parent->shared_from_this() : at;
        } else {
            for (const auto& c : at->Children) {
                const std::string u = Upper(part);
                if (u == Upper(c->Alias) ||
                    (names == NameForm::LongOrShort && u == Upper(c->Name))) {
                    next = c;
                    break;
                }
            }
        }
        if (last) {
            const bool dots = part == "." || part == "..";
            f.Parent = dots ? (next->Parent != nullptr ? next->Parent : next.get()) : at.get();
            f.Entry = next;
            f.Last = part;
            return f;
        }
        if (!next || !next->IsDir()) {
            f.Error = kPathNotFound;
            return f;
        }
        at = next;
    }
    // No parts: the directory itself.
    f.Parent = at->Parent != nullptr ? at->Parent : at.get();
    f.Entry = at;
    f.Last = at->Name;
    return f;
}

std::string Volume::Key(const Found& f) const {
    if (f.Error != 0) return "";
    if (f.Entry) return Upper(FullPath(*f.Entry, false));
    std::string dir = Upper(FullPath(*f.Parent, false));
    if (dir.back() != '\\') dir += '\\';
    return dir + Upper(f.Last);
}

uint16_t Volume::Faulted(Op op, const Found& target) {
    const std::string key = Key(target);
    for (Fault& fault : faults_) {
        if (fault.Request != op || fault.Times == 0) continue;
        if (Key(Resolve(fault.Path, NameForm::LongOrShort)) != key) continue;
        if (fault.Times > 0) --fault.Times;
        return fault.Code;
    }
    return 0;
}

std::shared_ptr<Volume::Node> Volume::Add(Node& dir, const std::string& name,
                                          const std::string& alias, uint8_t attributes) {
    auto n = std::make_shared<Node>();
    n->Name = name;
    n->Alias = alias;
    n->Attributes = attributes;
    n->Parent = &dir;
    n->Drive = dir.Drive;
    if (n->Alias.empty()) {
        if (IsValidShort(Upper(name))) {
            n->Alias = Upper(name);
        } else {
            // The alias Windows gives: the name without blanks and inner dots, cut to six
            // characters and numbered, and the first three characters of the extension.
            const size_t dot = name.rfind('.');
            std::string base, ext;
            for (char c : Upper(name.substr(0, dot)))
                if (c != ' ' && c != '.') base += IsShortChar(c) ? c : '_';
            if (dot != std::string::npos)
                for (char c : Upper(name.substr(dot + 1)))
                    if (c != ' ' && ext.size() < 3) ext += IsShortChar(c) ? c : '_';
            for (int k = 1;; ++k) {
                const std::string tail = "~" + std::to_string(k);
                std::string candidate = base.substr(0, 8 - tail.size()) + tail;
                if (!ext.empty()) candidate += "." + ext;
                bool taken = false;
                for (const auto& c : dir.Children)
                    taken = taken || c->Alias == candidate;
                if (!taken) {
                    n->Alias = candidate;
                    break;
                }
            }
        }
    }
    dir.Children.push_back(n);
    return n;
}

Volume::Node& Volume::MakeDirs(const std::string& path, std::string& last) {
    char drive = drive_;
    size_t from = 0;
    if (path.size() >= 2 && path[1] == ':') {
        drive = Upper(path.substr(0, 1))[0];
        from = 2;
    }
    if (drives_.count(drive) == 0) {
        auto root = std::make_shared<Node>();
        root->Attributes = kAttrDirectory;
        root->Drive = drive;
        drives_[drive] = root;
        current_[drive] = "";
    }
    std::string prefix = std::string(1, drive) + ":";
    if (from >= path.size() || !IsSeparator(path[from])) prefix += "\\" + current_[drive];
    std::vector<std::string> parts = Parts(path, from);
    last = parts.empty() ? "" : parts.back();
    if (!parts.empty()) parts.pop_back();
    Node* at = Resolve(prefix + "\\", NameForm::LongOrShort).Entry.get();
    for (const std::string& p : parts) {
        std::shared_ptr<Node> next;
        for (const auto& c : at->Children)
            if (Upper(c->Name) == Upper(p) || c->Alias == Upper(p)) next = c;
        if (!next) next = Add(*at, p, "", kAttrDirectory);
        at = next.get();
    }
    return *at;
}

std::shared_ptr<Volume::Node> Volume::Lookup(const std::string& path) const {
    const Found f = Resolve(path, NameForm::LongOrShort);
    return f.Error == 0 ? f.Entry : nullptr;
}

Volume& Volume::Dir(const std::string& path, uint8_t attributes) {
    std::string last;
    Node& parent = MakeDirs(path, last);
    if (!last.empty() && !Lookup(path)) Add(parent, last, "", attributes | kAttrDirectory);
    return *this;
}

Volume& Volume::File(const std::string& path, const std::string& bytes, uint8_t attributes) {
    std::string last;
    Node& parent = MakeDirs(path, last);
    std::shared_ptr<Node> n = Lookup(path);
    if (!n) n = Add(parent, last, "", attributes);
    n->Attributes = attributes;
    n->Bytes = bytes;
    return *this;
}

Volume& Volume::Entry(const std::string& dir, const std::string& name, const std::string& alias,
                      uint8_t attributes) {
    Dir(dir);
    Add(*Lookup(dir), name, alias, attributes);
    return *this;
}

Volume& Volume::Stamp(const std::string& path, uint16_t time, uint16_t date) {
    const std::shared_ptr<Node> n = Lookup(path);
    n->Time = time;
    n->Date = date;
    return *this;
}

Volume& Volume::CurrentDir(const std::string& path) {
    Dir(path);
    const std::shared_ptr<Node> n = Lookup(path);
    drive_ = n->Drive;
    const std::string full = FullPath(*n, false);
    current_[drive_] = full.substr(3);
    return *this;
}

Volume& Volume::LongNames(bool offered) {
    longNames_ = offered;
    return *this;
}
Volume& Volume::IgnoreSearchMasks() {
    ignoreSearchMasks_ = true;
    return *this;
}
Volume& Volume::OfferReplacement() {
    replacement_ = true;
    return *this;
}
Volume& Volume::ReadsOf(uint32_t bytes) {
    readLimit_ = bytes;
    return *this;
}
Volume& Volume::FailOn(Op op, const std::string& path, uint16_t code, int times) {
    faults_.push_back(Fault{op, path, code, times});
    return *this;
}
Volume& Volume::NetWare(uint8_t connection, const std::vector<std::string>& servers) {
    shell_ = true;
    connection_ = connection;
    serverTable_.assign(8 * 48, 0);
    for (size_t i = 0; i < servers.size() && i < 8; ++i)
        std::memcpy(serverTable_.data() + i * 48, servers[i].data(),
                    std::min<size_t>(servers[i].size(), 48));
    return *this;
}
Volume& Volume::AnswerTrueName(const std::string& text, DosAnswer answer) {
    trueNameScripted_ = true;
    trueNameText_ = text;
    trueNameAnswer_ = answer;
    return *this;
}
Volume& Volume::StackRoomOf(uint16_t bytes) {
    stackRoom_ = bytes;
    return *this;
}
Volume& Volume::SliceAnswer(uint8_t al) {
    sliceAnswer_ = al;
    return *this;
}
Volume& Volume::ConsoleStreams() {
    consoleStreams_ = true;
    return *this;
}
Volume& Volume::Version(uint16_t version) {
    version_ = version;
    return *this;
}
Volume& Volume::CaseMap(uint32_t routine) {
    country_ = true;
    caseMap_ = routine;
    return *this;
}

bool Volume::Exists(const std::string& path) const {
    return Lookup(path) != nullptr;
}
std::string Volume::Bytes(const std::string& path) const {
    const std::shared_ptr<Node> n = Lookup(path);
    return n ? n->Bytes : "(missing)";
}
uint8_t Volume::Attributes(const std::string& path) const {
    const std::shared_ptr<Node> n = Lookup(path);
    return n ? n->Attributes : 0xFF;
}
std::vector<std::string> Volume::Names(const std::string& dir) const {
    std::vector<std::string> names;
    if (const std::shared_ptr<Node> n = Lookup(dir))
        for (const auto& c : n->Children)
            names.push_back(c->Name);
    return names;
}
std::string Volume::ShortPath(const std::string& path) const {
    const std::shared_ptr<Node> n = Lookup(path);
    return n ? FullPath(*n, true) : "(missing)";
}
int Volume::OpenSearches() const {
    return static_cast<int>(longSearches_.size());
}
int Volume::OpenHandles() const {
    return static_cast<int>(handles_.size());
}

std::vector<std::shared_ptr<Volume::Node>> Volume::Matches(Node& dir, const std::string& pattern,
                                                           NameForm names, uint8_t allowed,
                                                           uint8_t required,
                                                           std::vector<std::string>& dots) const {
    constexpr uint8_t kSpecial = kAttrHidden | kAttrSystem | kAttrDirectory;
    auto admitted = [&](uint8_t attributes) {
        return ignoreSearchMasks_ ||
               ((attributes & kSpecial & ~allowed) == 0 && (attributes & required) == required);
    };
    auto matches = [&](const std::string& name, const std::string& alias) {
        if (names == NameForm::ShortOnly) return ShortMatch(pattern, alias);
        return LongMatch(pattern, name) || LongMatch(pattern, alias);
    };
    dots.clear();
    if (dir.Parent != nullptr && admitted(kAttrDirectory))
        for (const char* d : {".", ".."})
            if (matches(d, d)) dots.push_back(d);
    std::vector<std::shared_ptr<Node>> found;
    for (const auto& c : dir.Children)
        if (admitted(c->Attributes) && matches(c->Name, c->Alias)) found.push_back(c);
    return found;
}

Volume& Mount(Volume& built) {
    mounted = std::move(built);
    return mounted;
}
Volume& Mount(Volume&& built) {
    return Mount(built);
}
Volume& Mounted() {
    return mounted;
}
