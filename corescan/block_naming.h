// What a block is called: program names from environments, MCB names, batch files, and the text
// filters the names pass. Every value is read live through the arena; the DOS version is the
// run's (ToolState), handed to the names that depend on it.
#pragma once

#include <cstdint>

#include "common/counted_string.h"

namespace corescan {

using namespace common;

// Empties the text if any byte lies outside 20h-7Eh and 80h-A5h; never cleans it partly.
void FilterPrintable(CountedString& text);
// A PSP in a block that something owns; a freed block that still starts with a PSP is none.
bool IsPsp(uint16_t segment);
uint16_t ParentPsp(uint16_t segment);
// A PSP that is its own parent: the command shell.
bool IsShell(uint16_t segment);
// The file name of the batch file a batch context block runs, without drive and directories.
void BatchFileName(uint16_t segment, CountedString& name);
bool IsBatchBlock(uint16_t segment);
// The parameters the batch file was started with.
void BatchCommandLine(uint16_t segment, CountedString& line);
// The owner name of the MCB before the block, at most 8 bytes; empty before DOS 4.0 (dosVersion
// is major × 256 + minor).
void McbName(uint16_t segment, uint16_t dosVersion, CountedString& name);
// "UMB", a batch file's name, or the program file named at the end of a PSP's environment.
void OwnerName(uint16_t segment, uint16_t dosVersion, CountedString& name);
// The name shown for the program at segment, upper-cased; the shell is "command.com".
void ProgramNameFor(uint16_t segment, uint16_t dosVersion, CountedString& name);
// A text longer than width is cut to width - 2 bytes and ends in "..".
void ShortenWithDots(CountedString& text, uint8_t width);

} // namespace corescan
