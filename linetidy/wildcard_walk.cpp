#include "linetidy/wildcard_walk.h"

#include "common/message.h"
#include "common/runtime_error.h"
#include "common/string_routines.h"
#include "lfn/directory_search.h"
#include "lfn/file_operations.h"
#include "linetidy/convert_file.h"
#include "linetidy/directory_change.h"
#include "linetidy/settings.h"
#include "linetidy/temp_file.h"
#include "platform/dos_requests.h"

namespace linetidy {

using namespace common;
using namespace lfn;

namespace {

constexpr uint8_t kFilesOnly = 0x00;
constexpr uint8_t kFilesAndDirectories = kAttrDirectory;

// The pattern's directory: everything up to and including its last "\", "/" or ":".
void DirectoryPart(const CountedString& pattern, CountedString& dir) {
    dir.Length = 0;
    AppendBytes(dir, pattern.Text, LastPartStart(pattern));
}

// The long path of the directory a level has entered, and the header that names it.
void WriteDirectoryHeader(const CountedString& here) {
    WriteLineEnd();
    WriteText("Converting Directory: ");
    WriteString(here);
    WriteLineEnd();
    WriteLineEnd();
}

// Kept outside the levels: a level of the walk holds only what its search needs to go on.
// The first level's way back is the path of the directory that was current when the walk
// began.
CountedString AllEntries;
CountedString FirstLevelBack;
CountedString LevelBack;
uint16_t PathRoom;

// Stack a level must find before it goes down: the deepest chain of calls inside one level (a
// conversion with its paths and names, about 3 KB on DOS) with room left for interrupt handlers.
// The levels are records of their own, so the stack does not grow with the depth and a tree
// that the system can name never meets this; below it the walk stops with the stack-overflow
// stop, back in the start directory, before anything is overwritten.
constexpr uint16_t kLevelStackRoom = 0x1400;
constexpr uint16_t kStackOverflow = 202;

void CheckStackRoom(const CountedString& startDir) {
    if (StackRoom() >= kLevelStackRoom) return;
    (void)EnterDirectory(startDir);
    RunTimeError(kStackOverflow, kSiteStack);
}

// A directory whose full path would pass what the system can name (255 bytes, 66 without long
// names) cannot be walked: the walk ends there, back in the start directory, after the files
// it converted, and says which directory it did not walk. Apart from the walk, so that its
// strings never stay on the stack.
[[gnu::noinline]] [[noreturn]] void PathTooLong(const ConverterRun& run, const CountedString& dir) {
    CountedString here;
    CurrentDir(here);
    (void)EnterDirectory(run.Options.StartDir);
    // Written in its parts: the two names together may pass 255 bytes.
    FlushMessages();
    WriteErrorText("\r\nError: Path too long while Entering ");
    WriteErrorString(dir);
    WriteErrorText(" in ");
    WriteErrorString(here);
    WriteErrorText("\r\n");
    EndProgram(static_cast<uint8_t>(kPathNotFound));
}

// The header of the directory just entered, unless quiet: answers the length of its path.
[[gnu::noinline]] uint16_t ShowDirectory(const ConverterRun& run) {
    CountedString here;
    CurrentDir(here);
    if (!run.Options.Quiet) WriteDirectoryHeader(here);
    return here.Length;
}

// "." and "..", and every other name beginning with a dot, are passed over. So is an empty
// name: there is no directory to enter (a start path that could not be made canonical).
bool IsPassedOver(const CountedString& dir) {
    return dir.Length == 0 || dir.Text[0] == '.';
}

// Converts the directory just entered: answers the length of its path (pathLength where that
// is known and no header is shown).
uint16_t ConvertHere(const ConverterRun& run, uint16_t pathLength) {
    if (!run.Options.Quiet || pathLength == 0) pathLength = ShowDirectory(run);
    ++run.Counts.DirsConverted;
    ConvertSpec(run, run.Options.InName, run.Options.InName);
    return pathLength;
}

// A level of the walk: a directory entered, whose search of its subdirectories is waiting
// while the levels below it are walked. It keeps what that search needs to go on: the short
// search's state bytes of the transfer area, or the long search's handle; and the length of
// its path and where its name ends in WalkNames. 26 bytes a level; a 255-byte path holds at
// most 126 levels below a root ("C:\D" and a "\D" a level).
struct WalkLevel {
    uint8_t SearchState[kDtaStateSize];
    uint8_t SearchHandle[2]; // as in the find record: 0 for a short search
    // The long search was closed before the walk went down: it is made again and the entries
    // up to the name of the level below are passed over.
    uint8_t Resume;
    uint8_t PathLength;
    uint8_t NameEnd;
};
static_assert(sizeof(WalkLevel) == 26, "a walk level is a small record");

constexpr uint8_t kWalkLevels = 128;
// Every long-name search may hold one of the program's 20 file handles (DOSBox-X takes one
// for each): the first levels keep theirs open while below them, deeper levels give theirs
// back before going down, so that the walk keeps handles for the conversions at any depth.
constexpr uint8_t kOpenSearchLevels = 8;

WalkLevel Levels[kWalkLevels];
// The names of the levels entered below the first, each after a "\".
CountedString WalkNames;
// One entry of the searches, shared by all levels: a level only needs its search to go on.
FindRecord Entry;
ShortSearchRecord ShortEntry;

// Keeps what the search of level depth needs to go on; a long search of a deep level gives its
// handle back.
void KeepSearch(uint8_t depth) {
    WalkLevel& level = Levels[depth];
    for (uint8_t i = 0; i < kDtaStateSize; ++i)
        level.SearchState[i] = ShortEntry.SearchState[i];
    const uint16_t handle = SearchHandleOf(Entry);
    level.Resume = depth >= kOpenSearchLevels && handle != 0 && handle != kSearchEnded;
    if (level.Resume) EndSearch(Entry);
    WriteLe16(level.SearchHandle, handle);
}

// Whether the entry is the directory of the level below level (its name in WalkNames).
bool IsLevelBelow(const WalkLevel& level) {
    const uint16_t from = static_cast<uint16_t>(level.NameEnd + 1u);
    const CountedString& name = Entry.LongName;
    if (from + name.Length != WalkNames.Length) return false;
    for (uint8_t i = 0; i < name.Length; ++i)
        if (name.Text[i] != WalkNames.Text[from + i]) return false;
    return true;
}

// Goes on with the search of level depth, whose level below has been walked and left.
DosAnswer ResumeSearch(uint8_t depth) {
    const WalkLevel& level = Levels[depth];
    if (level.Resume) {
        DosAnswer found = FindFirstDirectory(AllEntries, kFilesAndDirectories, Entry, ShortEntry);
        while (!found.Failed() && !IsLevelBelow(level))
            found = FindNextEntry(Entry, ShortEntry);
    } else {
        for (uint8_t i = 0; i < kDtaStateSize; ++i)
            ShortEntry.SearchState[i] = level.SearchState[i];
        Entry.SearchHandle[0] = level.SearchHandle[0];
        Entry.SearchHandle[1] = level.SearchHandle[1];
    }
    WalkNames.Length = level.NameEnd;
    return FindNextEntry(Entry, ShortEntry);
}

// Enters the directory that the search of level depth delivered, and converts it: false when
// it is passed over or cannot be entered.
bool EnterLevel(const ConverterRun& run, uint8_t depth) {
    const CountedString& dir = Entry.LongName;
    if (IsPassedOver(dir)) return false;
    const uint16_t pathLength = Levels[depth].PathLength;
    if (pathLength + 1u + dir.Length > PathRoom || depth + 1u >= kWalkLevels) PathTooLong(run, dir);
    CheckStackRoom(run.Options.StartDir);
    if (EnterFoundDirectory(dir, Entry.ShortName).Failed()) return false;
    WalkLevel& below = Levels[depth + 1];
    Append(WalkNames, '\\');
    AppendString(WalkNames, dir);
    below.NameEnd = WalkNames.Length;
    KeepSearch(depth);
    below.PathLength = static_cast<uint8_t>(ConvertHere(
        run, run.Options.Quiet ? static_cast<uint16_t>(pathLength + 1 + dir.Length) : 0));
    return true;
}

// Walks the subdirectories of the directory just converted (level 0, its path pathLength
// bytes long), depth first, level after level, and comes back to it.
void WalkBelow(const ConverterRun& run, uint16_t pathLength) {
    uint8_t depth = 0;
    WalkNames.Length = 0;
    Levels[0].PathLength = static_cast<uint8_t>(pathLength);
    Levels[0].NameEnd = 0;
    DosAnswer found = FindFirstDirectory(AllEntries, kFilesAndDirectories, Entry, ShortEntry);
    for (;;) {
        if (found.Failed()) {
            EndSearch(Entry);
            if (depth == 0) return;
            const DosAnswer left = LeaveWalkLevel(LevelBack);
            if (left.Failed()) RunTimeError(left.Error(), kSiteDirectory);
            found = ResumeSearch(--depth);
        } else if (IsDirectoryEntry(Entry) && EnterLevel(run, depth)) {
            ++depth;
            found = FindFirstDirectory(AllEntries, kFilesAndDirectories, Entry, ShortEntry);
        } else {
            found = FindNextEntry(Entry, ShortEntry);
        }
    }
}

// A check names the files of a walk by their path from where the walk began, as the walk's
// headers are not shown: the length of the first directory's path marks that place, before
// the backslash that comes next (a root's own backslash, where the walk began at a root).
[[gnu::noinline]] void NoteWalkBase(const ConverterRun& run) {
    run.File.WalkBase = 0;
    if (!run.Options.CheckOnly) return;
    CountedString here;
    CurrentDir(here);
    run.File.WalkBase = here.Length;
    if (here.Length > 0 && here.Text[here.Length - 1] == '\\') --run.File.WalkBase;
}

// Network names (UNC, NetWare's server/volume:) and a bare drive are reached by their
// canonical form; any other start is entered as the name wrote it.
bool EnteredAsWritten(const CountedString& start) {
    if (start.Length >= 2 && start.Text[0] == '\\' && start.Text[1] == '\\') return false;
    if (start.Length == 2 && start.Text[1] == ':') return false;
    const uint8_t colon = FindChar(start, ':');
    return colon == 0 || colon == 2;
}

} // namespace

bool HasWildcard(const CountedString& name) {
    return FindChar(name, '*') != 0 || FindChar(name, '?') != 0;
}

void ConvertSpec(const ConverterRun& run, const CountedString& inName,
                 const CountedString& outName) {
    if (!HasWildcard(inName)) {
        run.File.FoundBySearch = false;
        ConvertFile(run.Options, run.Counts, run.File, inName, outName);
        return;
    }
    CountedString dir;
    DirectoryPart(inName, dir);
    FindRecord record;
    ShortSearchRecord shortRecord;
    for (DosAnswer found = FindFirstEntry(inName, kFilesOnly, record, shortRecord); !found.Failed();
         found = FindNextEntry(record, shortRecord)) {
        // The program's own temporary files are no text to convert: one left by an interrupted
        // run may be the only copy of a file, and another run may be writing one.
        if (!IsDirectoryEntry(record) && !IsTempName(record.LongName)) {
            CountedString name;
            AssignString(name, dir);
            AppendString(name, record.LongName);
            run.File.FoundBySearch = true;
            ConvertFile(run.Options, run.Counts, run.File, name, name);
        }
    }
    EndSearch(record);
}

void WalkDirectory(const ConverterRun& run, const CountedString& dir) {
    Assign(AllEntries, "*.*");
    Assign(LevelBack, "..");
    PathRoom = DirectoryPathRoom();
    if (IsPassedOver(dir)) return;
    CheckStackRoom(run.Options.StartDir);
    const CountedString& start = run.Options.WalkStart;
    // A walk of the current directory starts where it is: nothing to look up or go back to.
    if (start.Length == 0) {
        NoteWalkBase(run);
        WalkBelow(run, ConvertHere(run, 0));
        return;
    }
    SaveCurrentDirectory(FirstLevelBack);
    if (EnterWalkLevel(EnteredAsWritten(start) ? start : dir).Failed()) return;
    NoteWalkBase(run);
    WalkBelow(run, ConvertHere(run, 0));
    const DosAnswer left = LeaveWalkLevel(FirstLevelBack);
    if (left.Failed()) RunTimeError(left.Error(), kSiteDirectory);
}

} // namespace linetidy
