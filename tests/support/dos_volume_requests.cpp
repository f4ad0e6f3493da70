// The requests of platform/dos_requests.h over the mounted volume.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/find_layout.h"
#include "platform/little_endian.h"
#include "platform/stream_block.h"
#include "tests/support/dos_volume.h"
#include "tests/support/dos_volume_node.h"

using namespace volume_names;

namespace {

DosAnswer Ok(uint16_t ax = 0) {
    return DosAnswer{false, ax};
}
DosAnswer Fail(uint16_t code) {
    return DosAnswer{true, code};
}
const DosAnswer kNotOffered{true, kLfnNotOffered};
constexpr uint16_t kOpenOrTruncate = kLfnOpenExisting | kLfnTruncateExisting;

} // namespace

// The platform's requests over the mounted volume.
struct Volume::Machine {
    static Volume& V() { return Mounted(); }

    static void Log(const std::string& what) { V().log_.push_back(what); }

    static Handle* HandleOf(uint16_t handle) {
        auto it = V().handles_.find(handle);
        return it == V().handles_.end() ? nullptr : &it->second;
    }

    static DosAnswer OpenHandle(const std::shared_ptr<Node>& file, bool writable) {
        uint16_t h = 5;
        while (V().handles_.count(h) != 0)
            ++h;
        V().handles_[h] = Handle{file, 0, writable};
        return Ok(h);
    }

    static Found EntryOf(const std::shared_ptr<Node>& n) {
        Found f;
        f.Entry = n;
        f.Parent = n->Parent;
        return f;
    }

