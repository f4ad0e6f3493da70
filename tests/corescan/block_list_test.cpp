// The arena walk: conventional chain, the search for upper memory, and the guards that end
// every chain walk.
#include <gtest/gtest.h>

#include "corescan/block_list.h"
#include "corescan/dos_structures.h"
#include "corescan/upper_memory.h"
#include "dos6_arena.h"
#include "test_machine.h"

using namespace common;

using corescan::BlockRecord;

namespace {

std::vector<uint16_t> McbsOf(const std::vector<BlockRecord*>& list) {
    std::vector<uint16_t> mcbs;
    for (const BlockRecord* r : list)
        mcbs.push_back(corescan::McbSegmentOf(*r));
    return mcbs;
}

// Index of the one record with UpperFollows, -1 when none, -2 when more than one.
int UpperFollowsAt(const std::vector<BlockRecord*>& list) {
    int at = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->UpperFollows) continue;
        if (at != -1) return -2;
        at = static_cast<int>(i);
    }
    return at;
}

// A small arena of three conventional blocks ending in 'Z' at 9FFF: 0100, 0200, 9FFF.
MemoryImageBuilder ThreeBlocks() {
    MemoryImageBuilder m;
    m.SetFirstMcb(0x0100);
    m.WriteMcb(0x0100, 'M', 0x0008, 0x00FF, "SD");
    m.WriteMcb(0x0200, 'M', 0x0000, 0x9DFE);
    m.WriteMcb(0x9FFF, 'Z', 0x0008, 0x2800, "SC");
    return m;
}

// Upper chain at C800: C800 'M', C900 'M', CA00 'Z'.
void AddUpperChain(MemoryImageBuilder& m, uint16_t start = 0xC800) {
    m.WriteMcb(start, 'M', 0x0008, 0x00FF, "SC");
    m.WriteMcb(static_cast<uint16_t>(start + 0x100), 'M', 0x0000, 0x00FF);
    m.WriteMcb(static_cast<uint16_t>(start + 0x200), 'Z', 0x0000, 0x0100);
}

TEST(UpperMemoryThroughDosLink, LinkOffIsSwitchedOnForTheSearchAndOffAgain) {
    MemoryImageBuilder m = ThreeBlocks();
    m.SetDosVersion(5, 0);
    m.SetUmbLinkMcb(0x9FFF);
    AddUpperChain(m);
    TestMachine machine(m);
    const auto list = machine.BuildList();
    EXPECT_EQ(McbsOf(list),
              (std::vector<uint16_t>{0x0100, 0x0200, 0x9FFF, 0xC800, 0xC900, 0xCA00}));
    EXPECT_EQ(UpperFollowsAt(list), 2); // on the conventional 'Z' record
    EXPECT_EQ(machine.arena().linkRequests, (std::vector<uint16_t>{1, 0}));
    EXPECT_EQ(machine.arena().GetUmbLinkState(), 0);
    EXPECT_EQ(machine.arena().ReadByte(0x9FFF, 0), 'Z'); // the link MCB as it was found
    EXPECT_EQ(list[2]->Signature, 'Z');
    EXPECT_TRUE(machine.arena().umbRequests.empty()); // no XMS probe once DOS showed it
}

TEST(UpperMemoryThroughDosLink, AlreadyLinkedShowsEveryBlockOnce) {
    MemoryImageBuilder m = ThreeBlocks();
    m.SetUmbLinkMcb(0x9FFF);
    m.SetUmbLink(true);
    m.PokeByte(0x9FFF, 0, 'M'); // linked: DOS chains on into upper memory
    AddUpperChain(m);
    TestMachine machine(m);
    const auto list = machine.BuildList();
    EXPECT_EQ(McbsOf(list),
              (std::vector<uint16_t>{0x0100, 0x0200, 0x9FFF, 0xC800, 0xC900, 0xCA00}));
    EXPECT_EQ(UpperFollowsAt(list), 2); // on the last record below the upper chain
    EXPECT_TRUE(machine.arena().linkRequests.empty());
    EXPECT_EQ(machine.arena().ReadByte(0x9FFF, 0), 'M');
}

