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

void WriteDirectoryHeader() {
    CountedString here;
    CurrentDir(here);
    WriteLineEnd();
    WriteText("Converting Directory: ");
    WriteString(here);
    WriteLineEnd();
    WriteLineEnd();
}

// One level of the walk below the first: entered by the bare name of an entry of the current
// directory, and left through "..", which always leads back to the directory that the name was
// found in. (A remembered path could not do that everywhere: AH=47h holds at most 64 bytes,
// and a level that came back to the wrong directory would go on converting there.)
void WalkLevel(const ConverterRun& run, const CountedString& dir);

// Kept outside the levels: every level of a deep walk costs stack. The first level's way back
// is the path of the directory that was current when the walk began.
CountedString AllEntries;
CountedString FirstLevelBack;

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

void WalkSubdirectories(const ConverterRun& run) {
    FindRecord record;
    ShortSearchRecord shortRecord;
    FindFirstDirectory(AllEntries, kFilesAndDirectories, record, shortRecord);
    while (FileError == 0) {
        if (IsDirectoryEntry(record)) WalkLevel(run, record.LongName);
        FindNextEntry(record, shortRecord);
    }
    EndSearch(record);
}

// "." and "..", and every other name beginning with a dot, are passed over. So is an empty
// name: there is no directory to enter (a start path that could not be made canonical).
bool IsPassedOver(const CountedString& dir) {
    return dir.Length == 0 || dir.Text[0] == '.';
}

// Enters dir, converts it and walks below it, and goes back through back. Always part of its
// caller, so that a level of the walk takes no more stack than its own frame.
[[gnu::always_inline]] inline void Visit(const ConverterRun& run, const CountedString& dir,
                                         const CountedString& back) {
    if (EnterDirectory(dir) != 0) return;
    if (!run.Options.Quiet) WriteDirectoryHeader();
    ++run.Counts.DirsConverted;
    ConvertSpec(run, run.Options.InName, run.Options.InName);
    WalkSubdirectories(run);
    if (const uint16_t code = EnterDirectory(back)) RunTimeError(code, kSiteDirectory);
}

void WalkLevel(const ConverterRun& run, const CountedString& dir) {
    if (IsPassedOver(dir)) return;
    CheckStackRoom(run.Options.StartDir);
    CountedString back;
    Assign(back, "..");
    Visit(run, dir, back);
}

} // namespace

bool HasWildcard(const CountedString& name) {
    return FindChar(name, '*') != 0 || FindChar(name, '?') != 0;
}

void ConvertSpec(const ConverterRun& run, const CountedString& inName,
                 const CountedString& outName) {
    if (!HasWildcard(inName)) {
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
            ConvertFile(run.Options, run.Counts, run.File, name, name);
        }
        FindNextEntry(record, shortRecord);
    }
    EndSearch(record);
}

void WalkDirectory(const ConverterRun& run, const CountedString& dir) {
    Assign(AllEntries, "*.*");
    if (IsPassedOver(dir)) return;
    CheckStackRoom(run.Options.StartDir);
    SaveCurrentDirectory(FirstLevelBack);
    Visit(run, dir, FirstLevelBack);
}