    static void Unlink(Node& n) {
        auto& siblings = n.Parent->Children;
        siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                                    [&](const std::shared_ptr<Node>& c) { return c.get() == &n; }));
    }

    // Moves an entry to the place f names, under the name it gives.
    static void MoveTo(const std::shared_ptr<Node>& n, const Found& f, bool shortName) {
        Unlink(*n);
        const std::string name = shortName ? Upper(f.Last) : f.Last;
        std::shared_ptr<Node> moved = V().Add(*f.Parent, name, "", n->Attributes);
        moved->Bytes = n->Bytes;
        moved->Time = n->Time;
        moved->Date = n->Date;
        moved->Children = n->Children;
        for (auto& c : moved->Children)
            c->Parent = moved.get();
        // Handles still open on the old entry see the same file.
        for (auto& [number, h] : V().handles_)
            if (h.File == n) h.File = moved;
    }

    static NameForm Kind(bool longRequest) {
        return longRequest ? NameForm::LongOrShort : NameForm::ShortOnly;
    }

    static DosAnswer Open(Op op, const char* name, uint8_t mode, bool longRequest) {
        const Found f = V().Resolve(name, Kind(longRequest));
        if (f.Error != 0) return Fail(f.Error);
        if (!f.Entry) return Fail(kFileNotFound);
        if (f.Entry->IsDir()) return Fail(kAccessDenied);
        if (const uint16_t code = V().Faulted(op, f)) return Fail(code);
        const bool writable = (mode & kOpenAccessBits) != kOpenRead;
        if (writable && (f.Entry->Attributes & kAttrReadOnly) != 0) return Fail(kAccessDenied);
        return OpenHandle(f.Entry, writable);
    }

    // Creates (or, with truncate, empties) the file a name gives.
    static DosAnswer Create(Op op, const char* name, bool longRequest, bool mayExist,
                            uint16_t& taken) {
        const Found f = V().Resolve(name, Kind(longRequest));
        if (f.Error != 0) return Fail(f.Error);
        if (f.Entry) {
            if (!mayExist) return Fail(kFileExists);
            if (f.Entry->IsDir() || (f.Entry->Attributes & kAttrReadOnly) != 0)
                return Fail(kAccessDenied);
            if (const uint16_t code = V().Faulted(op, f)) return Fail(code);
            f.Entry->Bytes.clear();
            taken = 3;
            return OpenHandle(f.Entry, true);
        }
        // A plain request cannot make a name that is no 8.3 name.
        if (!longRequest && !IsValidShort(Upper(f.Last))) return Fail(kPathNotFound);
        if (const uint16_t code = V().Faulted(op, f)) return Fail(code);
        taken = 2;
        return OpenHandle(
            V().Add(*f.Parent, longRequest ? f.Last : Upper(f.Last), "", kAttrArchive), true);
    }

    static DosAnswer Delete(Op op, const char* name, bool longRequest) {
        const Found f = V().Resolve(name, Kind(longRequest));
        if (f.Error != 0) return Fail(f.Error);
        if (!f.Entry) return Fail(kFileNotFound);
        if (f.Entry->IsDir() || f.Entry->Parent == nullptr) return Fail(kAccessDenied);
        if (const uint16_t code = V().Faulted(op, f)) return Fail(code);
        if ((f.Entry->Attributes & kAttrReadOnly) != 0) return Fail(kAccessDenied);
        Unlink(*f.Entry);
        return Ok();
    }

    static DosAnswer Rename(Op op, const char* from, const char* to, bool longRequest) {
        const Found a = V().Resolve(from, Kind(longRequest));
        if (a.Error != 0) return Fail(a.Error);
        if (!a.Entry || a.Entry->Parent == nullptr) return Fail(kFileNotFound);
        if (const uint16_t code = V().Faulted(op, a)) return Fail(code);
        const Found b = V().Resolve(to, Kind(longRequest));
        if (b.Error != 0) return Fail(b.Error);
        if (b.Parent->Drive != a.Entry->Drive) return Fail(kNotSameDevice);
        if (b.Entry && b.Entry != a.Entry) return Fail(kAccessDenied);
        if (!longRequest && !IsValidShort(Upper(b.Last))) return Fail(kPathNotFound);
        MoveTo(a.Entry, b, !longRequest);
        return Ok();
    }

    static DosAnswer Attributes(Op op, const char* name, bool longRequest, bool set,
                                uint16_t& attributes) {
        const Found f = V().Resolve(name, Kind(longRequest));
        if (f.Error != 0) return Fail(f.Error);
        if (!f.Entry) return Fail(kFileNotFound);
        if (const uint16_t code = V().Faulted(op, f)) return Fail(code);
        if (!set) {
            attributes = f.Entry->Attributes;
            return Ok(attributes);
        }
        if (f.Entry->Parent == nullptr) return Fail(kAccessDenied);
        // The directory bit is the entry's own: no request gives or takes it.
        f.Entry->Attributes =
            static_cast<uint8_t>((attributes & (kAttrArchive | kAttrReadOnlyHiddenSystem)) |
                                 (f.Entry->Attributes & kAttrDirectory));
        return Ok();
    }
};

using M = Volume::Machine;

namespace {
Volume& mounted = Mounted();
} // namespace

// File handles.
DosAnswer DosOpen(const char* name, uint8_t mode) {
    mounted.Count(Op::Open);
    M::Log(std::string("3D ") + name);
    return M::Open(Op::Open, name, mode, false);
}
DosAnswer DosCreate(const char* name, uint16_t) {
    mounted.Count(Op::Create);
    M::Log(std::string("3C ") + name);
    uint16_t taken = 0;
    return M::Create(Op::Create, name, false, true, taken);
}
DosAnswer DosCreateNew(const char* name, uint16_t) {
    mounted.Count(Op::CreateNew);
    M::Log(std::string("5B ") + name);
    uint16_t taken = 0;
    return M::Create(Op::CreateNew, name, false, false, taken);
}
DosAnswer DosLfnOpenCreate(const char* name, uint16_t mode, uint16_t, uint16_t action,
                           uint16_t& actionTaken) {
    mounted.Count(Op::LfnOpenCreate);
    if (!mounted.longNames_) return kNotOffered;
    M::Log("716C " + std::to_string(action) + " " + name);
    const Volume::Found f = mounted.Resolve(name, Volume::NameForm::LongOrShort);
    if (f.Error == 0 && f.Entry && (action & kOpenOrTruncate) == kLfnOpenExisting) {
        const DosAnswer a = M::Open(Op::LfnOpenCreate, name, static_cast<uint8_t>(mode), true);
        if (!a.Failed()) actionTaken = 1;
        return a;
    }
    if (f.Error == 0 && !f.Entry && (action & kLfnCreateMissing) == 0) return Fail(kFileNotFound);
    return M::Create(Op::LfnOpenCreate, name, true, (action & kOpenOrTruncate) != 0, actionTaken);
}
DosAnswer DosClose(uint16_t handle) {
    if (handle <= kStandardPrinter) return Ok();
    if (mounted.handles_.erase(handle) == 0) return Fail(kInvalidHandle);
    return Ok();
}

