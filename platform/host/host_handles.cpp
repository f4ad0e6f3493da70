// What the host knows about its open handles, so that the questions a conversion asks about a
// handle (its kind, its stamp, its permission bits, whether two handles are one file) cost no
// second fstat of a descriptor that the host has just looked at.
//
// A descriptor's identity (device and inode) and kind never change while it is open. Its
// permission bits, owner, size and stamp are those of the last look, which is the open itself
// for a file opened to be read: every write, permission change or stamp set through the handle
// drops them, and its close drops everything.
#include "platform/host/host_handles.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/dos_requests.h"

namespace {

struct HandleFacts {
    bool KindKnown = false; // Kind, and for a file of any kind its identity unless created
    bool Identity = false;  // Device and Inode
    bool Full = false;      // St holds a look that no change through the handle has outdated
    bool NotLink = false;   // opened under Path, which was then no symbolic link
    mode_t Kind = 0;
    dev_t Device = 0;
    ino_t Inode = 0;
    struct stat St {};
    std::string Path;
};

std::vector<HandleFacts> Facts;

HandleFacts* FactsOf(int fd, bool make) {
    if (fd < 0) return nullptr;
    const size_t k = static_cast<size_t>(fd);
    if (k >= Facts.size()) {
        if (!make) return nullptr;
        Facts.resize(k + 1);
    }
    return &Facts[k];
}

void Take(HandleFacts& f, const struct stat& st) {
    f.KindKnown = f.Identity = f.Full = true;
    f.Kind = st.st_mode & S_IFMT;
    f.Device = st.st_dev;
    f.Inode = st.st_ino;
    f.St = st;
}

} // namespace

void NoteOpenedHandle(int fd, const struct stat& st, const std::string& path, bool notLink) {
    HandleFacts* f = FactsOf(fd, true);
    *f = HandleFacts{};
    Take(*f, st);
    f->NotLink = notLink;
    if (notLink) f->Path = path;
}

void NoteCreatedFile(int fd, const std::string& path) {
    HandleFacts* f = FactsOf(fd, true);
    *f = HandleFacts{};
    // Made by an exclusive creation that follows no link: a new regular file.
    f->KindKnown = true;
    f->Kind = S_IFREG;
    f->NotLink = true;
    f->Path = path;
}

bool HandleStat(int fd, struct stat& st) {
    HandleFacts* f = FactsOf(fd, true);
    if (f == nullptr) return false;
    if (!f->Full) {
        if (fstat(fd, &st) != 0) return false;
        const bool notLink = f->NotLink;
        const std::string path = f->Path;
        Take(*f, st);
        f->NotLink = notLink;
        f->Path = path;
        return true;
    }
    st = f->St;
    return true;
}

bool HandlePath(int fd, std::string& path) {
    const HandleFacts* f = FactsOf(fd, false);
    if (f == nullptr || f->Path.empty()) return false;
    path = f->Path;
    return true;
}

bool HandleKind(int fd, mode_t& kind) {
    const HandleFacts* f = FactsOf(fd, false);
    if (f != nullptr && f->KindKnown) {
        kind = f->Kind;
        return true;
    }
    struct stat st;
    if (!HandleStat(fd, st)) return false;
    kind = st.st_mode & S_IFMT;
    return true;
}

bool HandleIdentity(int fd, dev_t& device, ino_t& inode, mode_t& kind) {
    const HandleFacts* f = FactsOf(fd, false);
    if (f == nullptr || !f->Identity) {
        struct stat st;
        if (!HandleStat(fd, st)) return false;
        f = FactsOf(fd, false);
    }
    device = f->Device;
    inode = f->Inode;
    kind = f->Kind;
    return true;
}

void HandleChanged(int fd) {
    if (HandleFacts* f = FactsOf(fd, false)) f->Full = false;
}

void HandleClosed(int fd) {
    if (HandleFacts* f = FactsOf(fd, false)) *f = HandleFacts{};
}

bool OpenAsNoLink(const std::string& path) {
    for (const HandleFacts& f : Facts)
        if (f.NotLink && !f.Path.empty() && f.Path == path) return true;
    return false;
}

void ForgetPathFacts(const std::string& path) {
    for (HandleFacts& f : Facts)
        if (f.NotLink && f.Path == path) {
            f.NotLink = false;
            f.Path.clear();
        }
}