TEST(UpperMemoryThroughDosLink, FirstMcbAboveConventionalCountsWhateverItsSignature) {
    MemoryImageBuilder m = ThreeBlocks();
    m.SetUmbLinkMcb(0x9FFF);
    m.WriteMcb(0xC800, 'X', 0x0008, 0x0010);
    TestMachine machine(m);
    ASSERT_EQ(machine.arena().SetUmbLinkState(1).Error(), 0);
    EXPECT_EQ(corescan::FindLinkedUpperStart(0x0100), 0xC800);
    ASSERT_EQ(machine.arena().SetUmbLinkState(0).Error(), 0);
    const auto list = machine.BuildList();
    // The record is built and kept, and the walk of the upper chain ends on it.
    EXPECT_EQ(McbsOf(list), (std::vector<uint16_t>{0x0100, 0x0200, 0x9FFF, 0xC800}));
    EXPECT_EQ(list.back()->Signature, 'X');
    EXPECT_EQ(UpperFollowsAt(list), 2);
}

TEST(UpperMemoryThroughXms, NoUpperMemoryAndNoUmbSupportEndsAtConventionalZ) {
    MemoryImageBuilder m = ThreeBlocks();
    m.SetXms(0x80); // the driver does not implement function 10h
    TestMachine machine(m);
    const auto list = machine.BuildList();
    EXPECT_EQ(McbsOf(list), (std::vector<uint16_t>{0x0100, 0x0200, 0x9FFF}));
    EXPECT_EQ(UpperFollowsAt(list), -1);
    EXPECT_EQ(machine.arena().linkRequests, (std::vector<uint16_t>{1})); // refused, not undone
    EXPECT_EQ(machine.arena().umbRequests, (std::vector<uint16_t>{0xFFFF}));
}

struct ScanCase {
    const char* name;
    uint8_t xmsAnswer;
    bool expectUpper;
};

class XmsAnswers : public ::testing::TestWithParam<ScanCase> {};

