// What an open handle tells of its file on DOS: size, position and stamp.
#pragma once

#include <cstdint>

struct FileMarks {
    uint32_t Size;
    uint32_t Position;
    uint16_t Time;
    uint16_t Date;
};

// The marks of the file behind handle, which is left where it was; false for a handle whose
// file cannot be measured (a device, for one).
bool MarksOf(uint16_t handle, FileMarks& marks);
