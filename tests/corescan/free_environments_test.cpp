// FREE's effect on memory: which blocks are released, the owners' PSP words, and nothing else.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/message.h"
#include "corescan/block_list.h"
#include "corescan/free_environments.h"
#include "dos6_arena.h"
#include "test_machine.h"

using namespace common;

namespace {

std::string FreeAndCapture(const TestMachine& machine) {
    ::testing::internal::CaptureStdout();
    corescan::FreeEnvironments(machine.list(), machine.dosVersion());
    FlushMessages();
    return ::testing::internal::GetCapturedStdout();
}

TEST(FreeEnvironments, ReleasesOtherProgramsEnvironmentsAndMarksTheirOwners) {
    Dos6Arena a = BuildDos6Arena();
    TestMachine machine(a.memory);
    machine.BuildList();
    const std::vector<uint8_t> before = machine.arena().Image();
    FreeAndCapture(machine);
    RecordingArena& arena = machine.arena();
    EXPECT_EQ(arena.releases, (std::vector<uint16_t>{a.skEnvironment, a.mouseEnvironment}));
    EXPECT_EQ(arena.ReadWord(a.sk, 0x2C), a.sk);
    EXPECT_EQ(arena.ReadWord(a.mouse, 0x2C), a.mouse);
    EXPECT_EQ(arena.ReadWord(a.skEnvironment - 1, 1), 0);
    EXPECT_EQ(arena.ReadWord(a.mouseEnvironment - 1, 1), 0);
    // Everything else as it was: the tool's own environment, the master environment, and the
    // bytes around the words that were written.
    std::vector<uint32_t> changed;
    const std::vector<uint8_t>& after = arena.Image();
    for (uint32_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) changed.push_back(i);
    auto linear = [](uint16_t segment, uint16_t offset) { return segment * 16u + offset; };
    const std::vector<uint32_t> allowed = {linear(a.skEnvironment - 1, 1),
                                           linear(a.skEnvironment - 1, 2),
                                           linear(a.sk, 0x2C),
                                           linear(a.sk, 0x2D),
                                           linear(a.mouseEnvironment - 1, 1),
                                           linear(a.mouseEnvironment - 1, 2),
                                           linear(a.mouse, 0x2C),
                                           linear(a.mouse, 0x2D)};
    for (const uint32_t at : changed)
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), at), allowed.end()) << at;
    EXPECT_GE(changed.size(), 4u);
}

TEST(FreeEnvironments, SecondRunFindsNothingAndNamesOwnersByTheirMcb) {
    Dos6Arena a = BuildDos6Arena();
    TestMachine machine(a.memory);
    machine.BuildList();
    FreeAndCapture(machine);
    // A new run over the changed memory.
    const auto list = machine.BuildList();
    EXPECT_EQ(FreeAndCapture(machine), "\r\n0 bytes recovered in 0 memory blocks.\r\n");
    auto nameAt = [&](uint16_t segment) {
        for (const corescan::BlockRecord* r : list)
            if (r->Segment == segment) return NameOf(*r);
        return std::string("(no block)");
    };
    EXPECT_EQ(nameAt(a.skEnvironment), "-- free --");
    EXPECT_EQ(nameAt(a.sk), "SK");
}

TEST(FreeEnvironments, ReleaseThatDosRefusesIsCountedAllTheSame) {
    Dos6Arena a = BuildDos6Arena();
    TestMachine machine(a.memory);
    machine.BuildList();
    // The environment's MCB is damaged after the walk: DOS answers error 9.
    a.memory.PokeByte(a.skEnvironment - 1, 0, 'x');
    TestMachine damaged(a.memory);
    damaged.BuildList();
    const std::string out = FreeAndCapture(damaged);
    EXPECT_NE(out.find("512 bytes recovered in 2 memory blocks."), std::string::npos) << out;
    EXPECT_EQ(damaged.arena().ReadWord(a.sk, 0x2C), a.sk);
}

TEST(FreeEnvironments, NamesItsOwnersInTwelveColumns) {
    // Owners named by their program paths: a long one is cut to the column, a short one padded.
    MemoryImageBuilder m;
    m.SetDosVersion(6, 22);
    m.SetXms(0x80);
    m.SetOs("");
    const uint16_t first = 0x0253;
    m.SetFirstMcb(first);
    ChainBuilder c(m, first);
    c.Block(0x0008, 0x0185, "SD");
    uint16_t master = 0;
    const uint16_t shell = c.AddShell(0x00A8, 0x0020, &master);
    ChainBuilder::Program tsr;
    tsr.path = "C:\\UTIL\\VERYLONGNAME.COM";
    tsr.parent = shell;
    tsr.environmentParagraphs = 10;
    tsr.programParagraphs = 0x0100;
    tsr.variables = {"PATH=C:\\DOS"};
    c.AddProgram(tsr);
    ChainBuilder::Program small = tsr;
    small.path = "C:\\UTIL\\A.COM";
    c.AddProgram(small);
    ChainBuilder::Program tool = tsr;
    tool.path = "C:\\UTIL\\CORESCAN.EXE";
    m.SetOwnPsp(c.AddProgram(tool));
    c.End();
    TestMachine machine(m);
    machine.BuildList();
    EXPECT_EQ(FreeAndCapture(machine), "\r\nFreeing Environment of VERYLONGNAME 176 bytes\r\n"
                                       "Freeing Environment of A.COM        176 bytes\r\n"
                                       "\r\n"
                                       "352 bytes recovered in 2 memory blocks.\r\n");
}

} // namespace