namespace {

// Reads up to count bytes, no more than a read of the volume delivers.
DosAnswer ReadHandle(uint16_t handle, void* buffer, uint32_t count, uint32_t& got) {
    got = 0;
    mounted.Count(Op::Read);
    if (handle <= kStandardPrinter) return Ok(); // nothing waits on the standard handles
    auto* h = M::HandleOf(handle);
    if (h == nullptr) return Fail(kInvalidHandle);
    if (const uint16_t code = mounted.Faulted(Op::Read, M::EntryOf(h->File))) return Fail(code);
    const std::string& bytes = h->File->Bytes;
    uint32_t n = h->Position < bytes.size() ? static_cast<uint32_t>(bytes.size()) - h->Position : 0;
    n = std::min(n, count);
    if (mounted.readLimit_ != 0) n = std::min(n, mounted.readLimit_);
    if (n != 0) std::memcpy(buffer, bytes.data() + h->Position, n);
    h->Position += n;
    got = n;
    return Ok();
}

DosAnswer WriteHandle(uint16_t handle, const void* buffer, uint32_t count, uint32_t& stored) {
    stored = 0;
    mounted.Count(Op::Write);
    if (handle == kStandardOutput || handle == kStandardError) {
        mounted.console_.append(static_cast<const char*>(buffer), count);
        stored = count;
        return Ok();
    }
    auto* h = M::HandleOf(handle);
    if (h == nullptr) return Fail(kInvalidHandle);
    if (!h->Writable) return Fail(kAccessDenied);
    if (const uint16_t code = mounted.Faulted(Op::Write, M::EntryOf(h->File)))
        return code == kDiskFull ? Ok() : Fail(code);
    std::string& bytes = h->File->Bytes;
    if (bytes.size() < h->Position + count) bytes.resize(h->Position + count);
    std::memcpy(&bytes[h->Position], buffer, count);
    h->Position += count;
    stored = count;
    return Ok();
}

} // namespace

