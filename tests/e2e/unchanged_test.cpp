// A file whose conversion gives back its own bytes is left exactly as it is: the same inode,
// times to the nanosecond, hard links and extended attributes, and no file created or renamed
// for it at any moment. Files that do change are replaced as ever, with the same text.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter_scenario.h"

namespace {

// Runs over large files and trees get a longer limit.
RunResult Converted(const std::string& cwd, const std::vector<std::string>& args,
                    const std::vector<std::pair<std::string, std::string>>& env = {}) {
    return RunConverter(cwd, args, env, 20);
}

const std::string kUnix = "one\ntwo\n\nthree\n";
const std::string kDos = "one\r\ntwo\r\n\r\nthree\r\n";

struct Look {
    ino_t Inode;
    nlink_t Links;
    timespec Modified;
    timespec Changed;
};

Look LookAt(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return Look{st.st_ino, st.st_nlink, st.st_mtim, st.st_ctim};
}

void ExpectSame(const Look& a, const Look& b) {
    EXPECT_EQ(a.Inode, b.Inode);
    EXPECT_EQ(a.Links, b.Links);
    EXPECT_TRUE(SameTime(a.Modified, b.Modified));
    EXPECT_TRUE(SameTime(a.Changed, b.Changed));
}

// Files already in the asked form, each with a second hard link and a user attribute: every
// switch that changes what a conversion does, and files large enough to be compared block by
// block.
TEST(Unchanged, AFileAlreadyRightIsLeftExactlyAsItIs) {
    std::string big;
    while (big.size() < 3u * 1024 * 1024)
        big += "a line of a file larger than a block, " + std::to_string(big.size()) + "\r\n";
    struct Case {
        const char* name;
        std::vector<std::string> switches;
        std::string text;
    } cases[] = {
        {"CrLf", {}, kDos},
        {"Lf", {"/U"}, kUnix},
        {"Cr", {"/M"}, "one\rtwo\r"},
        {"Tabs", {"/T", "/U"}, "a       b\n"},
        {"SevenBits", {"/7", "/U"}, "plain\n"},
        {"Wrapped", {"/W:10", "/U"}, "short\nlines\n"},
        {"Empty", {"/U"}, ""},
        {"Large", {}, big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFileBytes(dir / "A.TXT", c.text);
        ASSERT_EQ(link((dir / "A.TXT").c_str(), (dir / "SECOND").c_str()), 0);
        const bool xattrs = setxattr((dir / "A.TXT").c_str(), "user.origin", "kept", 4, 0) == 0;
        SetModified(dir / "A.TXT", 1500000000, 123456789);
        const Look before = LookAt(dir / "A.TXT");
        sleep(0); // a ctime change would show at the next tick
        std::vector<std::string> args = {"A.TXT"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        const RunResult got = Converted(dir.path(), args);
        EXPECT_EQ(got.exitCode, 0);
        EXPECT_EQ(got.err, "");
        ExpectSame(LookAt(dir / "A.TXT"), before);
        EXPECT_EQ(ReadFileBytes(dir / "A.TXT"), c.text);
        EXPECT_EQ(ListDirectory(dir.path()), (std::vector<std::string>{"A.TXT", "SECOND"}));
        if (xattrs) {
            char value[16] = {};
            EXPECT_EQ(getxattr((dir / "A.TXT").c_str(), "user.origin", value, sizeof value), 4);
            EXPECT_EQ(std::string(value), "kept");
        }
    }
}

// Lines of 99 characters ended by CR and one shorter, so that what follows starts at `at`.
std::string CrLinesUpTo(size_t at) {
    std::string s;
    while (s.size() + 101 <= at)
        s += std::string(99, 'a') + "\r";
    return s + std::string(at - s.size() - 1, 'c') + "\r";
}

// A run of CRs (a line and the empty lines after it, in the /M form already) is one line end
// until the character after it: the output waits for the whole line while the input reads on
// into the next 256 KB block. Wherever that line starts before the block's end (before the
// 4 KB of the block that are kept for the comparison, at their first byte, within them), the
// file is found unchanged and left as it is.
TEST(Unchanged, ALineThatRunsOnIntoTheNextBlockIsComparedFromItsStart) {
    const size_t block = 256 * 1024;
    for (const size_t before : {size_t{4097}, size_t{4096}, size_t{4095}, size_t{1}}) {
        SCOPED_TRACE("the line starts " + std::to_string(before) + " bytes before the block end");
        const std::string text =
            CrLinesUpTo(block - before) + "y" + std::string(before + 7, '\r') + "z\r";
        TempDir dir;
        WriteFileBytes(dir / "A.TXT", text);
        SetModified(dir / "A.TXT", 1500000000, 123456789);
        const Look was = LookAt(dir / "A.TXT");
        const RunResult got = Converted(dir.path(), {"A.TXT", "/M"});
        EXPECT_EQ(got.exitCode, 0);
        EXPECT_EQ(got.err, "");
        ExpectSame(LookAt(dir / "A.TXT"), was);
        EXPECT_EQ(ReadFileBytes(dir / "A.TXT"), text);
    }
}

// No file is created, named or renamed for an unchanged file: the kernel sees no such call
// (the opens of /dev/null are the start-up's, for the handles DOS gives every program).
TEST(Unchanged, NoCreateOrRenameReachesTheKernel) {
    if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    TempDir dir;
    mkdir((dir / "SUB").c_str(), 0755);
    for (const char* f : {"A.TXT", "B.TXT", "SUB/C.TXT"})
        WriteFileBytes(dir / f, kUnix);
    const RunResult got = RunShellLine(
        dir,
        "strace -f -qq -o trace.log -e trace=creat,openat,open,rename,renameat,renameat2,"
        "linkat,unlink,unlinkat \"$LT\" '*.TXT' /S /U /Q; echo $? >rc;"
        " grep -v -e O_RDONLY -e /dev/null trace.log >calls; rm trace.log",
        StdinKind::Null, StdoutKind::File);
    EXPECT_EQ(ReadFileBytes(dir / "rc"), "0\n");
    EXPECT_EQ(ReadFileBytes(dir / "calls"), "");
}

// A tree where some files change: only those are replaced, and every file ends as a run that
// replaces everything leaves it.
TEST(Unchanged, OnlyTheFilesThatChangeAreReplaced) {
    TempDir dir, everything;
    // Equal for megabytes, then different: the equal part is copied when the difference comes.
    std::string late;
    while (late.size() < 2u * 1024 * 1024)
        late += "a line that is already right " + std::to_string(late.size()) + "\n";
    late += "the last line  \n";
    const std::vector<std::pair<std::string, std::string>> files = {
        {"A.TXT", kUnix},
        {"B.TXT", kDos},
        {"SUB/C.TXT", kUnix},
        {"SUB/D.TXT", "x \n"},
        {"SUB/E.TXT", "a\x1a"
                      "b"},
        {"F.TXT", "no end"},
        {"SUB/G.TXT", late},
        {"H.TXT", late.substr(0, late.size() - 17)}};
    for (const TempDir* d : {&dir, &everything}) {
        mkdir((*d / "SUB").c_str(), 0755);
        for (const auto& [name, text] : files)
            WriteFileBytes(*d / name, text);
    }
    std::vector<Look> before;
    for (const auto& f : files)
        before.push_back(LookAt(dir / f.first));
    EXPECT_EQ(Converted(dir.path(), {"*.TXT", "/S", "/U", "/Q"}).exitCode, 0);
    EXPECT_EQ(
        Converted(everything.path(), {"*.TXT", "/S", "/U", "/Q"}, {{"DOSHOST_UNCHANGED", "off"}})
            .exitCode,
        0);
    for (size_t k = 0; k < files.size(); ++k) {
        SCOPED_TRACE(files[k].first);
        EXPECT_EQ(ReadFileBytes(dir / files[k].first), ReadFileBytes(everything / files[k].first));
        const bool unchanged = files[k].second == ReadFileBytes(dir / files[k].first);
        EXPECT_EQ(LookAt(dir / files[k].first).Inode == before[k].Inode, unchanged);
    }
    EXPECT_EQ(ListDirectory(dir.path()),
              (std::vector<std::string>{"A.TXT", "B.TXT", "F.TXT", "H.TXT", "SUB"}));
}

} // namespace
