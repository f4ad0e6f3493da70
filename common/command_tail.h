// The program's command tail, the switch search that edits it, and the positional words.
#pragma once

#include "common/counted_string.h"

extern CountedString CommandTail;
extern bool HelpRequested;
extern uint8_t SwitchPosition;

// Binds CommandTail to the tail the operating system passed and takes a leading /? off it.
void InitCommandTail();
// Removes every "/" + x (both letter cases) from tail; true when anything was removed.
bool FindSwitch(CountedString& tail, char x);
// The n-th run of characters above 32 in CommandTail, empty when there are fewer.
void CommandWord(uint8_t n, CountedString& word);
void ProgramPath(CountedString& path);
