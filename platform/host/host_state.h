// State and helpers shared by the host realisation of the DOS requests.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/dos.h"

// A switch of the host read from the environment: on unless the variable says "off" or "0".
// Each caller reads its own once, at its first use.
bool HostSwitchedOn(const char* variable);

// DOSHOST_LFN=off makes every long-name request answer 7100h, as plain DOS does.
bool HostLongNamesOffered();

// The DOS error code for a POSIX errno; notFound is what ENOENT means at this place (2 or 3).
uint16_t DosErrorFromErrno(int error, uint16_t notFound = kFileNotFound);

inline DosAnswer Ok(uint16_t ax = 0) {
    return DosAnswer{false, ax};
}
inline DosAnswer Fail(uint16_t code) {
    return DosAnswer{true, code};
}

// How the last component of a DOS path is treated when resolving it to a host path.
enum class LastPart {
    // An existing entry, matched exactly first and then without regard to letter case.
    MustExist,
    // The same, for a file opened to be read: the match is remembered as the input's.
    Input,
    // A file to be written, replaced or erased: the entry of exactly that name, or the input
    // when it was opened under this very spelling (an in-place conversion keeps the file's own
    // name); otherwise the name as given, so that an output never lands on a file of other
    // letter case (data.txt beside Data.txt).
    MayBeMissing,
};

// Maps a DOS path (drive C: is the host root, either slash) to a host path, matching each
// directory exactly first and then without regard to letter case, and the last component as
// `last` says. Answers 0 or a DOS error: 15 for another drive, 3 when a directory on the way
// is missing, 2 when the last part is.
uint16_t ResolveDosPath(const char* dosPath, LastPart last, std::string& hostPath);

// The lstat that a resolution made of the path it answers, so that the caller need not make it
// again: Seen is false when the resolution did not look at that very path.
// DirectMissing, set by the caller, says that the path as spelled was just found to hold no
// entry (an open answered ENOENT), so that the resolution need not look there again.
struct PathLook {
    bool Seen = false;
    struct stat St {};
    bool DirectMissing = false;
};
uint16_t ResolveDosPath(const char* dosPath, LastPart last, std::string& hostPath, PathLook& look);

// The host path a DOS path names when every component is spelled as it stands on disk, made
// from the text alone: false where that cannot be told without a lookup (another drive, a
// trailing slash, or a name that the input's own spelling decides). A caller that finds the
// entry there uses it as ResolveDosPath would; else it resolves the path in full.
bool DirectDosPath(const char* dosPath, LastPart last, std::string& hostPath);
// Called when the direct path of an input was found: the input is spelled as on disk.
void FoundDirectly(LastPart last);

// Around every request that adds or removes an entry: the directory listing kept for name
// lookups follows the host's own change when it was current before it, and is dropped
// otherwise, so that no name is ever looked up in a listing older than that change.
struct ListingChange {
    bool Current;
};
ListingChange BeginEntryChange(const std::string& hostPath);
void EndEntryChange(const ListingChange& change, const std::string& hostPath, bool present);
// The same around a rename; both names in one directory cost one look before and one after.
ListingChange BeginRenameChange(const std::string& from, const std::string& to,
                                ListingChange& arriving);
void EndRenameChange(const ListingChange& leaving, const std::string& from,
                     const ListingChange& arriving, const std::string& to);
// Renames one host entry to another with that bookkeeping: the rename request and the
// replacement of a file end in it.
DosAnswer HostRenameEntry(const std::string& from, const std::string& to);

// The host's facts about its open handles (host_handles.cpp). A file opened to be read is noted
// with the fstat made at its open; a file made by an exclusive creation is known to be a new
// regular file. Every change through a handle (write, permission bits, stamp) outdates its
// look; identity and kind stay until its close.
void NoteOpenedHandle(int fd, const struct stat& st, const std::string& path, bool notLink);
void NoteCreatedFile(int fd, const std::string& path);
bool HandleStat(int fd, struct stat& st);
// The path a handle was created or named under by the program (empty for an unnamed file).
bool HandlePath(int fd, std::string& path);
bool HandleKind(int fd, mode_t& kind);
bool HandleIdentity(int fd, dev_t& device, ino_t& inode, mode_t& kind);
void HandleChanged(int fd);
void HandleClosed(int fd);
// Whether a handle open now was opened under exactly this host path, which was no link then.
bool OpenAsNoLink(const std::string& path);
// An entry added, removed or renamed by the host: no handle's fact about that path holds.
void ForgetPathFacts(const std::string& path);

// Whether the links at the end of a path may be followed: none in a sticky world-writable
// directory belongs to another user than the program's and the directory's owner.
bool HostFollowAllowed(const std::string& path);

// The host path written as a DOS path: "C:\" and the components joined by backslashes.
std::string DosPathFromHost(const std::string& hostPath);

// DOS attribute bits of a host file: 01h read-only (no write permission bits), 02h hidden
// (a name beginning with "."), 10h directory, 20h archive for files. AttributesOfEntry gives
// them from an entry's mode and name where the caller has made the stat itself.
uint16_t HostAttributes(const std::string& hostPath, bool& exists);
uint8_t AttributesOfEntry(mode_t mode, const std::string& name);
// No write permission bit at all: DOS's read-only.
bool WriteProtected(mode_t mode);
DosAnswer HostSetAttributes(const char* dosPath, uint16_t attributes);
DosAnswer HostGetAttributes(const char* dosPath, uint16_t& attributes);
DosAnswer HostDelete(const char* dosPath);
DosAnswer HostRename(const char* oldPath, const char* newPath);

// Whether a DOS path holds "*" or "?": such a name can be searched for, never created or
// given to a file (DOS answers 3, path not found).
bool HasWildcardCharacter(const char* dosPath);

// Standard input at the console: its suspend key (^Z) is let through as the end-of-file mark
// that DOS programs read, from start-up until HostRestoreTerminal at the end. Only a program
// that reads standard input asks for it, and only in the terminal's foreground group.
void HostPrepareTerminal();
// Puts back every terminal setting the program changed (at its end).
void HostRestoreTerminal();

// Terminal settings are changed only by a process of the terminal's foreground group, so that
// a background job or a command under timeout is never stopped for touching the terminal.
bool HostInForeground(int fd);
// Changes the settings of terminal fd from `saved` to `changed` (false: left as they were).
// What they were is put back by HostUndoTerminal, at the end, and when SIGINT, SIGTERM or
// SIGHUP ends the program. Changes nest.
struct termios;
bool HostChangeTerminal(int fd, const termios& changed, const termios& saved);
void HostUndoTerminal();
// SIGINT, SIGTERM and SIGHUP end the program as they would, after putting the terminal back and
// erasing the file the program held unfinished (a signal the program was started to ignore
// stays ignored). Set once, at the first need.
void HostCatchEndSignals();
// Closes and erases the file held by DosHoldNewFile, if any: safe inside a signal handler.
void HostDiscardHeldFile();

// Whether the host program said that this standard stream counts as the console (a name was
// given on the command line): the device information then says so.
bool HostStreamCountsAsConsole(uint16_t handle);

// DOS wildcard match of one name against one pattern, without regard to letter case, as the
// long-name search matches (host_wildcard_match.cpp).
bool DosWildcardMatch(const char* pattern, const char* name);
