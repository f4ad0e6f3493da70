// The conversion of one input into one output, with its temporary file and error report.
#pragma once

#include "common/counted_string.h"
#include "linetidy/change_scan.h"
#include "linetidy/line_engine.h"
#include "linetidy/settings.h"
#include "linetidy/text_stream.h"

namespace linetidy {

using namespace common;

// The input's time and date, copied to the output.
struct FileStamp {
    uint16_t Time;
    uint16_t Date;
    bool Valid; // a stamp that could not be read is never copied
};

// The state of the file being converted, owned by ProgramMain and set afresh for each file.
struct FileConversion {
    // Their buffers are ProgramMain's too: fixed memory of their own, bound once.
    TextStream InFile;
    TextStream OutFile;
    bool UsingTemp;
    // The output has no name yet (the system's unnamed file): it is named at its end.
    bool Unnamed;
    // The error for ReportError: 0 none, else a DOS error code of platform/dos_types.h (an
    // open's or create's answer, or the final rename's). The report ends the
    // program with this code as its exit code.
    uint16_t ErrorCode;
    FileStamp InputStamp;
    // The temporary file's path (empty while the file is unnamed), the file that it replaces (a
    // link's final file), and whether the output was created by this run (it takes the input's
    // permission bits).
    CountedString TempPath;
    CountedString ReplacedName;
    bool OutputIsNew;
    // An in-place output that waits for its first difference from the input.
    DeferredOutput Pending;
    // The name was delivered by a search (a wildcard's match, a file of the walk): it must be
    // a file of that directory, never a link that took its place meanwhile.
    bool FoundBySearch;
    // A check: the output is compared with the input only, and the scan tells what differs.
    bool CheckOnly;
    ChangeScan Changes;
    // In a checked walk: the length of the first directory's path, below which a file is
    // named by its path from there (0 outside a walk).
    uint16_t WalkBase;
    // The line engine that converts the text, set afresh for each file.
    LineEngine Engine;
};

void ConvertFile(const Settings& settings, RunCounts& counts, FileConversion& file,
                 const CountedString& inName, const CountedString& outName);
void ResetFileState(const Settings& settings, FileConversion& file);
void OpenFiles(FileConversion& file, const CountedString& inName, const CountedString& outName);
void CloseFiles(FileConversion& file, const CountedString& outName);
void ReadStamp(FileStamp& stamp, uint16_t handle);
// Returns only when there is no error; otherwise reports it and ends the program.
void ReportError(const FileConversion& file, const CountedString& context);

} // namespace linetidy
