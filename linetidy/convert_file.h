// The conversion of one input into one output, with its temporary file and error report.
#pragma once

#include "common/counted_string.h"

extern bool UsingTemp;
extern uint16_t ErrorCode;

void ConvertFile(const CountedString& inName, const CountedString& outName);
void ResetFileState();
void OpenFiles(const CountedString& inName, const CountedString& outName);
void CloseFiles(const CountedString& outName);
void ReadStamp(uint16_t handle);
void StampAndClose(uint16_t handle);
// Returns only when there is no error; otherwise reports it and ends the program.
void ReportError(const CountedString& context);
