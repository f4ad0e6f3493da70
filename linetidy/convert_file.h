// The conversion of one input into one output, with its temporary file and error report.
#pragma once

#include "common/counted_string.h"

extern bool UsingTemp;
// The error of the file being converted, for ReportError: 0 none, else a DOS error code of
// platform/dos_types.h (an open's or create's answer, or FileError after the final rename).
// The report ends the program with this code as its exit code.
extern uint16_t ErrorCode;

void ConvertFile(const CountedString& inName, const CountedString& outName);
void ResetFileState();
void OpenFiles(const CountedString& inName, const CountedString& outName);
void CloseFiles(const CountedString& outName);
void ReadStamp(uint16_t handle);
void StampAndClose(uint16_t handle);
// Returns only when there is no error; otherwise reports it and ends the program.
void ReportError(const CountedString& context);
