// The built programs end to end: build/corescan and build/RESFIND on snapshot files written by
// the fixture builder, in fresh directories; stdout, stderr and exit codes compared exactly.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "dos6_arena.h"
#include "memory_image_builder.h"
#include "program_runner.h"

namespace {

std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

std::string ResfindPath() {
    const std::string core = CorescanPath();
    return core.substr(0, core.rfind('/') + 1) + "RESFIND";
}

struct Invocation {
    std::vector<std::string> args = {};
    std::string program = CorescanPath();
    std::string argv0 = {};
    std::vector<std::pair<std::string, std::string>> env = {};
    StdoutKind out = StdoutKind::File;
    std::string keys = {};
};

class CorescanRuns : public ::testing::Test {
  protected:
    // Writes the snapshot and runs the program on it with standard input from /dev/null.
    RunResult RunOn(const MemoryImageBuilder& memory, const Invocation& run) {
        const std::string snapshot = dir_ / "memory.snapshot";
        memory.WriteSnapshot(snapshot);
        return RunWithSnapshot(snapshot, run);
    }
    RunResult RunWithSnapshot(const std::string& snapshot, const Invocation& run) {
        RunRequest r;
        r.program = run.program;
        r.args = run.args;
        r.argv0 = run.argv0;
        r.cwd = dir_.path();
        r.in = StdinKind::Null;
        r.out = run.out;
        r.keys = run.keys;
        r.env = run.env;
        r.env.emplace_back("CORESCAN_SNAPSHOT", snapshot);
        r.timeoutSeconds = 20;
        RunResult result = RunProgram(r);
        EXPECT_FALSE(result.timedOut);
        return result;
    }
    TempDir dir_;
};

// The rows of the DOS 6 arena, with upper memory.
const std::vector<std::string> kDos6Rows = {
    "0254 0008   6224 SD                ",
    "03DA        2688 command.com  Prog 03DA command.com",
    "0483 03DA    512 - Master -   MEnv ",
    "04A4 04AF    160 SK.COM       Env  ",
    "04AF       16384 SK.COM       Prog 03DA command.com  /R",
    "08B0        1024 -- free --        ",
    "08F1 03DA    192 START.BAT    Bat  net",
    "08FE 03DA    192 PLIX.BAT     Bat  08F1 START.BAT    setup fast",
    "090B 0918    192 CORESCAN.EXE Env  ",
    "0918       65536 CORESCAN.EXE Prog 03DA command.com",
    "1919      552544 -- free --        ",
    "A000 0008 163840 SC                ",
    "",
    "*================[ UPPER * MEMORY ]================*",
    "",
    "C801 C816    320 MOUSE.COM    Env  ",
    "C816       13312 MOUSE.COM    Prog 03DA command.com  /Y",
    "CB57 0008   4096 SC                ",
    "CC58      1003520 -- free --        ",
};

const std::vector<std::string> kHeader = {
    "",
    "Blk  Own    Size Program Name Type Parent Program    Command Line Parameters",
    "---- ---- ------ ------------ ---- ----------------- --------------------------",
};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

MemoryImageBuilder Dos6NoPaging() {
    Dos6Arena a = BuildDos6Arena();
    a.memory.SetBiosRows(0);
    // The last free block claims a million bytes and more: a seven-digit size.
    a.memory.PokeWord(0xCC57, 3, 0xF500);
    return a.memory;
}

TEST_F(CorescanRuns, MemoryMapOfDos6ArenaWithUpperMemory) {
    const RunResult r = RunOn(Dos6NoPaging(), {});
    EXPECT_EQ(r.out, Lines(Concat(kHeader, kDos6Rows)));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
}

TEST_F(CorescanRuns, BlankArgumentsAreNoArguments) {
    const RunResult r = RunOn(Dos6NoPaging(), {{" ", "  "}});
    EXPECT_EQ(r.out, Lines(Concat(kHeader, kDos6Rows)));
    EXPECT_EQ(r.exitCode, 0);
}

const std::string kPrompt = "Press any key ... \r                 \r";

// A long conventional chain: n free blocks of one paragraph, then the 'Z' block.
MemoryImageBuilder LongChain(int blocks, uint8_t biosRows) {
    MemoryImageBuilder m;
    m.SetFirstMcb(0x1000);
    ChainBuilder c(m, 0x1000);
    for (int i = 0; i < blocks - 1; ++i)
        c.FreeBlock(1);
    c.EndWithFreeUpTo(0x9FFF);
    m.SetBiosRows(biosRows);
    return m;
}

// Where the pauses fell: the numbers of the rows (after the header) they followed.
std::vector<int> PausesAfterRows(std::string out, size_t& rows) {
    std::vector<int> pauses;
    const size_t header = Lines(kHeader).size();
    EXPECT_EQ(out.substr(0, header), Lines(kHeader));
    out = out.substr(header);
    int row = 0;
    size_t at = 0;
    while (at < out.size()) {
        if (out.compare(at, kPrompt.size(), kPrompt) == 0) {
            pauses.push_back(row);
            at += kPrompt.size();
            continue;
        }
        const size_t end = out.find("\r\n", at);
        if (end == std::string::npos) break;
        ++row;
        at = end + 2;
    }
    rows = static_cast<size_t>(row);
    return pauses;
}

struct PagingCase {
    const char* name;
    uint8_t biosRows;
    StdoutKind out;
    std::vector<int> pauses;
};

class Paging : public CorescanRuns, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, PausesWhenTheScreenIsFull) {
    const PagingCase& c = GetParam();
    Invocation run;
    run.out = c.out;
    run.keys = std::string(c.pauses.size(), ' ');
    const RunResult r = RunOn(LongChain(100, c.biosRows), run);
    size_t rows = 0;
    EXPECT_EQ(PausesAfterRows(r.out, rows), c.pauses);
    EXPECT_EQ(rows, 100u);
    EXPECT_EQ(r.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Paging,
    ::testing::Values(PagingCase{"Rows25Redirected", 24, StdoutKind::File, {20, 43, 66, 89}},
                      PagingCase{"Rows25Console", 24, StdoutKind::Console, {20, 43, 66, 89}},
                      PagingCase{"Rows50Redirected", 49, StdoutKind::File, {45, 93}},
                      PagingCase{"Rows50Console", 49, StdoutKind::Console, {45, 93}},
                      PagingCase{"NoRowCountRedirected", 0, StdoutKind::File, {}},
                      PagingCase{"NoRowCountConsole", 0, StdoutKind::Console, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorescanRuns, SeparatorLinesAreCountedLikeRows) {
    // 17 rows minus one: the first pause after 13 counted lines, which are the 12 conventional
    // rows and the empty line before the separator.
    Dos6Arena a = BuildDos6Arena();
    a.memory.SetBiosRows(17);
    const RunResult r = RunOn(a.memory, {});
    size_t rows = 0;
    EXPECT_EQ(PausesAfterRows(r.out, rows), (std::vector<int>{13}));
    EXPECT_EQ(rows, 19u);
    EXPECT_NE(r.out.find("\r\n\r\n" + kPrompt + "*===="), std::string::npos);
}

std::string MainHelp(const std::string& title) {
    return Lines({"",
                  "Quillon " + title + " * Version 1.6 * Release Date: 06-14-97",
                  "Corescan has several functions. It displays what's in memory, and it",
                  "is able to free up some wasted memory blocks. It can also return an",
                  "error level code to a batch file to indicate what TSRs are in memory.",
                  "",
                  "Usage:",
                  "   CORESCAN",
                  "   CORESCAN Free",
                  "   CORESCAN ResFind SK",
                  "   CORESCAN ResFind PLIX.BAT",
                  "   CORESCAN ResFind LPT3",
                  "",
                  "When loading TSRs, each program has it's own environment space.",
                  "Generally, this is wasted memory. Running CORESCAN FREE after each",
                  "TSR load can recover this memory. It won't gain you a lot, but",
                  "in some situations, every byte counts!",
                  "",
                  "ResFind tests to see what TSRs or device drivers are loaded in memory. If",
                  "the program or device driver is found, it returns errorlevel 1. Otherwise",
                  "it returns errorlevel 0. Besides finding TSRs, ResFind will also find BATCH",
                  "files that are running."});
}

std::string ResidencyHelp() {
    return Lines({"", "Quillon RESFIND * Version 1.6 * Release Date: 06-14-97",
                  "Usage:", "   RESFIND <program>", "", "Example:", "   RESFIND SK",
                  "   RESFIND PLIX.BAT", "   RESFIND LPT3", "",
                  "ResFind tests to see what TSRs or device drivers are loaded in memory. If",
                  "the program or device driver is found, it returns errorlevel 1. Otherwise",
                  "it returns errorlevel 0. Besides finding TSRs, ResFind will also find BATCH",
                  "files that are running."});
}

struct CommandCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    enum { Nothing, Main, Residency } output;
    bool underResfind = false;
    std::string argv0 = "";
    // The words and the program path handed over as DOS hands them over, not as the host
    // forms them from a Linux command line.
    bool asOnDos = false;
};

class Commands : public CorescanRuns, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, ExitCodeAndOutput) {
    const CommandCase& c = GetParam();
    Invocation run;
    run.args = c.args;
    if (c.underResfind) run.program = ResfindPath();
    if (!c.argv0.empty()) run.argv0 = dir_.path() + "/" + c.argv0;
    if (c.asOnDos) run.env = {{"DOSHOST_COMMAND_LINE", "dos"}};
    const RunResult r = RunOn(BuildDos6Arena().memory, run);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, "");
    switch (c.output) {
    case CommandCase::Nothing:
        EXPECT_EQ(r.out, "");
        break;
    case CommandCase::Main:
        EXPECT_EQ(r.out, MainHelp("CORESCAN"));
        break;
    case CommandCase::Residency:
        EXPECT_EQ(r.out, ResidencyHelp());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ExitCodes, Commands,
    ::testing::Values(
        CommandCase{"HelpSwitch", {"/?"}, 0, CommandCase::Main},
        CommandCase{"HelpSwitchAfterKeyword", {"/?", "FREE"}, 0, CommandCase::Main},
        CommandCase{"NoKeyword", {"HELP"}, 0, CommandCase::Main},
        CommandCase{"ResidentProgram", {"RESFIND", "SK"}, 1, CommandCase::Nothing},
        CommandCase{"KeywordInAnyCase", {"resFind", "sk"}, 1, CommandCase::Nothing},
        CommandCase{"ProgramWithExtension", {"RESFIND", "SK.COM"}, 1, CommandCase::Nothing},
        CommandCase{"UpperMemoryProgram", {"RESFIND", "mouse"}, 1, CommandCase::Nothing},
        CommandCase{"BatchFileFullPathAnyCase",
                    {"RESFIND", "c:\\Batch\\Plix.Bat"},
                    1,
                    CommandCase::Nothing},
        CommandCase{"CallingBatchFile", {"RESFIND", "START"}, 1, CommandCase::Nothing},
        CommandCase{"CharacterDevice", {"RESFIND", "LPT3"}, 1, CommandCase::Nothing},
        CommandCase{"DeviceDriverLoaded", {"RESFIND", "xmsxxxx0"}, 1, CommandCase::Nothing},
        CommandCase{"BlockDeviceNameIsNotRead", {"RESFIND", "DRIVES"}, 0, CommandCase::Nothing},
        CommandCase{"OwnName", {"RESFIND", "CORESCAN"}, 1, CommandCase::Nothing},
        CommandCase{"ShellIsLowerCase", {"RESFIND", "COMMAND"}, 0, CommandCase::Nothing},
        CommandCase{"NotInMemory", {"RESFIND", "DOOM"}, 0, CommandCase::Nothing},
        CommandCase{"TabInsideTheName", {"RESFIND", "SK\tX"}, 0, CommandCase::Nothing},
        CommandCase{"FurtherWordsIgnored", {"RESFIND", "SK", "DOOM"}, 1, CommandCase::Nothing},
        CommandCase{"NameWithSlash", {"RESFIND", "/X"}, 0, CommandCase::Main, false, "", true},
        CommandCase{"NoName", {"RESFIND"}, 0, CommandCase::Main},
        CommandCase{"HelpAsName", {"RESFIND", "/?"}, 0, CommandCase::Main},
        CommandCase{"SecondNameFound", {"SK"}, 1, CommandCase::Nothing, true},
        CommandCase{"SecondNameNotFound", {"DOOM"}, 0, CommandCase::Nothing, true},
        CommandCase{"SecondNameNoArgument", {}, 0, CommandCase::Residency, true},
        CommandCase{"SecondNameHelp", {"/?"}, 0, CommandCase::Residency, true},
        CommandCase{"SecondNameInDirectory",
                    {"SK"},
                    1,
                    CommandCase::Nothing,
                    false,
                    "RESFIND/CORESCAN.EXE"},
        CommandCase{
            "SecondNameLowerCaseIsNot", {"SK"}, 0, CommandCase::Main, false, "resfind", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
    const char* name;
    uint16_t paragraphs;
    int exitCode;
};

class SizeCommand : public CorescanRuns, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeCommand, ExitCodeIsTheOwnBlockIn10000Bytes) {
    Dos6Arena a = BuildDos6Arena();
    a.memory.PokeWord(static_cast<uint16_t>(a.tool - 1), 3, GetParam().paragraphs);
    const RunResult r = RunOn(a.memory, {{"size"}});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Blocks, SizeCommand,
                         ::testing::Values(SizeCase{"AllConventional", 0x9FFF, 65},
                                           SizeCase{"Thousand", 1000, 1},
                                           SizeCase{"JustBelow10000Bytes", 624, 0},
                                           SizeCase{"Largest", 0xFFFF, 104}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorescanRuns, FreeGivesBackTheEnvironmentsOfResidentPrograms) {
    const RunResult r = RunOn(BuildDos6Arena().memory, {{"Free", "ignored"}});
    EXPECT_EQ(r.out, Lines({"", "Freeing Environment of SK.COM       176 bytes",
                            "Freeing Environment of MOUSE.COM    336 bytes", "",
                            "512 bytes recovered in 2 memory blocks."}));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
}

TEST_F(CorescanRuns, FreeWithNothingToFree) {
    MemoryImageBuilder m;
    m.SetFirstMcb(0x1000);
    ChainBuilder c(m, 0x1000);
    uint16_t master = 0;
    const uint16_t shell = c.AddShell(0x00A0, 0x0020, &master);
    ChainBuilder::Program tool;
    tool.path = "C:\\CORESCAN.EXE";
    tool.parent = shell;
    m.SetOwnPsp(c.AddProgram(tool));
    c.EndWithFreeUpTo(0x9FFF);
    const RunResult r = RunOn(m, {{"FREE"}});
    EXPECT_EQ(r.out, Lines({"", "0 bytes recovered in 0 memory blocks."}));
    EXPECT_EQ(r.exitCode, 0);
}

TEST_F(CorescanRuns, FreeNamesAnOwnerWithoutNameByItsSegment) {
    MemoryImageBuilder m;
    m.SetDosVersion(3, 30);
    m.SetFirstMcb(0x1A00);
    ChainBuilder c(m, 0x1A00);
    ChainBuilder::Program tsr;
    tsr.path = "C:\\SK.COM";
    tsr.withPath = false;
    tsr.environmentParagraphs = 0x0029;
    ASSERT_EQ(c.AddProgram(tsr), 0x1A2B);
    c.EndWithFreeUpTo(0x9FFF);
    m.SetOwnPsp(0x5000);
    const RunResult r = RunOn(m, {{"free"}});
    EXPECT_EQ(r.out, Lines({"", "Freeing Environment of 1A2B         672 bytes", "",
                            "672 bytes recovered in 1 memory blocks."}));
}

TEST_F(CorescanRuns, FreeFiguresDoNotWrap) {
    // Two environments of 40,000 bytes each: more than 16 bits can count.
    MemoryImageBuilder m;
    m.SetFirstMcb(0x1000);
    ChainBuilder c(m, 0x1000);
    ChainBuilder::Program big;
    big.path = "C:\\BIG.COM";
    big.environmentParagraphs = 2499;
    c.AddProgram(big);
    big.path = "C:\\HUGE.COM";
    big.environmentParagraphs = 4999;
    c.AddProgram(big);
    c.EndWithFreeUpTo(0x9FFF);
    const RunResult r = RunOn(m, {{"FREE"}});
    EXPECT_EQ(r.out, Lines({"", "Freeing Environment of BIG.COM      40000 bytes",
                            "Freeing Environment of HUGE.COM     80000 bytes", "",
                            "120000 bytes recovered in 2 memory blocks."}));
}

struct OsCase {
    const char* name;
    std::string os;
    int exitCode;
};

class OsVariable : public CorescanRuns, public ::testing::WithParamInterface<OsCase> {};

TEST_P(OsVariable, DrDosReadsMcbNames) {
    // DOS 3.30 reports no MCB names; a TSR whose environment was released has only its MCB name.
    MemoryImageBuilder m;
    m.SetDosVersion(3, 30);
    m.SetFirstMcb(0x1000);
    ChainBuilder c(m, 0x1000);
    ChainBuilder::Program tsr;
    tsr.path = "C:\\SK.COM";
    const uint16_t psp = c.AddProgram(tsr);
    m.PokeWord(psp, 0x2C, psp);
    c.EndWithFreeUpTo(0x9FFF);
    Invocation run;
    run.args = {"RESFIND", "SK"};
    run.env = {{"OS", GetParam().os}};
    EXPECT_EQ(RunOn(m, run).exitCode, GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Values, OsVariable,
                         ::testing::Values(OsCase{"DrDos", "DRDOS", 1},
                                           OsCase{"LowerCase", "drdos", 0},
                                           OsCase{"Other", "Windows_NT", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SnapshotFault {
    const char* name;
    std::string bytes; // empty: no file at all
    std::string fault;
};

class BadSnapshots : public CorescanRuns, public ::testing::WithParamInterface<SnapshotFault> {};

TEST_P(BadSnapshots, OneLineNamingTheFileAndADistinctExitCode) {
    const std::string path = dir_ / "broken.snapshot";
    if (!GetParam().bytes.empty()) WriteFileBytes(path, GetParam().bytes);
    for (const std::string& program : {CorescanPath(), ResfindPath()}) {
        Invocation run;
        run.program = program;
        run.args = {"RESFIND", "SK"};
        const RunResult r = RunWithSnapshot(path, run);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "corescan: snapshot " + path + ": " + GetParam().fault + "\r\n");
        EXPECT_EQ(r.exitCode, 255);
    }
}

const std::string kHeaderOnly = "DOS-MEMORY-SNAPSHOT 1\nlist-of-lists=0116:0026\n"
                                "dos-version=6.22\nconventional-kb=640\nown-psp=1000\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, BadSnapshots,
    ::testing::Values(SnapshotFault{"Missing", "", "cannot be opened (No such file or directory)"},
                      SnapshotFault{"BadFirstLine", "MEMORY\n\n",
                                    "line 1: not a DOS memory snapshot (the first line must be "
                                    "\"DOS-MEMORY-SNAPSHOT 1\")"},
                      SnapshotFault{"MissingKey", "DOS-MEMORY-SNAPSHOT 1\nown-psp=1000\n\n",
                                    "missing key list-of-lists"},
                      SnapshotFault{"RepeatedKey", kHeaderOnly + "own-psp=1000\n\n",
                                    "line 6: repeated key own-psp"},
                      SnapshotFault{"BadValue", kHeaderOnly + "umb-link=on\n\n",
                                    "line 6: bad value for umb-link"},
                      SnapshotFault{"NoEmptyLine", kHeaderOnly,
                                    "the header does not end with an empty line"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorescanRuns, SnapshotVariableNotSet) {
    RunRequest r;
    r.program = CorescanPath();
    r.cwd = dir_.path();
    r.in = StdinKind::Null;
    const RunResult result = RunProgram(r);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(
        result.err,
        "corescan: CORESCAN_SNAPSHOT is not set: it must name a DOS memory snapshot file\r\n");
    EXPECT_EQ(result.exitCode, 255);
}

// CORESCAN_SNAPSHOT must name a regular file: a directory, a device or a FIFO without a writer
// is one line and 255, at once.
TEST_F(CorescanRuns, SnapshotThatIsNoRegularFile) {
    mkdir((dir_ / "dir").c_str(), 0755);
    mkfifo((dir_ / "fifo").c_str(), 0644);
    for (const std::string& path : {dir_ / "dir", dir_ / "fifo", std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{}, {"FREE"}, {"RESFIND", "SK"}, {"SIZE"}}) {
            Invocation run;
            run.args = args;
            const RunResult r = RunWithSnapshot(path, run);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "corescan: snapshot " + path + ": is not a regular file\r\n");
            EXPECT_EQ(r.exitCode, 255);
        }
    }
}

// The help screen shows nothing of memory and needs no snapshot; --help, -h and -? ask for it
// as /? does.
TEST_F(CorescanRuns, HelpNeedsNoSnapshot) {
    struct Case {
        std::vector<std::string> args;
        bool underResfind;
    };
    for (const Case& c : std::vector<Case>{{{"/?"}, false},
                                           {{"--help"}, false},
                                           {{"-h", "FREE"}, false},
                                           {{"-?"}, true},
                                           {{"/?"}, true}}) {
        SCOPED_TRACE(c.args[0]);
        RunRequest r;
        r.program = c.underResfind ? ResfindPath() : CorescanPath();
        r.args = c.args;
        r.cwd = dir_.path();
        r.in = StdinKind::Null;
        const RunResult result = RunProgram(r);
        EXPECT_EQ(result.out, c.underResfind ? ResidencyHelp() : MainHelp("CORESCAN"));
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exitCode, 0);
    }
}

// On the host the program path is upper-cased as DOS gives it, so a link named resfind in any
// letter case is RESFIND; a switch the tool does not know, and a name with a blank, are refused
// with one line and 255.
TEST_F(CorescanRuns, HostCommandLine) {
    symlink(CorescanPath().c_str(), (dir_ / "resfind").c_str());
    struct Case {
        const char* name;
        std::string program;
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"LowerCaseLink", dir_ / "resfind", {"SK"}, 1, ""},
        {"LowerCaseLinkAbsent", dir_ / "resfind", {"DOOM"}, 0, ""},
        {"UnknownSwitch", CorescanPath(), {"RESFIND", "/X"}, 255, "corescan: unknown switch /X"},
        {"DashSwitch", CorescanPath(), {"-x"}, 255, "corescan: unknown switch -x"},
        {"NameWithBlank",
         ResfindPath(),
         {"SK X"},
         255,
         "corescan: \"SK X\" holds a blank, which the command line cannot pass; a wildcard "
         "matches it: SK?X"},
        {"TailOver255Bytes",
         CorescanPath(),
         {"RESFIND", std::string(250, 'S')},
         255,
         "corescan: the command line is longer than 255 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Invocation run;
        run.program = c.program;
        run.args = c.args;
        const RunResult r = RunOn(BuildDos6Arena().memory, run);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err.empty() ? "" : c.err + "\r\n");
        EXPECT_EQ(r.exitCode, c.exitCode);
    }
}

TEST_F(CorescanRuns, FailedWriteIsTheRuntimeErrorStop) {
    const std::string snapshot = dir_ / "memory.snapshot";
    Dos6NoPaging().WriteSnapshot(snapshot);
    RunRequest r;
    r.program = "/bin/sh";
    r.args = {"-c", "exec \"$CORESCAN\" >/dev/full"};
    r.cwd = dir_.path();
    r.in = StdinKind::Null;
    r.env = {{"CORESCAN", CorescanPath()}, {"CORESCAN_SNAPSHOT", snapshot}};
    r.timeoutSeconds = 20;
    const RunResult got = RunProgram(r);
    ASSERT_FALSE(got.timedOut);
    ASSERT_NE(got.exitCode, -1); // ended by exit, not by a signal
    EXPECT_NE(got.exitCode, 0);
    EXPECT_NE(got.exitCode, 255);
    EXPECT_EQ(got.err, "Runtime error 101 at 0000:0010.\r\n");
}

TEST_F(CorescanRuns, BundledSampleIsWhatTheBuilderMakes) {
    const std::string sample = std::string(LT_SOURCE_ROOT) + "/samples/dos6.snapshot";
    Dos6Arena a = BuildDos6Arena();
    EXPECT_EQ(ReadFileBytes(sample), a.memory.SnapshotBytes())
        << "regenerate it: make_sample_snapshot samples/dos6.snapshot";
    a.memory.SetBiosRows(0);
    Invocation run;
    const RunResult r = RunWithSnapshot(sample, run);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
}

// Standard handles closed at start-up are opened on /dev/null: what goes to a closed stream is
// gone, and the exit code is the run's own, not a failed write's.
struct ClosedHandlesCase {
    const char* name;
    std::string redirections;
    bool snapshot; // CORESCAN_SNAPSHOT names a snapshot, or a file that is not there
    bool listingShown;
    bool errorShown; // the line that says the snapshot cannot be opened
    int exitCode;
};

class ClosedStandardHandles : public CorescanRuns,
                              public ::testing::WithParamInterface<ClosedHandlesCase> {};

TEST_P(ClosedStandardHandles, AreOpenedOnTheNullDevice) {
    const ClosedHandlesCase& c = GetParam();
    const std::string snapshot = dir_ / "memory.snapshot";
    if (c.snapshot) Dos6NoPaging().WriteSnapshot(snapshot);
    RunRequest r;
    r.program = "/bin/sh";
    r.args = {"-c", "exec \"$CS\" " + c.redirections};
    r.cwd = dir_.path();
    r.in = StdinKind::Null;
    r.out = StdoutKind::File;
    r.env = {{"CS", CorescanPath()}, {"CORESCAN_SNAPSHOT", snapshot}};
    r.timeoutSeconds = 20;
    const RunResult got = RunProgram(r);
    EXPECT_FALSE(got.timedOut);
    EXPECT_EQ(got.out, c.listingShown ? Lines(Concat(kHeader, kDos6Rows)) : "");
    EXPECT_EQ(got.err, c.errorShown ? "corescan: snapshot " + snapshot +
                                          ": cannot be opened (No such file or directory)\r\n"
                                    : "");
    EXPECT_EQ(got.exitCode, c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ClosedStandardHandles,
    ::testing::Values(ClosedHandlesCase{"InputClosed", "<&-", true, true, false, 0},
                      ClosedHandlesCase{"OutputClosed", ">&-", true, false, false, 0},
                      ClosedHandlesCase{"ErrorClosed", "2>&-", true, true, false, 0},
                      ClosedHandlesCase{"AllClosed", "<&- >&- 2>&-", true, false, false, 0},
                      ClosedHandlesCase{"ErrorClosedNoSnapshot", "2>&-", false, false, false, 255},
                      ClosedHandlesCase{"InputAndOutputClosedNoSnapshot", "<&- >&-", false, false,
                                        true, 255}),
    [](const auto& info) { return std::string(info.param.name); });

// A snapshot whose image is shorter than the conventional memory its header declares is said
// to be short, in one line on standard error; the listing is what the tool reads from it, the
// missing bytes as FFh, and the exit code is the command's own. A whole image says nothing.
TEST_F(CorescanRuns, ShortSnapshotIsNamedInOneLineAndStillListed) {
    const std::string whole = Dos6NoPaging().SnapshotBytes();
    const size_t header = whole.find("\n\n") + 2;
    constexpr uint32_t kConventional = 640u * 1024u;
    const std::vector<std::vector<std::string>> commands = {{}, {"RESFIND", "SK"}, {"SIZE"}};
    for (const uint32_t held : {0u, 1000u, 300000u, kConventional - 1}) {
        SCOPED_TRACE(held);
        const std::string cut = whole.substr(0, header + held);
        std::string padded = cut;
        padded.resize(header + kConventional, '\xFF');
        const std::string shortPath = dir_ / "short.snapshot";
        const std::string paddedPath = dir_ / "padded.snapshot";
        WriteFileBytes(shortPath, cut);
        WriteFileBytes(paddedPath, padded);
        for (const std::vector<std::string>& args : commands) {
            SCOPED_TRACE(args.empty() ? "listing" : args[0]);
            Invocation run;
            run.args = args;
            const RunResult got = RunWithSnapshot(shortPath, run);
            const RunResult expected = RunWithSnapshot(paddedPath, run);
            EXPECT_EQ(expected.err, "");
            EXPECT_EQ(got.err, "corescan: snapshot " + shortPath + ": warning: the image holds " +
                                   std::to_string(held) +
                                   " of the 655360 bytes of conventional memory "
                                   "(conventional-kb=640); the rest reads as FFh\r\n");
            EXPECT_EQ(got.out, expected.out);
            EXPECT_EQ(got.exitCode, expected.exitCode);
        }
    }
    const RunResult help = RunWithSnapshot(dir_ / "short.snapshot", Invocation{{"/?"}});
    EXPECT_EQ(help.err, "") << "the help screen reads no snapshot";
    EXPECT_EQ(help.exitCode, 0);
}

} // namespace
