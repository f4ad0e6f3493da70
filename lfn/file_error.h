// The process-wide DOS error code of the last file service: 0 success, else a DOS error.
#pragma once

#include <cstdint>

extern uint16_t FileError;

constexpr uint16_t kLfnNotOffered = 0x7100;
