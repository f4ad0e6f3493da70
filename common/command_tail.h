// The program's command tail, the switch search that edits it, and the positional words.
#pragma once

#include "common/counted_string.h"

namespace common {

// The command line a program owns for its run: the tail as the program edits it, and whether a
// /? stood at its front.
struct CommandLine {
    CountedString CommandTail;
    bool HelpRequested;
};

// Binds the line to the tail the operating system passed and takes a leading /? off it.
void InitCommandTail(CommandLine& line);
// Removes every "/" + x (both letter cases) from tail; true when anything was removed. The
// 1-based place of the last one removed goes to switchPosition (untouched when none was).
bool FindSwitch(CountedString& tail, char x, uint8_t& switchPosition);
bool FindSwitch(CountedString& tail, char x);
// The n-th run of characters above 32 in tail, empty when there are fewer.
void CommandWord(const CountedString& tail, uint8_t n, CountedString& word);
void ProgramPath(CountedString& path);

} // namespace common
