// Classification and naming of blocks: what each kind of block is called and typed.
#include <gtest/gtest.h>

#include "common/counted_string.h"
#include "corescan/block_list.h"
#include "corescan/block_naming.h"
#include "corescan/classify_block.h"
#include "dos6_arena.h"
#include "test_machine.h"
#include "tests/support/counted_text.h"

using namespace common;

using corescan::BlockRecord;

namespace {

BlockRecord Classified(const TestMachine& machine, uint16_t mcb) {
    BlockRecord r{};
    corescan::BuildBlockRecord(r, mcb, machine.dosVersion());
    return r;
}

struct Expect {
    std::string name;
    std::string type;
    uint16_t parent;
    std::string commandLine;
};

void ExpectRecord(const BlockRecord& r, const Expect& e) {
    EXPECT_EQ(NameOf(r), e.name);
    EXPECT_EQ(TypeOf(r), e.type);
    EXPECT_EQ(r.Parent, e.parent);
    EXPECT_EQ(CommandLineOf(r), e.commandLine);
}

TEST(Dos6Blocks, EachKindIsNamedAndTyped) {
    Dos6Arena a = BuildDos6Arena();
    TestMachine machine(a.memory);
    const auto list = machine.BuildList();
    std::vector<Expect> expected = {
        {"SD", "", 0, ""},
        {"command.com", "Prog", a.shell, ""},
        {"- Master -", "MEnv", 0, ""},
        {"SK.COM", "Env", 0, ""},
        {"SK.COM", "Prog", a.shell, "/R"},
        {"-- free --", "", 0, ""},
        {"START.BAT", "Bat", 0, "net"},
        {"PLIX.BAT", "Bat", a.outerBatch, "setup fast"},
        {"CORESCAN.EXE", "Env", 0, ""},
        {"CORESCAN.EXE", "Prog", a.shell, ""},
        {"-- free --", "", 0, ""},
        {"SC", "", 0, ""},
        {"MOUSE.COM", "Env", 0, ""},
        {"MOUSE.COM", "Prog", a.shell, "/Y"},
        {"SC", "", 0, ""},
        {"-- free --", "", 0, ""},
    };
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectRecord(*list[i], expected[i]);
    }
}

// One program at 1000h (MCB 0FFFh) with its environment at 0F00h (MCB 0EFFh), and whatever a
// test changes.
struct OneProgram {
    MemoryImageBuilder m;
    uint16_t psp = 0x1000;
    uint16_t env = 0x0F00;
    OneProgram(const std::string& path, const std::string& tail, const std::string& mcbName = "") {
        m.WriteMcb(0x0EFF, 'M', psp, 0x00FF);
        m.WriteEnvironment(env, {"PATH=C:\\"}, path);
        m.WriteMcb(0x0FFF, 'M', psp, 0x0100, mcbName.empty() ? McbNameOf(path) : mcbName);
        m.WritePsp(psp, 0x0800, env, tail);
        m.WritePsp(0x0800, 0x0800, 0, ""); // the shell
        m.WriteMcb(0x07FF, 'M', 0x0800, 0x0010);
    }
};

struct ProgramCase {
    const char* name;
    std::string path;
    std::string tail;
    std::string expectName;
    std::string expectLine;
    std::string mcbName = "";
};

