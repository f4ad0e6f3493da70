// A disk that fills up during a conversion, and a file that must move to another device: a
// small tmpfs mounted in the test's directory, inside a mount namespace of the test's own so that
// nothing is ever mounted where the rest of the machine sees it (this needs a privileged user;
// without one the tests are skipped, saying why).
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <regex>

#include "converter_scenario.h"

namespace {

// A 64 KB file system at dir/FULL for as long as the object lives.
class SmallDisk {
  public:
    explicit SmallDisk(const TempDir& dir) : path_(dir / "FULL") {
        mkdir(path_.c_str(), 0755);
        // Each test runs in a process of its own: its namespace ends with it, and the programs
        // it starts inherit it.
        if (unshare(CLONE_NEWNS) != 0) {
            why_ = "no mount namespace of its own can be made here (needs root)";
            return;
        }
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            why_ = "the mounts cannot be made private to the test";
            return;
        }
        mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted_) why_ = "no tmpfs can be mounted here";
    }
    ~SmallDisk() {
        if (mounted_) umount(path_.c_str());
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
    bool mounted_ = false;
    std::string why_;
};

// Lines with LF ends, which grow by a CR each when converted.
std::string UnixText(size_t bytes) {
    std::string s;
    while (s.size() < bytes)
        s += "a line of the text that fills the disk " + std::to_string(s.size()) + "\n";
    return s;
}

const std::regex kStop("Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");

RunResult Convert(const std::string& cwd, std::vector<std::string> args) {
    RunRequest r;
    r.program = LinetidyPath();
    r.cwd = cwd;
    r.args = std::move(args);
    r.in = StdinKind::Console;
    r.out = StdoutKind::Console;
    r.timeoutSeconds = 10;
    return RunProgram(r);
}

// The stop's line goes to standard error, apart from the messages on standard output.
void ExpectStop(const RunResult& got, const std::string& progress) {
    EXPECT_EQ(got.exitCode, 101);
    EXPECT_TRUE(std::regex_match(got.err, kStop)) << got.err;
    EXPECT_EQ(got.out, progress);
}

// On the full disk the input, and an output that was there, stay byte for byte as they were,
// and nothing else is left: no temporary file, no partial new output, and the space the run
// took is given back (the same conversion fits once the other file is gone).
TEST(FullDisk, EverythingIsAsItWasAndNothingIsLeft) {
    const std::string text = UnixText(40000);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Files before;
        std::string progress;
    } cases[] = {
        {"InPlace", {"A.TXT"}, {{"A.TXT", text}}, "\r\nConverting A.TXT\r\n"},
        {"NewOutput", {"A.TXT", "B.TXT"}, {{"A.TXT", text}}, "\r\nConverting A.TXT to B.TXT\r\n"},
        {"ExistingOutput",
         {"A.TXT", "B.TXT"},
         {{"A.TXT", text}, {"B.TXT", "the old text\n"}},
         "\r\nConverting A.TXT to B.TXT\r\n"},
        {"ExistingLongOutput",
         {"A.TXT", "LONGOUTPUTNAME.TXT"},
         {{"A.TXT", text}, {"LONGOUTPUTNAME.TXT", "the old text\n"}},
         "\r\nConverting A.TXT to LONGOUTPUTNAME.TXT\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SmallDisk disk(dir);
        if (!disk.mounted()) GTEST_SKIP() << disk.why();
        for (const auto& [name, bytes] : c.before)
            WriteFileBytes(disk / name, bytes);
        ExpectStop(Convert(dir / "FULL", c.args), c.progress);
        EXPECT_EQ(DirectoryFiles(dir / "FULL"), c.before);
        EXPECT_EQ(ListDirectory(dir / "FULL").size(), c.before.size());
        unlink((disk / "A.TXT").c_str());
        WriteFileBytes(dir / "A.TXT", text);
        EXPECT_EQ(Convert(dir.path(), {"/Q", "A.TXT", "FULL\\C.TXT"}).exitCode, 0);
    }
}

TEST(FullDisk, IntoSecondFileStops) {
    TempDir dir;
    SmallDisk disk(dir);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string text = UnixText(100000);
    WriteFileBytes(dir / "A.TXT", text);
    const RunResult got = Convert(dir.path(), {"A.TXT", "FULL\\B.TXT"});
    ExpectStop(got, "\r\nConverting A.TXT to FULL\\B.TXT\r\n");
    EXPECT_EQ(ReadFileBytes(dir / "A.TXT"), text);
    EXPECT_EQ(ListDirectory(dir.path()), (std::vector<std::string>{"A.TXT", "FULL"}));
    EXPECT_EQ(ListDirectory(dir / "FULL"), std::vector<std::string>{});
}

// Standard input into a standard output on the full disk: the stop's line reaches standard
// error, which is not on that disk.
TEST(FullDisk, StandardOutputOnTheFullDiskStops) {
    TempDir dir;
    SmallDisk disk(dir);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    WriteFileBytes(dir / "A.TXT", UnixText(100000));
    const RunResult got = RunShellLine(dir, "exec \"$LT\" <A.TXT >FULL/OUT.TXT");
    EXPECT_EQ(got.exitCode, 101);
    EXPECT_TRUE(std::regex_match(got.err, kStop)) << got.err;
}

// A read that fails (standard input is a directory): the stop's line is on standard error,
// and standard output, where the converted text goes, holds none of it.
TEST(FullDisk, FailedReadStopsOnStandardError) {
    TempDir dir;
    const RunResult got = RunShellLine(dir, "exec \"$LT\" /U < . > out.txt");
    EXPECT_EQ(got.exitCode, 30);
    EXPECT_EQ(got.err, "Runtime error 030 at 0000:0020.\r\n");
    EXPECT_EQ(ReadFileBytes(dir / "out.txt"), "");
}

// A pipe whose reader has gone: the write fails like one onto a full disk, and the program
// ends at once instead of writing on.
TEST(FullDisk, ClosedPipeStops) {
    TempDir dir;
    WriteFileBytes(dir / "A.TXT", UnixText(1000000));
    const RunResult got =
        RunShellLine(dir, kAsOnDos + "(\"$LT\" A.TXT; echo $? >rc) | head -c 1 >/dev/null",
                     StdinKind::Console, StdoutKind::File);
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir / "rc"), "101\n");
    EXPECT_TRUE(std::regex_match(got.err, kStop)) << got.err;
}

// A long output name on another device: its temporary file lies beside it, so the rename
// stays on that device and nothing is left in the current directory.
TEST(FullDisk, LongNameOnAnotherDeviceLandsThere) {
    TempDir dir;
    SmallDisk disk(dir);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    WriteFileBytes(dir / "A.TXT", "a\n");
    const RunResult got = Convert(dir.path(), {"A.TXT", "FULL\\LONGOUTPUTNAME.TXT"});
    EXPECT_EQ(got.out, "\r\nConverting A.TXT to FULL\\LONGOUTPUTNAME.TXT\r\n");
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(DirectoryFiles(dir.path()), (Files{{"A.TXT", "a\n"}}));
    EXPECT_EQ(DirectoryFiles(dir / "FULL"), (Files{{"LONGOUTPUTNAME.TXT", "a\r\n"}}));
}

} // namespace
