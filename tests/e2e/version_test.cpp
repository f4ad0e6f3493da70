// --version on the host's command line: the program's name and the version its help screen
// gives, one message line, exit 0, and nothing opened, converted or read from memory. On DOS
// (and with the command line handed over as DOS hands it) the word is a name like any other.
#include <gtest/gtest.h>
#include <unistd.h>

#include "converter_scenario.h"

namespace {

const Files kOneFile = {{"A.TXT", "a\r\nb\r\n"}};

// The version in a help screen's title line, "... * Version 2.02 * ...".
std::string HelpVersion(const std::string& help) {
    const std::string mark = " * Version ";
    const size_t at = help.find(mark);
    if (at == std::string::npos) return "";
    const size_t from = at + mark.size();
    return help.substr(from, help.find(' ', from) - from);
}

std::string ResfindPath() {
    const std::string core = CorescanPath();
    return core.substr(0, core.rfind('/') + 1) + "RESFIND";
}

RunResult RunIn(const TempDir& dir, const std::string& program, std::vector<std::string> args,
                const std::string& argv0 = "") {
    RunRequest r;
    r.program = program;
    r.args = std::move(args);
    r.argv0 = argv0;
    r.cwd = dir.path();
    r.in = StdinKind::Null;
    r.timeoutSeconds = 10;
    return RunProgram(r);
}

TEST(Version, ConverterNamesItselfAndConvertsNothing) {
    TempDir helpDir;
    const std::string version = HelpVersion(RunIn(helpDir, LinetidyPath(), {"/?"}).out);
    ASSERT_EQ(version, "2.02");
    const std::string line = "linetidy " + version + "\r\n";
    for (const StdoutKind out : {StdoutKind::File, StdoutKind::Pipe, StdoutKind::Console}) {
        CheckScenario({"Alone",
                       {"--version"},
                       StdinKind::Pipe,
                       out,
                       "x\r\n",
                       kOneFile,
                       line,
                       "",
                       0,
                       kOneFile});
        // Names, switches and words the command line would refuse are not looked at.
        CheckScenario({"WithNamesAndSwitches",
                       {"A.TXT", "B.TXT", "/U", "--version", "/X"},
                       StdinKind::Null,
                       out,
                       "",
                       kOneFile,
                       line,
                       "",
                       0,
                       kOneFile});
    }
    // The first of the help and version requests is answered.
    TempDir dir;
    const RunResult help = RunIn(dir, LinetidyPath(), {"--help", "--version"});
    EXPECT_EQ(help.out.rfind("\r\nQuillon Linetidy * Version 2.02", 0), 0u) << help.out;
    EXPECT_EQ(help.exitCode, 0);
}

// The memory tool needs no snapshot for it; under its second name it is RESFIND, in any
// letter case of the link, as the residency mode is.
TEST(Version, MemoryToolNamesItselfWithoutASnapshot) {
    TempDir dir;
    const std::string version = HelpVersion(RunIn(dir, CorescanPath(), {"/?"}).out);
    ASSERT_EQ(version, "1.6");
    ASSERT_EQ(symlink(CorescanPath().c_str(), (dir / "resfind").c_str()), 0);
    struct Case {
        const char* name;
        std::string program;
        std::vector<std::string> args;
        std::string out;
    };
    for (const Case& c : std::vector<Case>{
             {"Corescan", CorescanPath(), {"--version"}, "corescan " + version + "\r\n"},
             {"AfterAKeyword", CorescanPath(), {"FREE", "--version"}, "corescan 1.6\r\n"},
             {"Resfind", ResfindPath(), {"--version"}, "RESFIND " + version + "\r\n"},
             {"ResfindWithAName", ResfindPath(), {"SK", "--version"}, "RESFIND 1.6\r\n"},
             {"LowerCaseLink", dir / "resfind", {"--version"}, "RESFIND 1.6\r\n"},
         }) {
        SCOPED_TRACE(c.name);
        const RunResult r = RunIn(dir, c.program, c.args);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exitCode, 0);
    }
    EXPECT_EQ(ListDirectory(dir.path()), std::vector<std::string>{"resfind"});
}

// The line is a message like every other: a failed write is the run-time error stop.
TEST(Version, AFailedWriteIsTheRunTimeStop) {
    TempDir dir;
    const RunResult r = RunShellLine(dir, "\"$LT\" --version >/dev/full");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("Runtime error 101 at ", 0), 0u) << r.err;
    EXPECT_EQ(r.exitCode, 101);
}

// As DOS hands the command line over, --version is no switch but the input's name (the output
// is the redirected standard output).
TEST(Version, OnDosItIsAName) {
    CheckScenario(AsOnDos({"AName",
                           {"--version"},
                           StdinKind::Console,
                           StdoutKind::File,
                           "",
                           kOneFile,
                           kStartLine,
                           "\r\nError: File not Found while Opening --version\r\n",
                           2,
                           kOneFile}));
}

} // namespace