class ProgramNaming : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramNaming, NameAndCommandLine) {
    const ProgramCase& c = GetParam();
    OneProgram p(c.path, c.tail, c.mcbName);
    TestMachine machine(p.m);
    const BlockRecord r = Classified(machine, 0x0FFF);
    EXPECT_EQ(TypeOf(r), "Prog");
    EXPECT_EQ(r.Parent, 0x0800);
    EXPECT_EQ(NameOf(r), c.expectName);
    EXPECT_EQ(CommandLineOf(r), c.expectLine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramNaming,
    ::testing::Values(
        ProgramCase{"BareFileNameUpperCased", "c:\\dos\\util\\sk.com", " a", "SK.COM", "a"},
        ProgramCase{"LongNameCutTo12WithoutDots", "C:\\VERYLONGNAMES.EXE", "", "VERYLONGNAME", ""},
        ProgramCase{"TailOf30ShortenedWithDots", "A.COM", "  " + std::string(30, 'x') + " ",
                    "A.COM", std::string(24, 'x') + ".."},
        ProgramCase{"TailOf26Kept", "A.COM", " " + std::string(26, 'y'), "A.COM",
                    std::string(26, 'y')},
        ProgramCase{"TailWithTabIsEmpty", "A.COM", " one\ttwo", "A.COM", ""},
        ProgramCase{"TailWithA5Passes", "A.COM", " \xA5", "A.COM", "\xA5"},
        ProgramCase{"TailWithA6IsEmpty", "A.COM", " \xA6", "A.COM", ""},
        ProgramCase{"NameWithA5Passes", "N\xA5.COM", "", "N\xA5.COM", ""},
        // The environment's name fails the filter: the MCB name stands in.
        ProgramCase{"NameWithA6FallsBackToMcb", "N\xA6.COM", "", "NAME", "", "NAME"},
        // The MCB name "B" 7Fh fails as well, so nothing names it.
        ProgramCase{"NothingPrintableIsQuestionMarks", "B\x7F.COM", "", "??", ""},
        ProgramCase{"DriveLetterOnly", "D:TSR.EXE", "", "TSR.EXE", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramNaming, TailLongerThan127IsEmpty) {
    OneProgram p("A.COM", " x");
    p.m.PokeByte(p.psp, 0x80, 128);
    TestMachine machine(p.m);
    EXPECT_EQ(CommandLineOf(Classified(machine, 0x0FFF)), "");
}

struct ReleasedCase {
    const char* name;
    uint8_t dosMajor;
    bool pointAtOwnPsp; // else the environment's MCB owner is 0
    std::string expectName;
};

class ReleasedEnvironment : public ::testing::TestWithParam<ReleasedCase> {};

TEST_P(ReleasedEnvironment, NameFallsBackToTheMcb) {
    const ReleasedCase& c = GetParam();
    OneProgram p("C:\\SK.COM", "");
    p.m.SetDosVersion(c.dosMajor, c.dosMajor == 3 ? 30 : 0);
    if (c.pointAtOwnPsp)
        p.m.PokeWord(p.psp, 0x2C, p.psp);
    else
        p.m.PokeWord(0x0EFF, 1, 0);
    TestMachine machine(p.m);
    EXPECT_EQ(NameOf(Classified(machine, 0x0FFF)), c.expectName);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReleasedEnvironment,
                         ::testing::Values(ReleasedCase{"FreedDos5", 5, false, "SK"},
                                           ReleasedCase{"MarkedDos5", 5, true, "SK"},
                                           ReleasedCase{"FreedDos3", 3, false, "??"},
                                           ReleasedCase{"MarkedDos3", 3, true, "??"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnvironmentOwnership, LastBlockOfTheChainDoesNotName) {
    OneProgram p("C:\\SK.COM", "");
    p.m.PokeByte(0x0EFF, 0, 'Z'); // the environment's MCB must be an 'M' block
    TestMachine machine(p.m);
    EXPECT_EQ(NameOf(Classified(machine, 0x0FFF)), "SK");
}

TEST(EnvironmentOwnership, ScanStaysInsideTheBlock) {
    // The variables fill the block; the marker and a path stand just after its end.
    OneProgram p("", "");
    p.m.WriteMcb(0x0EFF, 'M', p.psp, 0x0002);
    p.m.PokeBytes(p.env, 0, std::string(30, 'V') + std::string("\0\0\x01\x00X.COM\0", 10));
    TestMachine machine(p.m);
    machine.arena().fenceFrom = 0xF000 + 32;
    machine.arena().fenceTo = 0xF000 + 64;
    CountedString name;
    corescan::OwnerName(p.psp, machine.dosVersion(), name);
    EXPECT_EQ(Text(name), "");
    EXPECT_EQ(machine.arena().fenceReads, 0u);
}

TEST(EnvironmentOwnership, PathEndsAtTheBlockEnd) {
    OneProgram p("", "");
    p.m.WriteMcb(0x0EFF, 'M', p.psp, 0x0001);
    p.m.PokeBytes(p.env, 0, std::string("A=1\0\0\x01\x00PROGRAMNAME.EXE", 22));
    TestMachine machine(p.m);
    CountedString name;
    corescan::OwnerName(p.psp, machine.dosVersion(), name);
    EXPECT_EQ(Text(name), "PROGRAMNA"); // the path's bytes up to the block's 16th
}

TEST(ShellBlocks, ShellMasterAndSecondaryShell) {
    MemoryImageBuilder m;
    m.SetFirstMcb(0x0800);
    ChainBuilder c(m, 0x0800);
    uint16_t master = 0;
    const uint16_t shell = c.AddShell(0x00A0, 0x0020, &master);
    ChainBuilder::Program second;
    second.path = "C:\\COMMAND.COM";
    second.parent = shell;
    uint16_t secondEnv = 0;
    const uint16_t secondary = c.AddProgram(second, &secondEnv);
    const uint16_t data = c.Block(shell, 0x0004); // shell data that is not a batch context
    m.PokeByte(data, 0, 0x55);
    c.EndWithFreeUpTo(0x9FFF);
    TestMachine machine(m);
    const auto list = machine.BuildList();
    ASSERT_EQ(list.size(), 6u);
    ExpectRecord(*list[0], {"command.com", "Prog", shell, ""});
    ExpectRecord(*list[1], {"- Master -", "MEnv", 0, ""});
    ExpectRecord(*list[2], {"COMMAND.COM", "Env", 0, ""});
    ExpectRecord(*list[3], {"COMMAND.COM", "Prog", shell, ""});
    ExpectRecord(*list[4], {"command.com", "data", 0, ""});
    (void)secondary;
    (void)secondEnv;
}

TEST(FreeBlocks, OldPspInAFreeBlockIsNoProgram) {
    MemoryImageBuilder m;
    m.WriteMcb(0x0FFF, 'M', 0, 0x0100, "OLD");
    m.WritePsp(0x1000, 0x0800, 0x0F00, " x");
    TestMachine machine(m);
    ExpectRecord(Classified(machine, 0x0FFF), {"-- free --", "", 0, ""});
    EXPECT_FALSE(corescan::IsPsp(0x1000));
}

TEST(DosBlocks, BlockOfNoProgramIsNamedByItsMcbUnderDos4AndLater) {
    MemoryImageBuilder m;
    m.WriteMcb(0x0FFF, 'M', 0x0008, 0x0100, "SC");
    m.PokeByte(0x1000, 0, 0xE9);
    {
        TestMachine machine(m);
        ExpectRecord(Classified(machine, 0x0FFF), {"SC", "", 0, ""});
    }
    m.SetDosVersion(3, 30);
    TestMachine machine(m);
    ExpectRecord(Classified(machine, 0x0FFF), {"", "", 0, ""});
}

TEST(DosBlocks, McbNamesAreReadFromDos40On) {
    // Versions before 4.0 keep no name in the MCB, whatever stands in its last eight bytes.
    struct Case {
        uint8_t major, minor;
        const char* name;
    } cases[] = {
        {2, 11, ""},  {3, 30, ""},   {3, 255, ""},  {4, 0, "SC"},
        {5, 0, "SC"}, {6, 22, "SC"}, {7, 10, "SC"},
    };
    for (const Case& c : cases) {
        MemoryImageBuilder m;
        m.WriteMcb(0x0FFF, 'M', 0x0008, 0x0100, "SC");
        m.SetDosVersion(c.major, c.minor);
        TestMachine machine(m);
        CountedString name;
        corescan::McbName(0x1000, machine.dosVersion(), name);
        EXPECT_EQ(Text(name), c.name) << int(c.major) << "." << int(c.minor);
    }
}

TEST(UmbName, McbNamedUmbWinsOverABatchName) {
    MemoryImageBuilder m;
    m.WriteMcb(0xCFFF, 'M', 0x0008, 0x0100, "UMB");
    m.WriteBatchContext(0xD000, 0, "C:\\JUNK.BAT", "");
    {
        TestMachine machine(m);
        EXPECT_EQ(NameOf(Classified(machine, 0xCFFF)), "UMB");
    }
    m.SetDosVersion(3, 30); // no MCB names: "UMB" is not seen
    TestMachine machine(m);
    EXPECT_EQ(NameOf(Classified(machine, 0xCFFF)), "JUNK.BAT");
}

struct BatchCase {
    const char* name;
    std::string path;
    std::string parameters;
    std::string expectName;
    std::string expectLine;
};

class BatchBlocks : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchBlocks, NameParentAndParameters) {
    const BatchCase& c = GetParam();
    MemoryImageBuilder m;
    m.WritePsp(0x0800, 0x0800, 0, "");
    m.WriteMcb(0x07FF, 'M', 0x0800, 0x0010);
    m.WriteMcb(0x0FFF, 'M', 0x0800, 0x0020);
    m.WriteBatchContext(0x1000, 0x0ABC, c.path, c.parameters);
    TestMachine machine(m);
    const BlockRecord r = Classified(machine, 0x0FFF);
    ExpectRecord(r, {c.expectName, "Bat", 0x0ABC, c.expectLine});
    EXPECT_EQ(corescan::IsBatchBlock(0x1000), !c.expectName.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchBlocks,
    ::testing::Values(BatchCase{"PathStripped", "C:\\BATCH\\PLIX.BAT", "one two", "PLIX.BAT",
                                "one two"},
                      BatchCase{"LowerCaseKept", "c:\\plix.bat", "", "plix.bat", ""},
                      BatchCase{"LongNameCut", "C:\\LONGBATCHNAME.BAT", "", "LONGBATCHNAM", ""},
                      BatchCase{"ControlsBecomeBlanks", "A.BAT", "x\x01y\tz", "A.BAT", "x y z"},
                      BatchCase{"CrDropsWhatComesBefore", "A.BAT", "junk\rreal", "A.BAT", "real"},
                      BatchCase{"LongParametersShortened", "A.BAT", std::string(40, 'p'), "A.BAT",
                                std::string(24, 'p') + ".."},
                      // Shortened before the filter: a bad byte past the kept part does not matter.
                      BatchCase{"BadByteBeyondKeptPart", "A.BAT", std::string(30, 'p') + "\xC4",
                                "A.BAT", std::string(24, 'p') + ".."},
                      BatchCase{"BadByteInKeptPart", "A.BAT", "p\xC4", "A.BAT", ""},
                      BatchCase{"UnprintableName", "A\x01.BAT", "x", "", "x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchBlocks, NameScanEndsWithTheBlock) {
    // A batch context whose path runs to the end of its 3-paragraph block without a zero.
    MemoryImageBuilder m;
    m.WriteMcb(0x0FFF, 'M', 0x0800, 0x0003);
    m.PokeByte(0x1000, 0, 0);
    m.PokeBytes(0x1000, 31, std::string(17, 'N'));
    m.WriteMcb(0x1003, 'M', 0x0800, 0x0010, "NEXTNAME");
    TestMachine machine(m);
    machine.arena().fenceFrom = 0x10030;
    machine.arena().fenceTo = 0x10040;
    CountedString name;
    corescan::BatchFileName(0x1000, name);
    EXPECT_EQ(Text(name), std::string(17, 'N'));
    EXPECT_EQ(machine.arena().fenceReads, 0u);
}

TEST(BatchBlocks, NameScanEndsWithTheSegment) {
    MemoryImageBuilder m;
    m.WriteMcb(0x0FFF, 'M', 0x0800, 0xFFFF);
    m.GrowTo(0x30000);
    for (uint32_t i = 0x10000; i < 0x30000; ++i)
        m.PokeByte(static_cast<uint16_t>(i >> 4), i & 15, 'Q');
    m.PokeByte(0x1000, 0, 0);
    TestMachine machine(m);
    CountedString name;
    corescan::BatchFileName(0x1000, name);
    EXPECT_EQ(name.Length, 255);
}

struct FilterCase {
    std::string text;
    bool kept;
};

TEST(FilterPrintable, KeepsWholeOrEmpties) {
    const std::vector<FilterCase> cases = {
        {" ~", true},     {"\x80\xA5", true}, {"\x1F", false}, {"\x7F", false},
        {"a\xA6", false}, {"\xFF", false},    {"", true},      {std::string("ab\0", 3), false},
    };
    for (const FilterCase& c : cases) {
        CountedString s = Counted(c.text);
        corescan::FilterPrintable(s);
        EXPECT_EQ(Text(s), c.kept ? c.text : "") << "text of " << c.text.size() << " bytes";
    }
}

TEST(ShortenWithDots, CutsOnlyLongerTexts) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string(27, 'a'), std::string(24, 'a') + ".."},
        {std::string(26, 'a'), std::string(26, 'a')},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        CountedString s = Counted(in);
        corescan::ShortenWithDots(s, 26);
        EXPECT_EQ(Text(s), out);
    }
}

} // namespace