DosAnswer DosRead(uint16_t handle, void* buffer, uint16_t count) {
    uint32_t got = 0;
    const DosAnswer a = ReadHandle(handle, buffer, count, got);
    return a.Failed() ? a : Ok(static_cast<uint16_t>(got));
}
DosAnswer DosWrite(uint16_t handle, const void* buffer, uint16_t count) {
    uint32_t stored = 0;
    const DosAnswer a = WriteHandle(handle, buffer, count, stored);
    return a.Failed() ? a : Ok(static_cast<uint16_t>(stored));
}
StreamAnswer StreamRead(uint16_t handle, void* buffer, StreamCount count) {
    uint32_t got = 0;
    const DosAnswer a = ReadHandle(handle, buffer, count, got);
    return a.Failed() ? StreamAnswer{true, a.Error()} : StreamAnswer{false, got};
}
StreamAnswer StreamWrite(uint16_t handle, const void* buffer, StreamCount count) {
    uint32_t stored = 0;
    const DosAnswer a = WriteHandle(handle, buffer, count, stored);
    return a.Failed() ? StreamAnswer{true, a.Error()} : StreamAnswer{false, stored};
}
DosAnswer DosSeek(uint16_t handle, uint8_t method, int32_t offset, uint32_t& position) {
    position = 0;
    if (handle <= kStandardPrinter) return Ok();
    auto* h = M::HandleOf(handle);
    if (h == nullptr) return Fail(kInvalidHandle);
    const int64_t base = method == kSeekFromStart     ? 0
                         : method == kSeekFromCurrent ? h->Position
                                                      : h->File->Bytes.size();
    if (base + offset < 0) return Fail(kSeekError);
    h->Position = static_cast<uint32_t>(base + offset);
    position = h->Position;
    return Ok(static_cast<uint16_t>(position));
}
DosAnswer DosGetFileTime(uint16_t handle, uint16_t& time, uint16_t& date) {
    time = date = 0;
    auto* h = M::HandleOf(handle);
    if (h == nullptr) return Fail(kInvalidHandle);
    time = h->File->Time;
    date = h->File->Date;
    return Ok();
}
DosAnswer DosSetFileTime(uint16_t handle, uint16_t time, uint16_t date) {
    auto* h = M::HandleOf(handle);
    if (h == nullptr) return Fail(kInvalidHandle);
    h->File->Time = time;
    h->File->Date = date;
    return Ok();
}
DosAnswer DosDeviceInfo(uint16_t handle, uint16_t& info) {
    // Every handle is a file of drive C: the standard ones as if redirected to the volume,
    // unless the test made input and output the console.
    info = 0;
    if (handle > kStandardPrinter && M::HandleOf(handle) == nullptr) return Fail(kInvalidHandle);
    if (mounted.consoleStreams_ && handle <= kStandardOutput) {
        info = kDeviceInfoIsDevice | kDeviceInfoConsoleInput | kDeviceInfoConsoleOutput;
        return Ok(info);
    }
    info = 2;
    return Ok(info);
}

// Names.
DosAnswer DosDelete(const char* name) {
    mounted.Count(Op::Delete);
    M::Log(std::string("41 ") + name);
    return M::Delete(Op::Delete, name, false);
}
DosAnswer DosRename(const char* oldName, const char* newName) {
    mounted.Count(Op::Rename);
    M::Log(std::string("56 ") + oldName + " " + newName);
    return M::Rename(Op::Rename, oldName, newName, false);
}
DosAnswer DosGetAttributes(const char* name, uint16_t& attributes) {
    mounted.Count(Op::GetAttributes);
    M::Log(std::string("4300 ") + name);
    return M::Attributes(Op::GetAttributes, name, false, false, attributes);
}
DosAnswer DosSetAttributes(const char* name, uint16_t attributes) {
    mounted.Count(Op::SetAttributes);
    M::Log(std::string("4301 ") + name + " " + std::to_string(attributes));
    return M::Attributes(Op::SetAttributes, name, false, true, attributes);
}
DosAnswer DosReplaceFile(const char* oldName, const char* newName) {
    mounted.Count(Op::Replace);
    M::Log(std::string("REPLACE ") + oldName + " " + newName);
    if (!mounted.replacement_) return kNotOffered;
    const Volume::Found a = mounted.Resolve(oldName, Volume::NameForm::LongOrShort);
    if (a.Error != 0) return Fail(a.Error);
    if (!a.Entry) return Fail(kFileNotFound);
    if (const uint16_t code = mounted.Faulted(Op::Replace, a)) return Fail(code);
    const Volume::Found b = mounted.Resolve(newName, Volume::NameForm::LongOrShort);
    if (b.Error != 0) return Fail(b.Error);
    if (b.Entry && b.Entry != a.Entry) M::Unlink(*b.Entry);
    M::MoveTo(a.Entry, b, false);
    return Ok();
}
DosAnswer DosLinkTarget(const char* name, char*) {
    M::Log(std::string("LINK ") + name);
    return kNotOffered;
}
DosAnswer DosInheritPermissions(uint16_t, uint16_t) {
    M::Log("INHERIT");
    return kNotOffered;
}
bool DosHandlesSameFile(uint16_t a, uint16_t b) {
    auto* x = M::HandleOf(a);
    auto* y = M::HandleOf(b);
    return x != nullptr && y != nullptr && x->File == y->File;
}
bool DosSameFile(const char* a, const char* b) {
    const Volume::Found x = mounted.Resolve(a, Volume::NameForm::LongOrShort);
    const Volume::Found y = mounted.Resolve(b, Volume::NameForm::LongOrShort);
    if (x.Entry && y.Entry) return x.Entry == y.Entry;
    return !mounted.Key(x).empty() && mounted.Key(x) == mounted.Key(y);
}
bool DosHandleIsFile(uint16_t handle, const char* name) {
    auto* h = M::HandleOf(handle);
    if (h == nullptr) return false;
    const Volume::Found f = mounted.Resolve(name, Volume::NameForm::LongOrShort);
    return f.Entry == h->File;
}

