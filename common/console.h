// Console test and the keyboard.
#pragma once

#include <cstdint>

namespace common {

bool IsConsoleHandle(uint16_t handle);
void ReleaseTimeSlice();
bool KeyPressed();
uint8_t ReadKey();

} // namespace common
