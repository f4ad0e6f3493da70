// Giving up the time slice while waiting for a key, over the in-memory volume: to a
// multitasking host where it answers the release request, else as DOS idle.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/console.h"
#include "tests/support/dos_volume.h"

using namespace common;

namespace {

TEST(ReleaseTimeSlice, DosIdleOnlyWhereTheHostDoesNotTakeTheSlice) {
    // AL = 0 after INT 2Fh AX=1680h: the host took the slice. Anything else: not offered.
    const std::pair<uint8_t, int> cases[] = {{0x00, 0}, {0x01, 1}, {0x80, 1}, {0xFF, 1}};
    for (const auto& [al, idle] : cases) {
        Volume& v = Mount(Volume().SliceAnswer(al));
        ReleaseTimeSlice();
        EXPECT_EQ(v.IdleCalls(), idle) << int(al);
    }
}

} // namespace
