// Word splitting, the environment lookup and the device chain of the start-up and dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corescan/command_dispatch.h"
#include "corescan/identify_program.h"
#include "corescan/residency_search.h"
#include "test_machine.h"
#include "tests/support/counted_text.h"

using namespace common;

namespace {

TEST(SplitFirstWord, OnlyBlanksSeparate) {
    struct Case {
        std::string in, word, rest;
    };
    const std::vector<Case> cases = {
        {"  free  now ", "free", "now"}, {"one", "one", ""},          {"", "", ""},
        {"a\tb c", "a\tb", "c"},         {" x   y  z ", "x", "y  z"},
    };
    for (const Case& c : cases) {
        CountedString s = Counted(c.in);
        CountedString word;
        corescan::SplitFirstWord(s, word);
        EXPECT_EQ(Text(word), c.word) << c.in;
        EXPECT_EQ(Text(s), c.rest) << c.in;
    }
}

TEST(EnvironmentValue, NameMatchedInUpperCase) {
    struct Case {
        std::string block, value;
    };
    const std::vector<Case> cases = {
        {std::string("PATH=C:\\\0OS=DRDOS\0\0", 19), "DRDOS"},
        {std::string("os=drdos\0\0", 10), "drdos"},
        {std::string("OSX=1\0OS2=2\0\0", 13), ""},
        {std::string("\0", 1), ""},
        {std::string("OS=\0OS=late\0\0", 13), ""},
    };
    for (const Case& c : cases) {
        CountedString value;
        corescan::EnvironmentValue(c.block.c_str(), "OS", value);
        EXPECT_EQ(Text(value), c.value);
    }
}

// A host hands over environments larger than DOS allows, with variables longer than 32 KB: the
// lookup still ends, and still finds a variable that stands after them.
TEST(EnvironmentValue, LongVariablesAreWalkedOver) {
    struct Case {
        std::vector<size_t> lengths; // of the variables before OS
        std::string value;
    };
    const std::vector<Case> cases = {
        {{40000}, "DRDOS"},
        {{30000, 40000}, "DRDOS"},
        {{70000}, "DRDOS"},
        {{20000, 20000, 20000, 20000}, "DRDOS"},
    };
    for (const Case& c : cases) {
        std::string block;
        for (size_t n : c.lengths)
            block += "A=" + std::string(n, 'x') + '\0';
        block += std::string("OS=DRDOS") + '\0' + '\0';
        CountedString value;
        corescan::EnvironmentValue(block.c_str(), "OS", value);
        EXPECT_EQ(Text(value), c.value) << c.lengths.size();
    }
}

// A block that runs on without its closing empty string is walked for its first megabyte: a
// variable that starts within it is found, one that starts at its end is not looked at.
TEST(EnvironmentValue, ABlockIsWalkedForItsFirstMegabyte) {
    const struct {
        size_t start; // where OS= stands
        std::string value;
    } cases[] = {{0x100000 - 9, "DRDOS"}, {0x100000 - 1, "DRDOS"}, {0x100000, ""}};
    for (const auto& c : cases) {
        std::string block = "A=" + std::string(c.start - 3, 'x') + '\0';
        block += std::string("OS=DRDOS") + '\0' + '\0';
        CountedString value;
        corescan::EnvironmentValue(block.c_str(), "OS", value);
        EXPECT_EQ(Text(value), c.value) << c.start;
    }
}

// NUL -> A -> B -> back to A, or further along the chain to C.
MemoryImageBuilder LoopingDevices(bool loop) {
    MemoryImageBuilder m;
    m.AddDevice(0x0200, 0x0000, 0x8000, "ALPHA");
    m.AddDevice(0x0200, 0x0020, 0x8000, "BETA");
    if (loop) {
        m.PokeWord(0x0200, 0x0020, 0x0000);
        m.PokeWord(0x0200, 0x0022, 0x0200);
    } else {
        m.AddDevice(0x0200, 0x0040, 0x8000, "GAMMA");
    }
    return m;
}

TEST(FindDeviceDriver, ChainThatLoopsEnds) {
    for (const bool loop : {false, true}) {
        MemoryImageBuilder m = LoopingDevices(loop);
        TestMachine machine(m);
        EXPECT_TRUE(corescan::FindDeviceDriver(Counted("NUL")));
        EXPECT_TRUE(corescan::FindDeviceDriver(Counted("BETA")));
        EXPECT_EQ(corescan::FindDeviceDriver(Counted("GAMMA")), !loop);
        EXPECT_FALSE(corescan::FindDeviceDriver(Counted("DELTA")));
    }
}

TEST(FindDeviceDriver, HeaderPointingAtItselfEnds) {
    MemoryImageBuilder m;
    m.AddDevice(0x0200, 0x0000, 0x8000, "SELF");
    m.PokeWord(0x0200, 0, 0x0000);
    m.PokeWord(0x0200, 2, 0x0200);
    TestMachine machine(m);
    EXPECT_FALSE(corescan::FindDeviceDriver(Counted("OTHER")));
    EXPECT_TRUE(corescan::FindDeviceDriver(Counted("SELF")));
}

TEST(FindDeviceDriver, SameHeaderThroughAnotherSegmentEnds) {
    // 0200:0010 and 0201:0000 are one header.
    MemoryImageBuilder m;
    m.AddDevice(0x0200, 0x0010, 0x8000, "ONE");
    m.PokeWord(0x0200, 0x0010, 0x0000);
    m.PokeWord(0x0200, 0x0012, 0x0201);
    TestMachine machine(m);
    EXPECT_FALSE(corescan::FindDeviceDriver(Counted("TWO")));
}

} // namespace
