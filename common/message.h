// Messages on standard output: shown at once on the console, buffered when redirected, and kept
// apart from converted text that a program writes to standard output itself.
#pragma once

#include "common/counted_string.h"

namespace common {

void WriteText(const char* text);
void WriteString(const CountedString& s);
void WriteChar(char c);
void WriteDecimal(int32_t value);
void WriteLineEnd();
// A message line: the text and the line end (WriteLine of the line engine writes converted text).
void WriteTextLine(const char* text);
void FlushMessages();
// Writes straight to standard error, unbuffered.
void WriteErrorText(const char* text);
void WriteErrorString(const CountedString& s);
// Flushes the messages and ends the program with the exit code.
[[noreturn]] void EndProgram(uint8_t code);

} // namespace common
