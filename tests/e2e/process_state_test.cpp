// The converter started in process states that a shell, cron or a service manager can hand
// over: standard handles closed, a strict umask, and closes that fail as network file systems
// let them fail. Each run compares both streams, the exit code and every file left.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "converter_scenario.h"

namespace {

const std::string kText = "one\r\ntwo\r\n";
const std::string kUnix = "one\ntwo\n";

std::string Progress(const std::string& in, const std::string& out = "") {
    return kStartLine + "Converting " + in + (out.empty() ? "" : " to " + out) + "\r\n";
}

std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

// A standard handle closed at start-up is there all the same, on /dev/null: the first file
// never takes its number, what goes to a closed stream is gone, and the exit code is the
// run's own.
struct ClosedHandlesCase {
    const char* name;
    std::string line; // after: exec "$LT"
    std::string expectOut;
    std::string expectErr;
    int exitCode;
    Files after;
};

class ClosedStandardHandles : public ::testing::TestWithParam<ClosedHandlesCase> {};

TEST_P(ClosedStandardHandles, AreOpenedOnTheNullDevice) {
    const ClosedHandlesCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir / "A.TXT", kText);
    const RunResult got = RunShellLine(dir, "exec \"$LT\" " + c.line);
    EXPECT_FALSE(got.timedOut);
    EXPECT_EQ(got.out, c.expectOut);
    EXPECT_EQ(got.err, c.expectErr);
    EXPECT_EQ(got.exitCode, c.exitCode);
    EXPECT_EQ(DirectoryFiles(dir.path()), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ClosedStandardHandles,
    ::testing::Values(
        ClosedHandlesCase{
            "InputClosed", "/U A.TXT <&-", Progress("A.TXT"), "", 0, {{"A.TXT", kUnix}}},
        ClosedHandlesCase{"OutputClosed", "/U A.TXT >&-", "", "", 0, {{"A.TXT", kUnix}}},
        ClosedHandlesCase{
            "ErrorClosed", "/U A.TXT 2>&-", Progress("A.TXT"), "", 0, {{"A.TXT", kUnix}}},
        ClosedHandlesCase{"ErrorClosedMissingFile",
                          "NOSUCH.TXT 2>&-",
                          Progress("NOSUCH.TXT"),
                          "",
                          2,
                          {{"A.TXT", kText}}},
        ClosedHandlesCase{"OutputClosedMissingFile",
                          "NOSUCH.TXT >&-",
                          "",
                          "\r\nError: File not Found while Opening NOSUCH.TXT\r\n",
                          2,
                          {{"A.TXT", kText}}},
        ClosedHandlesCase{"AllClosedFileToFile",
                          "/U A.TXT B.TXT <&- >&- 2>&-",
                          "",
                          "",
                          0,
                          {{"A.TXT", kText}, {"B.TXT", kUnix}}},
        ClosedHandlesCase{"InputAndOutputClosedLongOutput",
                          "/U A.TXT LONGOUTPUTNAME.TXT <&- >&-",
                          "",
                          "",
                          0,
                          {{"A.TXT", kText}, {"LONGOUTPUTNAME.TXT", kUnix}}},
        // Without a name the streams are converted: a closed input is an empty one.
        ClosedHandlesCase{"InputClosedWithoutNames", "/U <&-", "", "", 0, {{"A.TXT", kText}}},
        ClosedHandlesCase{
            "OutputClosedWithoutNames", "/U <A.TXT >&-", "", "", 0, {{"A.TXT", kText}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A new output takes the input's permission bits less the umask, as cp and dos2unix give
// them; the short name is created directly, the long one through the temporary file.
struct UmaskCase {
    mode_t umask;
    mode_t input;
    mode_t output;
};

class NewOutputUnderUmask : public ::testing::TestWithParam<UmaskCase> {};

TEST_P(NewOutputUnderUmask, TakesTheInputsBitsLessTheUmask) {
    const UmaskCase& c = GetParam();
    const bool haveDos2unix = std::system("dos2unix --version >/dev/null 2>&1") == 0;
    char mask[8];
    std::snprintf(mask, sizeof mask, "%03o", static_cast<unsigned>(c.umask));
    for (const std::string output : {"B.TXT", "LONGOUTPUTNAME.TXT"}) {
        SCOPED_TRACE(output);
        TempDir dir;
        WriteFileBytes(dir / "A.TXT", kText);
        chmod((dir / "A.TXT").c_str(), c.input);
        const RunResult got =
            RunShellLine(dir,
                         "umask " + std::string(mask) + "; exec \"$LT\" /U A.TXT " + output +
                             " </dev/tty >/dev/tty",
                         StdinKind::Console, StdoutKind::Console);
        EXPECT_EQ(got.out, Progress("A.TXT", output));
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.exitCode, 0);
        EXPECT_EQ(DirectoryFiles(dir.path()), (Files{{"A.TXT", kText}, {output, kUnix}}));
        struct stat st {};
        ASSERT_EQ(stat((dir / output).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.output);
        ASSERT_EQ(stat((dir / "A.TXT").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.input);
        if (haveDos2unix) {
            const std::string line = "cd " + Quoted(dir.path()) + " && umask " + mask +
                                     " && dos2unix -q -n A.TXT THEIRS >/dev/null 2>&1";
            ASSERT_EQ(std::system(line.c_str()), 0);
            ASSERT_EQ(stat((dir / "THEIRS").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.output) << "dos2unix";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, NewOutputUnderUmask,
                         ::testing::Values(UmaskCase{077, 0644, 0600}, UmaskCase{027, 0755, 0750},
                                           UmaskCase{022, 0666, 0644}, UmaskCase{002, 0664, 0664},
                                           UmaskCase{000, 0640, 0640}, UmaskCase{077, 0444, 0400}),
                         [](const auto& info) {
                             char name[32];
                             std::snprintf(name, sizeof name, "Umask%03oInput%03o",
                                           static_cast<unsigned>(info.param.umask),
                                           static_cast<unsigned>(info.param.input));
                             return std::string(name);
                         });

// A close that fails is reported with its own error: the input's close answers what the
// file system said, and the run stops there, before the converted copy replaces anything.
struct CloseFaultCase {
    const char* name;
    int error; // errno of the failing close
    std::string stop;
    int exitCode;
};

class FailingClose : public ::testing::TestWithParam<CloseFaultCase> {};

TEST_P(FailingClose, OfTheInputIsTheRunTimeStopWithTheMappedError) {
    const CloseFaultCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir / "A.TXT", kText);
    RunRequest r;
    r.program = LinetidyPath();
    r.args = {"/U", "A.TXT"};
    r.cwd = dir.path();
    r.in = StdinKind::Null;
    r.out = StdoutKind::File;
    r.env = {{"LD_PRELOAD", LT_CLOSE_FAULT_PATH},
             {"ASAN_OPTIONS", "verify_asan_link_order=0"},
             {"LT_CLOSE_FAULT_NAME", "A.TXT"},
             {"LT_CLOSE_FAULT_ERRNO", std::to_string(c.error)}};
    r.timeoutSeconds = 10;
    const RunResult got = RunProgram(r);
    EXPECT_FALSE(got.timedOut);
    EXPECT_EQ(got.out, Progress("A.TXT"));
    EXPECT_EQ(got.err, c.stop);
    EXPECT_EQ(got.exitCode, c.exitCode);
    EXPECT_EQ(ReadFileBytes(dir / "A.TXT"), kText);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FailingClose,
    ::testing::Values(
        CloseFaultCase{"InputOutputError", EIO, "Runtime error 031 at 0000:0050.\r\n", 31},
        CloseFaultCase{"NoSpace", ENOSPC, "Runtime error 039 at 0000:0050.\r\n", 39},
        CloseFaultCase{"QuotaExceeded", EDQUOT, "Runtime error 039 at 0000:0050.\r\n", 39},
        CloseFaultCase{"BadHandle", EBADF, "Runtime error 006 at 0000:0050.\r\n", 6}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
