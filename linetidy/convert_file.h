// The conversion of one input into one output, with its temporary file and error report.
#pragma once

#include "common/counted_string.h"
#include "linetidy/settings.h"
#include "linetidy/text_stream.h"

// The state of the file being converted, owned by ProgramMain and set afresh for each file.
struct FileConversion {
    // Their buffers are ProgramMain's too: fixed memory of their own, bound once.
    TextStream InFile;
    TextStream OutFile;
    bool UsingTemp;
    // The error for ReportError: 0 none, else a DOS error code of platform/dos_types.h (an
    // open's or create's answer, or FileError after the final rename). The report ends the
    // program with this code as its exit code.
    uint16_t ErrorCode;
};

void ConvertFile(const Settings& settings, RunCounts& counts, FileConversion& file,
                 const CountedString& inName, const CountedString& outName);
void ResetFileState(const Settings& settings, FileConversion& file);
void OpenFiles(FileConversion& file, const CountedString& inName, const CountedString& outName);
void CloseFiles(FileConversion& file, const CountedString& outName);
void ReadStamp(uint16_t handle);
void StampAndClose(uint16_t handle);
// Returns only when there is no error; otherwise reports it and ends the program.
void ReportError(const FileConversion& file, const CountedString& context);
