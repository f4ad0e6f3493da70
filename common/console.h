// Console test and the keyboard pause.
#pragma once

#include <cstdint>

bool IsConsoleHandle(uint16_t handle);
void ReleaseTimeSlice();
bool KeyPressed();
uint8_t ReadKey();
// "Press any key ... ", a key, and the prompt erased; skipped for a redirected help screen.
void PauseForKey();
