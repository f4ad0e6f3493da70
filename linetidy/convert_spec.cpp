#include "linetidy/convert_spec.h"

#include "common/message.h"
#include "common/runtime_error.h"
#include "common/string_routines.h"
#include "lfn/directory_search.h"
#include "lfn/file_error.h"
#include "lfn/file_operations.h"
#include "linetidy/convert_file.h"
#include "linetidy/directory_change.h"
#include "linetidy/settings.h"
#include "linetidy/temp_file.h"
#include "platform/dos.h"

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

// One level of the walk below the first: entered by the bare name of an entry that the search
// of the current directory delivered, and left for the directory it was entered from (by ".."
// on DOS, through the handle the system kept where it keeps one).
void WalkLevel(const ConverterRun& run, const FindRecord& entry, uint16_t pathLength);

// Kept outside the levels: every level of a deep walk costs stack. The first level's way back
// is the path of the directory that was current when the walk began.
CountedString AllEntries;
CountedString FirstLevelBack;
CountedString LevelBack;
uint16_t PathRoom;

// Stack a level must find before it goes down: the deepest chain of calls inside one level (a
// conversion with its paths and names, about 3 KB on DOS) with room left for interrupt handlers.
// Below that the walk stops with the stack-overflow stop, back in the start directory, before
// anything is overwritten.
constexpr uint16_t kLevelStackRoom = 0x1400;
constexpr uint16_t kStackOverflow = 202;

void CheckStackRoom(const CountedString& startDir) {
    if (StackRoom() >= kLevelStackRoom) return;
    (void)EnterDirectory(startDir);
    RunTimeError(kStackOverflow, kSiteStack);
}

// A directory whose full path would pass what the system can name (255 bytes, 66 without long
// names) cannot be walked: the walk ends there, back in the start directory, after the files
// it converted, and says which directory it did not walk. Apart from the level, so that its
// strings never stay on the stack below it.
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

void WalkSubdirectories(const ConverterRun& run, uint16_t pathLength) {
    FindRecord record;
    ShortSearchRecord shortRecord;
    FindFirstDirectory(AllEntries, kFilesAndDirectories, record, shortRecord);
    while (FileError == 0) {
        if (IsDirectoryEntry(record)) WalkLevel(run, record, pathLength);
        FindNextEntry(record, shortRecord);
    }
    EndSearch(record);
}

// "." and "..", and every other name beginning with a dot, are passed over. So is an empty
// name: there is no directory to enter (a start path that could not be made canonical).
bool IsPassedOver(const CountedString& dir) {
    return dir.Length == 0 || dir.Text[0] == '.';
}

// Converts the directory just entered and walks below it. Always part of its caller, so that a
// level of the walk takes no more stack than its own frame.
[[gnu::always_inline]] inline void ConvertHere(const ConverterRun& run, uint16_t pathLength) {
    if (!run.Options.Quiet || pathLength == 0) pathLength = ShowDirectory(run);
    ++run.Counts.DirsConverted;
    ConvertSpec(run, run.Options.InName, run.Options.InName);
    WalkSubdirectories(run, pathLength);
}

void WalkLevel(const ConverterRun& run, const FindRecord& entry, uint16_t pathLength) {
    const CountedString& dir = entry.LongName;
    if (IsPassedOver(dir)) return;
    if (pathLength + 1u + dir.Length > PathRoom) PathTooLong(run, dir);
    CheckStackRoom(run.Options.StartDir);
    if (EnterFoundDirectory(dir, entry.ShortName) != 0) return;
    ConvertHere(run, run.Options.Quiet ? static_cast<uint16_t>(pathLength + 1 + dir.Length) : 0);
    if (const uint16_t code = LeaveWalkLevel(LevelBack)) RunTimeError(code, kSiteDirectory);
}

// A check names the files of a walk by their path from where the walk began, as the walk's
// headers are not shown: the length of the first directory's path marks that place.
[[gnu::noinline]] void NoteWalkBase(const ConverterRun& run) {
    run.File.WalkBase = 0;
    if (!run.Options.CheckOnly) return;
    CountedString here;
    CurrentDir(here);
    run.File.WalkBase = here.Length;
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
    FindFirstEntry(inName, kFilesOnly, record, shortRecord);
    while (FileError == 0) {
        // The program's own temporary files are no text to convert: one left by an interrupted
        // run may be the only copy of a file, and another run may be writing one.
        if (!IsDirectoryEntry(record) && !IsTempName(record.LongName)) {
            CountedString name;
            AssignString(name, dir);
            AppendString(name, record.LongName);
            run.File.FoundBySearch = true;
            ConvertFile(run.Options, run.Counts, run.File, name, name);
        }
        FindNextEntry(record, shortRecord);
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
        ConvertHere(run, 0);
        return;
    }
    SaveCurrentDirectory(FirstLevelBack);
    if (EnterWalkLevel(EnteredAsWritten(start) ? start : dir) != 0) return;
    NoteWalkBase(run);
    ConvertHere(run, 0);
    if (const uint16_t code = LeaveWalkLevel(FirstLevelBack)) RunTimeError(code, kSiteDirectory);
}