// Drives and directories.
uint8_t DosCurrentDrive() {
    return static_cast<uint8_t>(mounted.drive_ - 'A');
}
uint8_t DosSelectDrive(uint8_t drive) {
    const char letter = static_cast<char>('A' + drive);
    if (mounted.drives_.count(letter) != 0) mounted.drive_ = letter;
    return 26;
}
DosAnswer DosCurrentDirectory(uint8_t drive, char* path) {
    mounted.Count(Op::CurrentDirectory);
    const char letter = drive == 0 ? mounted.drive_ : static_cast<char>('A' + drive - 1);
    if (mounted.drives_.count(letter) == 0) return Fail(kInvalidDrive);
    const Volume::Found f =
        mounted.Resolve(std::string(1, letter) + ":", Volume::NameForm::LongOrShort);
    if (const uint16_t code = mounted.Faulted(Op::CurrentDirectory, f)) return Fail(code);
    // DOS keeps the current directory by its aliases, in a 64-byte buffer.
    const std::string dir = mounted.FullPath(*f.Entry, true).substr(3);
    const size_t n = std::min<size_t>(dir.size(), 63);
    std::memcpy(path, dir.data(), n);
    path[n] = 0;
    return Ok();
}
DosAnswer DosChangeDirectory(const char* path) {
    mounted.Count(Op::ChangeDirectory);
    M::Log(std::string("3B ") + path);
    const Volume::Found f = mounted.Resolve(path, Volume::NameForm::ShortOnly);
    if (f.Error != 0 || !f.Entry || !f.Entry->IsDir()) return Fail(kPathNotFound);
    if (const uint16_t code = mounted.Faulted(Op::ChangeDirectory, f)) return Fail(code);
    mounted.current_[f.Entry->Drive] = mounted.FullPath(*f.Entry, false).substr(3);
    return Ok();
}
// The volume's runs end with the test's process: there is no shell to give its directories
// back to.
void DosRestoreAtExit(uint8_t, const char*) {}
// The volume is DOS: a walk level is entered and left by path.
DosAnswer DosEnterDirectory(const char* path, bool) {
    return DosChangeDirectory(path);
}
DosAnswer DosLeaveDirectory(const char* back) {
    return DosChangeDirectory(back);
}
DosAnswer DosTrueName(const char* path, char* canonical) {
    mounted.Count(Op::TrueName);
    mounted.trueNames_.emplace_back(path);
    std::string answer = path;
    DosAnswer a = Ok();
    if (mounted.trueNameScripted_) {
        answer = mounted.trueNameText_;
        a = mounted.trueNameAnswer_;
    } else if (!(path[0] == '\\' && path[1] == '\\')) {
        // A local name: the full path by aliases. A network name answers itself.
        const Volume::Found f = mounted.Resolve(path, Volume::NameForm::LongOrShort);
        if (f.Error != 0) return Fail(f.Error);
        if (const uint16_t code = mounted.Faulted(Op::TrueName, f)) return Fail(code);
        answer = f.Entry ? mounted.FullPath(*f.Entry, true)
                         : mounted.FullPath(*f.Parent, true) + "\\" + Upper(f.Last);
        if (answer.compare(1, 3, ":\\\\") == 0) answer.erase(3, 1);
    }
    // The system writes up to 128 bytes; an answer of 128 bytes comes without its NUL.
    std::memcpy(canonical, answer.data(), std::min<size_t>(answer.size(), 128));
    if (answer.size() < 128) canonical[answer.size()] = 0;
    return a;
}

