// An in-memory DOS machine for unit tests: drives of directories and files (bytes,
// attributes, times, and an 8.3 alias for every long name), and every request of
// platform/dos_requests.h realised over them, the long-name services included. A test builds a
// volume, mounts it, runs the code under test and looks at the volume afterwards:
//
//     Volume& v = Mount(Volume().Dir("A").File("A\\B.TXT", "x\r\n"));
//     v.FailOn(Op::Create, "A\\OUT.TXT", kDiskFull);
//
// Plain requests (3Dh, 41h, 4Eh...) know each part of a path by its 8.3 alias only; the
// long-name requests (71xxh) by its long name or its alias, in any letter case. Either slash
// separates parts. Requests that DOS does not have (the replacement in one step, links,
// permission bits) answer Carry with AX=7100h, as the DOS build's do.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_requests.h"

// The error codes, attributes and the answer 7100h are platform/dos_types.h's. A write that
// meets a full disk (kDiskFull) stores nothing and answers no error: DOS reports a full disk by
// the count alone. Any other request answers it as insufficient disk space.

// The CX that the long-name search answers: distinct for find first and find next, so a test
// can tell which answer a record keeps.
constexpr uint16_t kFirstNameFlags = 0x0003;
constexpr uint16_t kNextNameFlags = 0x0001;

// The requests, each named as the service it stands for; faults and counts use them.
enum class Op : uint8_t {
    Open,             // 3Dh
    Create,           // 3Ch
    CreateNew,        // 5Bh
    LfnOpenCreate,    // 716Ch
    Read,             // 3Fh and the stream reads
    Write,            // 40h and the stream writes
    Delete,           // 41h
    LfnDelete,        // 7141h
    Rename,           // 56h
    LfnRename,        // 7156h
    GetAttributes,    // 4300h
    SetAttributes,    // 4301h
    LfnGetAttributes, // 7143h BL=0
    LfnSetAttributes, // 7143h BL=1
    ChangeDirectory,  // 3Bh
    CurrentDirectory, // 47h (its path is the drive, "C:")
    TrueName,         // 60h
    LfnPathName,      // 7160h
    FindFirst,        // 4Eh
    FindNext,         // 4Fh
    LfnFindFirst,     // 714Eh
    LfnFindNext,      // 714Fh
    LfnFindClose,     // 71A1h
    Replace,          // the replacement in one step
    Count
};

class Volume {
  public:
    // Drive C, at its root and current; long-name services offered; DOS 7.0.
    Volume();
    Volume(Volume&&) noexcept;
    Volume& operator=(Volume&&) noexcept;
    ~Volume();

    // Building. Paths are taken as the long-name requests take them, from the current
    // directory; missing directories on the way are made. A name that is no valid 8.3 name gets
    // the alias Windows would give it ("Long Name.txt" becomes LONGNA~1.TXT).
    Volume& Dir(const std::string& path, uint8_t attributes = kAttrDirectory);
    Volume& File(const std::string& path, const std::string& bytes = "",
                 uint8_t attributes = kAttrArchive);
    // One entry exactly as a system might hold it, names unchecked: an empty long name, one of
    // 259 bytes, an alias that no rule would give.
    Volume& Entry(const std::string& dir, const std::string& name, const std::string& alias,
                  uint8_t attributes = kAttrArchive);
    Volume& Stamp(const std::string& path, uint16_t time, uint16_t date);
    // Makes the path's drive current and the path that drive's current directory.
    Volume& CurrentDir(const std::string& path);
    Volume& LongNames(bool offered);
    // The searches (4Eh and 714Eh) deliver every entry whatever the masks, as DOSBox-X's do.
    Volume& IgnoreSearchMasks();
    // The one-step replacement renames over the old file (by default it is not offered).
    Volume& OfferReplacement();
    // Every read of a file delivers at most this many bytes (0: all that was asked).
    Volume& ReadsOf(uint32_t bytes);

    // Faults: the request op, on the entry that path names (the same entry by any of its
    // names), answers code in place of what it would have done, the next `times` times (-1:
    // always). A request that fails on its own lookup first (a directory on the way missing,
    // a file it needs absent) keeps that answer.
    static constexpr int kAlways = -1;
    Volume& FailOn(Op op, const std::string& path, uint16_t code, int times = kAlways);

    // Standard input and output are the console (by default they are files of the volume, as
    // if redirected): what the device-information request answers for handles 0 and 1.
    Volume& ConsoleStreams();
    // What AL holds after INT 2Fh AX=1680h (release time slice); by default 80h, not offered.
    Volume& SliceAnswer(uint8_t al);
    // The stack room the platform reports (by default FFFFh).
    Volume& StackRoomOf(uint16_t bytes);
    // The NetWare shell: the default connection (1 to 8) and the names in the server name
    // table; without this call no shell answers.
    Volume& NetWare(uint8_t connection, const std::vector<std::string>& servers);
    // AH=60h for a network name answers the name itself unless a test scripts its answer here:
    // the text the system writes and the carry and AX it leaves.
    Volume& AnswerTrueName(const std::string& text, DosAnswer answer = DosAnswer{false, 0});
    Volume& Version(uint16_t version);
    // The country request succeeds with this case-map routine (0: none); without this call it
    // fails. The routine answers 'a' + the call's number, so every entry it filled is known.
    Volume& CaseMap(uint32_t routine);

