// What a run leaves when it is stopped: nothing of its own. A signal while the text is being
// written, a close that reports a failed write, and runs side by side in one directory leave
// the input and any existing output as they were, and no temporary file or partial output.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "converter_scenario.h"

namespace {

const std::string kText = "one\ntwo  \r\r\nthree";
const std::string kConverted = "one\r\ntwo\r\nthree\r\n";
const std::string kOld = "the old text\r\n";

bool NamedTemporaryFiles() {
    const char* v = std::getenv("DOSHOST_UNNAMED");
    return v != nullptr && (std::string(v) == "off" || std::string(v) == "0");
}

// The converter reads a FIFO that the shell holds open and has written a line to, so that the
// conversion waits for more in the middle of its output; once the program holds its output
// file open (unnamed, or under its temporary name) the signal comes.
TEST(Leftovers, ASignalLeavesEverythingAsItWas) {
    struct Case {
        const char* name;
        const char* signal;
        Files before;
        std::string output;
    } cases[] = {
        {"NewOutput", "INT", {}, "OUT.TXT"},
        {"ExistingOutput", "TERM", {{"OUT.TXT", kOld}}, "OUT.TXT"},
        {"ExistingLongOutput", "HUP", {{"LONGOUTPUT.TEXT", kOld}}, "LONGOUTPUT.TEXT"},
        {"NewLongOutput", "INT", {}, "LONGOUTPUT.TEXT"},
        {"KilledExistingOutput", "KILL", {{"OUT.TXT", kOld}}, "OUT.TXT"},
        {"KilledNewOutput", "KILL", {}, "OUT.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing can erase a named file after a kill: only an unnamed one leaves nothing.
        if (std::string(c.signal) == "KILL" && NamedTemporaryFiles()) continue;
        TempDir dir;
        for (const auto& [name, bytes] : c.before)
            WriteFileBytes(dir / name, bytes);
        // A job started with & ignores SIGINT unless told otherwise.
        const std::string script =
            "mkfifo F; exec 3<>F; printf 'a line\\n' >&3\n"
            "env --default-signal=INT \"$LT\" F " +
            c.output +
            " /Q & p=$!\n"
            "n=0; while ! ls -l /proc/$p/fd 2>/dev/null | grep -q -e '#' -e 'TEMP' -e '" +
            c.output + "'; do n=$((n+1)); [ $n -lt 500 ] || break; sleep 0.01; done\n" + "kill -" +
            c.signal + " $p; wait $p; echo $? >rc; exec 3>&-; rm F\n";
        const RunResult got = RunShellLine(dir, script, StdinKind::Null, StdoutKind::File);
        EXPECT_FALSE(got.timedOut) << got.err;
        Files after = c.before;
        after["rc"] = std::to_string(128 + (std::string(c.signal) == "INT"    ? SIGINT
                                            : std::string(c.signal) == "TERM" ? SIGTERM
                                            : std::string(c.signal) == "HUP"  ? SIGHUP
                                                                              : SIGKILL)) +
                      "\n";
        EXPECT_EQ(DirectoryFiles(dir.path()), after);
        EXPECT_EQ(ListDirectory(dir.path()).size(), after.size());
    }
}

// A close that reports a write that failed late: nothing replaces anything, and what the run
// created goes.
TEST(Leftovers, AFailedCloseOfTheOutputReplacesNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Files before;
    } cases[] = {
        {"InPlace", {"A.TXT"}, {{"A.TXT", kText}}},
        {"NewOutput", {"A.TXT", "B.TXT"}, {{"A.TXT", kText}}},
        {"ExistingOutput", {"A.TXT", "B.TXT"}, {{"A.TXT", kText}, {"B.TXT", kOld}}},
        {"NewLongOutput", {"A.TXT", "LONGOUTPUT.TEXT"}, {{"A.TXT", kText}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const auto& [name, bytes] : c.before)
            WriteFileBytes(dir / name, bytes);
        RunRequest r;
        r.program = LinetidyPath();
        r.args = c.args;
        r.args.push_back("/Q");
        r.cwd = dir.path();
        r.in = StdinKind::Null;
        r.out = StdoutKind::File;
        r.env = {{"LD_PRELOAD", LT_CLOSE_FAULT_PATH},
                 {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                 {"LT_CLOSE_FAULT_NAME", "(written)"},
                 {"LT_CLOSE_FAULT_ERRNO", std::to_string(EIO)}};
        const RunResult got = RunProgram(r);
        EXPECT_EQ(got.err, "Runtime error 031 at 0000:0050.\r\n");
        EXPECT_EQ(got.exitCode, 31);
        EXPECT_EQ(DirectoryFiles(dir.path()), c.before);
        EXPECT_EQ(ListDirectory(dir.path()).size(), c.before.size());
    }
}

// Sixteen runs at a time over 400 files of one directory, one file each, beside the leftovers
// of ten earlier runs: every file is converted, every run ends with 0, no temporary file of
// their own is left, and the leftovers stay as they were.
TEST(Leftovers, ParallelRunsBesideLeftoversNeverLackATemporaryName) {
    TempDir dir;
    Files after;
    for (int i = 0; i < 400; ++i) {
        const std::string name = "F" + std::to_string(1000 + i) + ".TXT";
        WriteFileBytes(dir / name, kText);
        after[name] = kConverted;
    }
    for (int n = 0; n < 10; ++n) {
        const std::string name = n == 0 ? "$TEMP.$$$" : "$TEMP" + std::to_string(n) + ".$$$";
        WriteFileBytes(dir / name, kOld);
        after[name] = kOld;
    }
    const RunResult got = RunShellLine(dir, "ls F*.TXT | xargs -n1 -P16 \"$LT\" /Q; echo $? >rc",
                                       StdinKind::Null, StdoutKind::File);
    EXPECT_FALSE(got.timedOut);
    EXPECT_EQ(got.err, "");
    after["rc"] = "0\n";
    EXPECT_EQ(DirectoryFiles(dir.path()), after);
    EXPECT_EQ(ListDirectory(dir.path()).size(), after.size());
}

} // namespace