TEST_P(XmsAnswers, OnlyUmbErrorsStartTheScan) {
    MemoryImageBuilder m = ThreeBlocks(); // no link MCB: linking is refused
    m.SetXms(GetParam().xmsAnswer, 0x0400);
    AddUpperChain(m, 0xD000);
    TestMachine machine(m);
    const auto list = machine.BuildList();
    if (GetParam().expectUpper) {
        EXPECT_EQ(McbsOf(list),
                  (std::vector<uint16_t>{0x0100, 0x0200, 0x9FFF, 0xD000, 0xD100, 0xD200}));
        EXPECT_EQ(UpperFollowsAt(list), 2);
    } else {
        EXPECT_EQ(McbsOf(list), (std::vector<uint16_t>{0x0100, 0x0200, 0x9FFF}));
        EXPECT_EQ(UpperFollowsAt(list), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Probe, XmsAnswers,
                         ::testing::Values(ScanCase{"NoUmbAvailable", 0xB1, true},
                                           ScanCase{"OnlySmallerUmb", 0xB0, true},
                                           ScanCase{"NotImplemented", 0x80, false},
                                           ScanCase{"Granted", 0x00, false},
                                           ScanCase{"OtherError", 0xA0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UpperMemoryThroughXms, NoDriverBeforeDos3) {
    MemoryImageBuilder m = ThreeBlocks();
    m.SetDosVersion(2, 11);
    m.SetXms(0xB1);
    AddUpperChain(m, 0xD000);
    TestMachine machine(m);
    EXPECT_EQ(machine.BuildList().size(), 3u);
    EXPECT_TRUE(machine.arena().umbRequests.empty());
}

TEST(UpperMemoryThroughXms, DosWithoutLinkCallsReadsAsLinkedAndNeverWritesIt) {
    // Without the call, AL keeps the error code 1: the walk meets the conventional 'Z'.
    MemoryImageBuilder m = ThreeBlocks();
    m.SetDosVersion(3, 30);
    m.SetUmbLink(true);
    m.SetXms(0xB1);
    AddUpperChain(m, 0xD000);
    TestMachine machine(m);
    const auto list = machine.BuildList();
    EXPECT_EQ(McbsOf(list).back(), 0xD200);
    EXPECT_TRUE(machine.arena().linkRequests.empty());
}

struct ScanLayout {
    const char* name;
    std::vector<std::tuple<uint16_t, char, uint16_t>> mcbs; // segment, signature, size
    uint16_t expected;
};

class UpperChainScan : public ::testing::TestWithParam<ScanLayout> {};

TEST_P(UpperChainScan, FindsTheFirstChainEndedByZ) {
    MemoryImageBuilder m;
    m.GrowTo(0x100000);
    for (const auto& [segment, signature, size] : GetParam().mcbs)
        m.WriteMcb(segment, static_cast<uint8_t>(signature), 0, size);
    TestMachine machine(m);
    EXPECT_EQ(corescan::ScanForUpperChain(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Candidates, UpperChainScan,
    ::testing::Values(
        ScanLayout{"MThenZ", {{0xA000, 'M', 0x0001}, {0xA002, 'Z', 0x0010}}, 0xA000},
        ScanLayout{
            "LoneZIsNoChain", {{0xA000, 'Z', 0x0010}, {0xB000, 'M', 0}, {0xB001, 'Z', 0}}, 0xB000},
        // A000's chain would go on at 10000h: rejected, and the scan moves on one paragraph.
        ScanLayout{"CrossingOneMegabyte",
                   {{0xA000, 'M', 0x6000}, {0xA001, 'M', 0}, {0xA002, 'Z', 0}},
                   0xA001},
        ScanLayout{"EndsAtLastParagraph", {{0xFFF0, 'M', 0x000E}, {0xFFFF, 'Z', 0}}, 0xFFF0},
        ScanLayout{"CorruptSignatureFails",
                   {{0xA000, 'M', 0}, {0xA001, 'Q', 0}, {0xC000, 'M', 0}, {0xC001, 'Z', 0}},
                   0xC000},
        // A001's chain joins A000's at A011, already known to fail: it fails at once.
        ScanLayout{"JoinsAFailedChain",
                   {{0xA000, 'M', 0x0010},
                    {0xA001, 'M', 0x000F},
                    {0xA011, 'Q', 0},
                    {0xC000, 'M', 0},
                    {0xC001, 'Z', 0}},
                   0xC000},
        ScanLayout{"NothingFound", {{0xA000, 'M', 0x5FFF}}, 0x0000},
        // A chain whose next block would be at 10000h must not wrap round to segment 0.
        ScanLayout{"NeverWrapsToSegmentZero", {{0x0000, 'Z', 0}, {0xA000, 'M', 0x5FFF}}, 0x0000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpperChainScan, StartsAtTheTopOfConventionalMemory) {
    MemoryImageBuilder m;
    m.SetConventionalKb(512); // 8000h
    m.WriteMcb(0x7000, 'M', 0, 0);
    m.WriteMcb(0x7001, 'Z', 0, 0);
    m.WriteMcb(0x8000, 'M', 0, 0);
    m.WriteMcb(0x8001, 'Z', 0, 0);
    TestMachine machine(m);
    EXPECT_EQ(corescan::ScanForUpperChain(), 0x8000);
}

TEST(UpperChainScan, MemoryFullOfEmptyMBlocksIsScannedQuickly) {
    // Every paragraph an 'M' block of size 0 and no 'Z' anywhere: each chain runs to 1 MB.
    MemoryImageBuilder m;
    for (uint32_t s = 0xA000; s <= 0xFFFF; ++s)
        m.WriteMcb(static_cast<uint16_t>(s), 'M', 0, 0);
    TestMachine machine(m);
    EXPECT_EQ(corescan::ScanForUpperChain(), 0);
}

TEST(CorruptChain, ConventionalChainEndingOnCorruptSignatureKeepsThatRecord) {
    MemoryImageBuilder m = ThreeBlocks();
    m.PokeByte(0x0200, 0, 'x');
    m.SetXms(0xB1);
    AddUpperChain(m, 0xD000);
    TestMachine machine(m);
    const auto list = machine.BuildList();
    EXPECT_EQ(McbsOf(list), (std::vector<uint16_t>{0x0100, 0x0200, 0xD000, 0xD100, 0xD200}));
    EXPECT_EQ(list[1]->Signature, 'x');
    EXPECT_EQ(list[1]->Paragraphs, 0x9DFE);
    EXPECT_EQ(UpperFollowsAt(list), 1); // the upper chain is still appended after it
}

struct LoopCase {
    const char* name;
    uint16_t size; // of the MCB at 5000h
};

class LoopingChain : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LoopingChain, ConventionalWalkEndsOnTheRecordThatDoesNotClimb) {
    MemoryImageBuilder m;
    m.SetFirstMcb(0x4000);
    m.WriteMcb(0x4000, 'M', 0x0008, 0x0FFF);
    m.WriteMcb(0x5000, 'M', 0x0008, GetParam().size);
    m.SetUmbLinkMcb(0x5000);
    TestMachine machine(m);
    const auto list = machine.BuildList();
    EXPECT_EQ(McbsOf(list), (std::vector<uint16_t>{0x4000, 0x5000}));
    EXPECT_EQ(list.back()->Signature, 'M');
    EXPECT_EQ(UpperFollowsAt(list), -1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LoopingChain,
                         ::testing::Values(LoopCase{"BackToFirst", 0xEFFF},
                                           LoopCase{"OntoItself", 0xFFFF},
                                           LoopCase{"WrapsBelowItself", 0xB500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoopingChain, LinkedWalkThatStopsClimbingFindsNoUpperMemory) {
    MemoryImageBuilder m;
    m.SetFirstMcb(0x4000);
    m.WriteMcb(0x4000, 'M', 0x0008, 0x0FFF);
    m.WriteMcb(0x5000, 'Q', 0x0008, 0xEFFF); // not 'Z': the linked walk goes on, back to 4000h
    TestMachine machine(m);
    EXPECT_EQ(corescan::FindLinkedUpperStart(0x4000), 0);
}

TEST(LoopingChain, UpperWalkEndsToo) {
    MemoryImageBuilder m = ThreeBlocks();
    m.SetUmbLinkMcb(0x9FFF);
    AddUpperChain(m);
    m.PokeByte(0xCA00, 0, 'M');
    m.PokeWord(0xCA00, 3, 0xFDFF); // CA00h + 1 + FDFFh wraps to C800h
    TestMachine machine(m);
    const auto list = machine.BuildList();
    EXPECT_EQ(McbsOf(list),
              (std::vector<uint16_t>{0x0100, 0x0200, 0x9FFF, 0xC800, 0xC900, 0xCA00}));
}

TEST(Dos6Sample, ListsEveryBlockInArenaOrder) {
    Dos6Arena a = BuildDos6Arena();
    TestMachine machine(a.memory);
    const auto list = machine.BuildList();
    ASSERT_EQ(list.size(), 16u);
    EXPECT_EQ(McbsOf(list).front(), 0x0253);
    EXPECT_EQ(UpperFollowsAt(list), 11);
    EXPECT_EQ(corescan::McbSegmentOf(*list[11]), 0x9FFF);
    EXPECT_EQ(corescan::McbSegmentOf(*list[12]), 0xC800);
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_EQ(list[i]->Prev, list[i - 1]);
    EXPECT_EQ(list.front()->Prev, nullptr);
    EXPECT_EQ(list.back()->Next, nullptr);
}

TEST(HeapExhausted, BuildingTheListStopsWithRuntimeError203) {
    Dos6Arena a = BuildDos6Arena();
    EXPECT_EXIT(
        {
            TestMachine machine(a.memory);
            PoolRecordStore small(3);
            corescan::UseRecordStore(small);
            machine.BuildList();
        },
        ::testing::ExitedWithCode(203), "");
}

} // namespace