    // Looking at it. Paths as in building.
    bool Exists(const std::string& path) const;
    std::string Bytes(const std::string& path) const;
    uint8_t Attributes(const std::string& path) const;
    // The long names in a directory, in the order a search delivers them.
    std::vector<std::string> Names(const std::string& dir) const;
    // The full path of an entry by its aliases ("C:\\MYDOCU~1\\LONGNA~1.TXT").
    std::string ShortPath(const std::string& path) const;

    // The requests that changed or looked at names, in order, as "7141 A.TXT", "4301 A.TXT 0",
    // "716C 16 $TEMP.$$$", "7160 1 128 A", "3B SUB", "REPLACE A B", "LINK A", "INHERIT",
    // "4E 16 *.*", "4F", "714E *.*", "714F 1", "71A1 1". A long-name request on a volume
    // without long names is not served and not logged.
    const std::vector<std::string>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }
    // How often a request was asked, served or not.
    int Asked(Op op) const { return asked_[static_cast<int>(op)]; }
    const std::vector<std::string>& TrueNamesAsked() const { return trueNames_; }
    // The flags of each long-name erase served, as "SI CH CL" in decimal: the wildcard flag,
    // the required and the allowed attributes.
    const std::vector<std::string>& LfnDeleteFlags() const { return lfnDeleteFlags_; }
    // How often DOS idle (INT 28h) was signalled.
    int IdleCalls() const { return idleCalls_; }
    int OpenSearches() const;
    int OpenHandles() const;
    const void* TransferArea() const { return transferArea_; }
    int TransferAreaSets() const { return transferAreaSets_; }
    const std::vector<uint8_t>& CaseMapCalls() const { return caseMapCalls_; }
    // What was written to handles 1 and 2.
    const std::string& Console() const { return console_; }

    // What follows is the platform requests' own (dos_volume.cpp): tests use the calls above.
    struct Machine;
    struct Node;
    struct Fault {
        Op Request;
        std::string Path;
        uint16_t Code;
        int Times;
    };
    struct Handle {
        std::shared_ptr<Node> File;
        uint32_t Position;
        bool Writable;
    };
    struct Search {
        std::vector<std::shared_ptr<Node>> Entries; // null: the "." or ".." entry below
        std::vector<std::string> DotNames;
        size_t Next;
    };
    enum class NameForm : uint8_t { ShortOnly, LongOrShort };
    struct Found {
        uint16_t Error = 0;          // the path's directory is missing, or the drive
        Node* Parent = nullptr;      // the directory the last part lies in
        std::shared_ptr<Node> Entry; // null when the last part names nothing
        std::string Last;            // the last part as given
    };

    Found Resolve(const std::string& path, NameForm names) const;
    std::string Key(const Found& f) const;
    uint16_t Faulted(Op op, const Found& target);
    Node& MakeDirs(const std::string& path, std::string& last);
    std::shared_ptr<Node> Add(Node& dir, const std::string& name, const std::string& alias,
                              uint8_t attributes);
    std::shared_ptr<Node> Lookup(const std::string& path) const;
    std::string FullPath(const Node& n, bool aliases) const;
    std::vector<std::shared_ptr<Node>> Matches(Node& dir, const std::string& pattern,
                                               NameForm names, uint8_t allowed, uint8_t required,
                                               std::vector<std::string>& dots) const;
    void Count(Op op) { ++asked_[static_cast<int>(op)]; }

    std::map<char, std::shared_ptr<Node>> drives_;
    std::map<char, std::string> current_; // each drive's current directory, by long names
    char drive_ = 'C';
    bool longNames_ = true;
    bool ignoreSearchMasks_ = false;
    bool replacement_ = false;
    uint32_t readLimit_ = 0;
    std::vector<Fault> faults_;
    std::map<uint16_t, Handle> handles_;
    std::map<uint16_t, Search> longSearches_;
    uint16_t nextSearch_ = 1;
    std::vector<Search> shortSearches_;
    void* transferArea_ = nullptr;
    int transferAreaSets_ = 0;
    bool consoleStreams_ = false;
    uint8_t sliceAnswer_ = 0x80;
    uint16_t stackRoom_ = 0xFFFF;
    int idleCalls_ = 0;
    bool shell_ = false;
    uint8_t connection_ = 0;
    std::vector<uint8_t> serverTable_;
    bool trueNameScripted_ = false;
    std::string trueNameText_;
    DosAnswer trueNameAnswer_{false, 0};
    std::vector<std::string> trueNames_;
    std::vector<std::string> lfnDeleteFlags_;
    uint16_t version_ = 0x0007;
    bool country_ = false;
    uint32_t caseMap_ = 0;
    std::vector<uint8_t> caseMapCalls_;
    std::string console_;
    std::vector<std::string> log_;
    int asked_[static_cast<int>(Op::Count)] = {};
};

// The volume the platform's requests answer from: the one last mounted (a fresh empty one
// before any).
Volume& Mount(Volume& built);
Volume& Mount(Volume&& built);
Volume& Mounted();
