// Stamps between the host's seconds and DOS's packed form (time: hours, minutes, seconds / 2;
// date: years since 1980, month, day), in local time as DOS keeps them. File stamps and the
// entries a search delivers share one conversion.
#pragma once

#include <cstdint>
#include <ctime>

// A time before 1980 packs as 1 January 1980, 00:00; one after 2107 keeps its day in 2107.
void PackTime(time_t t, uint16_t& time, uint16_t& date);
timespec UnpackTime(uint16_t time, uint16_t date);
