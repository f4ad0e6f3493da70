// Numbers in messages: the sign and the decimal digits of any 32-bit value, written through
// the standard-output writer onto the in-memory volume's console.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/message.h"
#include "tests/support/dos_volume.h"

using namespace common;

namespace {

TEST(WriteDecimal, WritesTheSignAndTheDigits) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {10, "10"},
        {65520, "65520"},
        {-1, "-1"},
        {-40, "-40"},
        {-65536, "-65536"},
        {INT32_MAX, "2147483647"},
        {INT32_MIN, "-2147483648"},
    };
    for (const auto& [value, text] : cases) {
        Volume& v = Mount(Volume());
        WriteDecimal(value);
        FlushMessages();
        EXPECT_EQ(v.Console(), text) << value;
    }
}

} // namespace
