// The run-time error stop on the host: its one line on standard error, the error number as
// three decimal digits, and the exit code.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/runtime_error.h"

using namespace common;

namespace {

TEST(RunTimeError, WritesTheNumberAsThreeDigitsAndEndsWithIt) {
    const std::pair<uint16_t, const char*> cases[] = {
        {5, "005"}, {31, "031"}, {101, "101"}, {202, "202"}, {950, "950"}, {999, "999"},
    };
    for (const auto& [code, digits] : cases) {
        const std::string line = std::string("^Runtime error ") + digits + " at 0000:0010\\.\r\n$";
        EXPECT_EXIT(RunTimeError(code, 0x0010), ::testing::ExitedWithCode(code & 0xFF), line)
            << code;
    }
}

} // namespace