// Short-name directory search.
void DosSetTransferArea(void* area) {
    mounted.transferArea_ = area;
    ++mounted.transferAreaSets_;
}

namespace {

// Fills the transfer area with entry k of the short search it holds.
DosAnswer DeliverShort(uint32_t id, uint32_t k) {
    auto* r = static_cast<uint8_t*>(mounted.transferArea_);
    if (id >= mounted.shortSearches_.size()) return Fail(kNoMoreFiles);
    const auto& search = mounted.shortSearches_[id];
    const size_t dots = search.DotNames.size();
    if (k >= dots + search.Entries.size()) return Fail(kNoMoreFiles);
    // The search's own state, kept in the area as DOS keeps its own.
    WriteLe32(r, id);
    WriteLe32(r + 4, k + 1);
    uint8_t* name = r + kDtaNameOffset;
    std::memset(name, 0, kDtaNameSize);
    if (k < dots) {
        r[kDtaAttrOffset] = kAttrDirectory;
        WriteLe16(r + kDtaTimeOffset, 0);
        WriteLe16(r + kDtaDateOffset, 0x21);
        WriteLe32(r + kDtaSizeOffset, 0);
        std::memcpy(name, search.DotNames[k].data(), search.DotNames[k].size());
        return Ok();
    }
    const auto& e = search.Entries[k - dots];
    r[kDtaAttrOffset] = e->Attributes;
    WriteLe16(r + kDtaTimeOffset, e->Time);
    WriteLe16(r + kDtaDateOffset, e->Date);
    WriteLe32(r + kDtaSizeOffset, static_cast<uint32_t>(e->Bytes.size()));
    std::memcpy(name, e->Alias.data(), std::min<size_t>(e->Alias.size(), kDtaNameSize - 1));
    return Ok();
}

// Fills a long-name find-data record, over bytes that are not zero as a system leaves them.
void FillLong(void* record, const std::string& name, const std::string& alias, uint8_t attributes,
              uint16_t time, uint16_t date, uint32_t size) {
    auto* r = static_cast<uint8_t*>(record);
    std::memset(r, 0xEE, kFindDataSize);
    WriteLe32(r + kFindAttributesOffset, attributes);
    for (uint16_t t : {kFindCreationTimeOffset, kFindAccessTimeOffset, kFindModifyTimeOffset}) {
        WriteLe16(r + t, time);
        WriteLe16(r + t + 2, date);
        WriteLe32(r + t + 4, 0);
    }
    WriteLe32(r + kFindSizeHighOffset, 0);
    WriteLe32(r + kFindSizeLowOffset, size);
    std::memset(r + kFindReservedOffset, 0, kFindReservedSize);
    std::memcpy(r + kFindLongNameOffset, name.c_str(),
                std::min<size_t>(name.size() + 1, kFindLongNameSize));
    // The short-name field is empty where the long name is the short one.
    const std::string shortField = alias == name ? "" : alias;
    std::memcpy(r + kFindShortNameOffset, shortField.c_str(),
                std::min<size_t>(shortField.size() + 1, kFindShortNameSize));
}

DosAnswer DeliverLong(Volume::Search& s, void* record) {
    const size_t dots = s.DotNames.size();
    if (s.Next >= dots + s.Entries.size()) return Fail(kNoMoreFiles);
    const size_t k = s.Next++;
    if (k < dots) {
        FillLong(record, s.DotNames[k], s.DotNames[k], kAttrDirectory, 0, 0x21, 0);
    } else {
        const auto& e = s.Entries[k - dots];
        FillLong(record, e->Name, e->Alias, e->Attributes, e->Time, e->Date,
                 static_cast<uint32_t>(e->Bytes.size()));
    }
    return Ok();
}

} // namespace

