// DOS paths resolved to host paths as FAT resolves names, and the listing kept for the lookups.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/dos_types.h"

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

// The directory that holds the entry hostPath ("." for a bare name, "/" at the root), and the
// entry's name in it.
void SplitEntry(const std::string& hostPath, std::string& dir, std::string& name);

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

// The host path written as a DOS path: "C:\" and the components joined by backslashes.
std::string DosPathFromHost(const std::string& hostPath);
