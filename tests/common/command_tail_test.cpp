#include <gtest/gtest.h>

#include <string>

#include "common/command_tail.h"

using namespace common;

namespace {

CountedString Tail(const std::string& s) {
    CountedString tail;
    tail.Length = 0;
    AppendBytes(tail, s.data(), static_cast<uint16_t>(s.size()));
    return tail;
}

std::string Text(const CountedString& tail) {
    return std::string(tail.Text, tail.Length);
}

TEST(FindSwitch, RemovesEveryOccurrenceUpperCaseFirst) {
    struct Case {
        std::string tail;
        char x;
        bool found;
        std::string after;
        uint8_t position; // 99: left as it was
    } cases[] = {
        {" /?", '?', true, " ", 2},
        {"   /?", '?', false, "   /?", 99}, // begins at position 4
        {"/?A", '?', true, "A", 1},
        {" FILE.TXT /u /U", 'U', true, " FILE.TXT  ", 11}, // /U at 14 first, then /u at 11
        {" A.TXT /u /U", 'U', true, " A.TXT  ", 8},
        {" /W:80", '7', false, " /W:80", 99},
        {" /W:80", 'W', true, " :80", 2},
        {" /S/W:80", 'S', true, " /W:80", 2},
        {" /s/s/S", 'S', true, " ", 2},
        {" /77", '7', true, " 7", 2},
        {" /x", 'X', true, " ", 2},
        {" /", 'X', false, " /", 99},
    };
    for (const Case& c : cases) {
        CountedString tail = Tail(c.tail);
        uint8_t position = 99;
        EXPECT_EQ(FindSwitch(tail, c.x, position), c.found) << c.tail;
        EXPECT_EQ(Text(tail), c.after) << c.tail;
        EXPECT_EQ(position, c.position) << c.tail;
    }
}

TEST(CommandWord, RunsOfCharactersAbove32) {
    const CountedString tail = Tail(" \tA.TXT\x01  B.TXT :80 ");
    const char* expected[] = {"A.TXT", "B.TXT", ":80", ""};
    for (uint8_t n = 1; n <= 4; ++n) {
        CountedString w;
        CommandWord(tail, n, w);
        EXPECT_EQ(std::string(w.Text, w.Length), expected[n - 1]);
    }
}

} // namespace