DosAnswer DosFindFirst(const char* pattern, uint16_t attributes) {
    mounted.Count(Op::FindFirst);
    M::Log("4E " + std::to_string(attributes) + " " + pattern);
    const Volume::Found f = mounted.Resolve(pattern, Volume::NameForm::ShortOnly);
    if (f.Error != 0) return Fail(f.Error);
    if (const uint16_t code = mounted.Faulted(Op::FindFirst, f)) return Fail(code);
    Volume::Search s;
    s.Entries = mounted.Matches(*f.Parent, f.Last, Volume::NameForm::ShortOnly,
                                static_cast<uint8_t>(attributes), 0, s.DotNames);
    s.Next = 0;
    mounted.shortSearches_.push_back(s);
    return DeliverShort(static_cast<uint32_t>(mounted.shortSearches_.size() - 1), 0);
}
DosAnswer DosFindNext() {
    mounted.Count(Op::FindNext);
    M::Log("4F");
    const auto* r = static_cast<const uint8_t*>(mounted.transferArea_);
    return DeliverShort(ReadLe32(r), ReadLe32(r + 4));
}

// Long-name services.
DosAnswer DosLfnFindFirst(const char* pattern, uint8_t required, uint8_t allowed, uint16_t,
                          void* record, uint16_t& nameFlags) {
    mounted.Count(Op::LfnFindFirst);
    if (!mounted.longNames_) return kNotOffered;
    M::Log(std::string("714E ") + pattern);
    const Volume::Found f = mounted.Resolve(pattern, Volume::NameForm::LongOrShort);
    if (f.Error != 0) return Fail(f.Error);
    if (const uint16_t code = mounted.Faulted(Op::LfnFindFirst, f)) return Fail(code);
    Volume::Search s;
    s.Entries = mounted.Matches(*f.Parent, f.Last, Volume::NameForm::LongOrShort, allowed, required,
                                s.DotNames);
    s.Next = 0;
    if (s.Entries.empty() && s.DotNames.empty()) return Fail(kFileNotFound);
    const uint16_t handle = mounted.nextSearch_++;
    auto& open = mounted.longSearches_[handle] = s;
    (void)DeliverLong(open, record);
    nameFlags = kFirstNameFlags;
    return Ok(handle);
}
DosAnswer DosLfnFindNext(uint16_t handle, uint16_t, void* record, uint16_t& nameFlags) {
    mounted.Count(Op::LfnFindNext);
    if (!mounted.longNames_) return kNotOffered;
    M::Log("714F " + std::to_string(handle));
    auto it = mounted.longSearches_.find(handle);
    if (it == mounted.longSearches_.end()) return Fail(kInvalidHandle);
    const DosAnswer a = DeliverLong(it->second, record);
    if (!a.Failed()) nameFlags = kNextNameFlags;
    return a;
}
DosAnswer DosLfnFindClose(uint16_t handle) {
    mounted.Count(Op::LfnFindClose);
    if (!mounted.longNames_) return kNotOffered;
    M::Log("71A1 " + std::to_string(handle));
    if (mounted.longSearches_.erase(handle) == 0) return Fail(kInvalidHandle);
    return Ok();
}
DosAnswer DosLfnDelete(const char* name, uint16_t wildcards, uint8_t required, uint8_t allowed) {
    mounted.Count(Op::LfnDelete);
    if (!mounted.longNames_) return kNotOffered;
    M::Log(std::string("7141 ") + name);
    mounted.lfnDeleteFlags_.push_back(std::to_string(wildcards) + " " + std::to_string(required) +
                                      " " + std::to_string(allowed));
    return M::Delete(Op::LfnDelete, name, true);
}
DosAnswer DosLfnAttributes(const char* name, uint8_t action, uint16_t& attributes) {
    const bool set = action == 1;
    const Op op = set ? Op::LfnSetAttributes : Op::LfnGetAttributes;
    mounted.Count(op);
    if (!mounted.longNames_) return kNotOffered;
    M::Log(std::string("7143 ") + name + (set ? " " + std::to_string(attributes) : ""));
    return M::Attributes(op, name, true, set, attributes);
}
DosAnswer DosLfnRename(const char* oldName, const char* newName) {
    mounted.Count(Op::LfnRename);
    if (!mounted.longNames_) return kNotOffered;
    M::Log(std::string("7156 ") + oldName + " " + newName);
    return M::Rename(Op::LfnRename, oldName, newName, true);
}
DosAnswer DosLfnPathName(const char* name, uint8_t kind, uint8_t flags, char* result) {
    mounted.Count(Op::LfnPathName);
    if (!mounted.longNames_) return kNotOffered;
    M::Log("7160 " + std::to_string(kind) + " " + std::to_string(flags) + " " + name);
    const Volume::Found f = mounted.Resolve(name, Volume::NameForm::LongOrShort);
    if (f.Error != 0) return Fail(f.Error);
    // The short and the long form are of a name that is there; the canonical one of any.
    if (kind != 0 && !f.Entry) return Fail(kFileNotFound);
    if (const uint16_t code = mounted.Faulted(Op::LfnPathName, f)) return Fail(code);
    std::string answer;
    if (f.Entry) {
        answer = mounted.FullPath(*f.Entry, kind != 2);
    } else {
        answer = mounted.FullPath(*f.Parent, true);
        if (answer.back() != '\\') answer += '\\';
        answer += Upper(f.Last);
    }
    // The service writes at most 260 bytes and a NUL.
    const size_t n = std::min<size_t>(answer.size(), 260);
    std::memcpy(result, answer.data(), n);
    result[n] = 0;
    return Ok();
}

