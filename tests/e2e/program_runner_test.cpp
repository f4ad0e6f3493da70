// The runner itself: a program that a test starts ends within its time limit, and nothing it
// started outlives the run, whether it stayed in its process group or left it.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

// Whether the process with the number the file in dir holds still exists (a zombie counts).
bool StillThere(const TempDir& dir, const std::string& name) {
    const std::string text = ReadFileBytes(dir / name);
    if (text.empty()) return false;
    const pid_t pid = static_cast<pid_t>(std::stol(text));
    return kill(pid, 0) == 0 || errno != ESRCH;
}

TEST(ProgramRunner, NothingAProgramStartedOutlivesTheRun) {
    struct Case {
        const char* name;
        std::string line; // run by the shell; each process it leaves writes its number to a file
        StdinKind in;
        StdoutKind out;
        int timeoutSeconds;
        bool timesOut;
    };
    const std::vector<Case> cases = {
        {"BackgroundJobLeftBehind", "sleep 300 & echo $! >one", StdinKind::Null, StdoutKind::File,
         10, false},
        {"BackgroundJobHoldingThePipe", "sleep 300 & echo $! >one", StdinKind::Null,
         StdoutKind::Pipe, 10, false},
        {"JobInAGroupOfItsOwn", "set -m; sleep 300 & echo $! >one", StdinKind::Null,
         StdoutKind::File, 10, false},
        {"JobInASessionOfItsOwn",
         "setsid sh -c 'echo $$ >one; sleep 300 & echo $! >two; wait' & sleep 0.2", StdinKind::Null,
         StdoutKind::File, 10, false},
        {"ProgramBeyondItsTimeLimit", "sleep 300 & echo $! >one; exec sleep 300", StdinKind::Null,
         StdoutKind::File, 1, true},
        {"ShellBeyondItsTimeLimit", "sleep 300 & echo $! >one; sleep 300; true", StdinKind::Pipe,
         StdoutKind::Pipe, 1, true},
        {"AtATerminalBeyondItsTimeLimit", "sleep 300 & echo $! >one; sleep 300; true",
         StdinKind::Console, StdoutKind::Console, 1, true},
        {"LeftTheGroupBeyondItsTimeLimit",
         "setsid sh -c 'echo $$ >one; sleep 300 & echo $! >two; wait' & sleep 300; true",
         StdinKind::Null, StdoutKind::File, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RunRequest r;
        r.program = "/bin/sh";
        r.args = {"-c", c.line};
        r.cwd = dir.path();
        r.in = c.in;
        r.out = c.out;
        r.timeoutSeconds = c.timeoutSeconds;
        const auto start = std::chrono::steady_clock::now();
        const RunResult got = RunProgram(r);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(got.timedOut, c.timesOut);
        EXPECT_LT(took, std::chrono::seconds(c.timeoutSeconds + 5));
        ASSERT_FALSE(ReadFileBytes(dir / "one").empty());
        EXPECT_FALSE(StillThere(dir, "one"));
        EXPECT_FALSE(StillThere(dir, "two"));
    }
}

} // namespace