// NetWare shell.
uint8_t DosNetDefaultConnection() {
    return mounted.shell_ ? mounted.connection_ : 0;
}
const uint8_t* DosNetServerNameTable() {
    return mounted.shell_ ? mounted.serverTable_.data() : nullptr;
}

// System.
uint16_t DosVersion() {
    return mounted.version_;
}
DosAnswer DosCountryInfo(uint8_t* buffer) {
    if (!mounted.country_) return Fail(kInvalidFunction);
    std::memset(buffer, 0xEE, 34);
    for (int i = 0; i < 4; ++i)
        buffer[0x12 + i] = static_cast<uint8_t>(mounted.caseMap_ >> (8 * i));
    return Ok();
}
uint8_t CallCaseMap(uint32_t routine, uint8_t character) {
    if (routine != mounted.caseMap_) return 0;
    mounted.caseMapCalls_.push_back(character);
    return static_cast<uint8_t>('a' + (mounted.caseMapCalls_.size() - 1) % 26);
}
// Unnamed files are not offered; a held file is what a DOS exit would erase.
DosAnswer DosCreateUnnamed(const char*) {
    return Fail(kLfnNotOffered);
}
DosAnswer DosNameUnnamed(uint16_t, const char*, bool) {
    return Fail(kLfnNotOffered);
}
void DosHoldNewFile(uint16_t, const char*) {}
// The volume replaces every file, as DOS does.
bool DosLeavesUnchangedFiles() {
    return false;
}
DosAnswer DosCompareFile(uint16_t, uint32_t, const void*, uint32_t) {
    return Fail(kLfnNotOffered);
}
DosAnswer DosCopyFromFile(uint16_t, uint32_t, uint32_t, uint16_t) {
    return Fail(kLfnNotOffered);
}
void DosReleaseNewFile() {}
void DosExit(uint8_t code) {
    std::exit(code);
}
uint16_t StopMessageHandle() {
    return 1;
}

// Keyboard and idle: a key is always waiting, and it is Enter.
bool BiosKeyWaiting() {
    return true;
}
uint16_t BiosReadKey() {
    return 0x1C0D;
}
uint8_t ReleaseSliceRequest() {
    return mounted.sliceAnswer_;
}
void DosIdleCall() {
    ++mounted.idleCalls_;
}

// Process: an empty command tail.
const uint8_t* ProcessCommandTail() {
    static const uint8_t tail[] = {0, '\r'};
    return tail;
}
const char* ProcessProgramPath() {
    return "C:\\LINETIDY.EXE";
}
const char* ProcessEnvironment() {
    return "\0";
}
bool ProcessChecksOnly() {
    return false;
}
uint16_t StackRoom() {
    return mounted.stackRoom_;
}
void ProgramMain() {}
