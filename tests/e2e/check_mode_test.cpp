// linetidy --check: the same names, wildcards and switches as a conversion, nothing written at
// all, one line for each file that a conversion would change, and the exit code that answers
// whether any would (0 none, 1 some, the error's code on an error).
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter_scenario.h"

namespace {

RunResult Check(const TempDir& dir, const std::vector<std::string>& args,
                StdinKind in = StdinKind::Null, const std::string& input = "") {
    RunRequest r;
    r.program = LinetidyPath();
    r.cwd = dir.path();
    r.args = {"--check"};
    r.args.insert(r.args.end(), args.begin(), args.end());
    r.in = in;
    r.input = input;
    r.out = StdoutKind::File;
    r.timeoutSeconds = 20;
    return RunProgram(r);
}

struct Stamp {
    ino_t Inode;
    timespec Modified;
    timespec Changed;
};

Stamp StampOf(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return Stamp{st.st_ino, st.st_mtim, st.st_ctim};
}

// Every switch that changes what a conversion does, on a file that it changes and one that it
// leaves as it is: the line names the file and what would change, and the files stay exactly
// as they were.
TEST(CheckMode, EachSwitchTellsWhatWouldChange) {
    struct Case {
        const char* name;
        std::vector<std::string> switches;
        std::string changes; // a file that the conversion changes
        std::string already; // one it leaves as it is
        std::string line;    // what the check says of the first
    } cases[] = {
        {"ToCrLf", {}, "a\nb\r\nc\n", "a\r\nb\r\n", "A.TXT: 2 line ends\r\n"},
        {"ToLf", {"/U"}, "a\r\nb\r\r\nc\rd\n\r", "a\nb\n", "A.TXT: 4 line ends\r\n"},
        {"ToCr", {"/M"}, "a\r\nb\r", "a\rb\r", "A.TXT: 1 line end\r\n"},
        {"Trailing", {"/U"}, "a  \nb\t\n", "a\nb\n", "A.TXT: 3 trailing blanks\r\n"},
        {"LastLineEnd", {"/U"}, "a\nb", "a\nb\n", "A.TXT: 1 line end\r\n"},
        {"Tabs", {"/T", "/U"}, "a\tb\t\tc\n", "a b\n", "A.TXT: 3 tabs expanded\r\n"},
        {"HighBit", {"/7", "/U"}, "caf\xe9\n", "cafe\n", "A.TXT: 1 high bit cleared\r\n"},
        {"Wrap", {"/W:10", "/U"}, "one two three four\n", "one two\n", "A.TXT: 1 line wrapped\r\n"},
        {"Nul", {"/U"}, std::string("a\0b\n", 4), "ab\n", "A.TXT: 1 NUL dropped\r\n"},
        {"EndMark",
         {"/U"},
         "a\n\x1agarbage",
         "a\n",
         "A.TXT: the end mark and what follows dropped\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFileBytes(dir / "A.TXT", c.changes);
        WriteFileBytes(dir / "B.TXT", c.already);
        const Stamp a = StampOf(dir / "A.TXT"), b = StampOf(dir / "B.TXT");
        std::vector<std::string> args = {"*.TXT"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        const RunResult got = Check(dir, args);
        EXPECT_EQ(got.out, c.line);
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.exitCode, 1);
        EXPECT_EQ(DirectoryFiles(dir.path()), (Files{{"A.TXT", c.changes}, {"B.TXT", c.already}}));
        for (const auto& [name, before] : {std::pair{"A.TXT", a}, std::pair{"B.TXT", b}}) {
            const Stamp now = StampOf(dir / name);
            EXPECT_EQ(now.Inode, before.Inode);
            EXPECT_TRUE(SameTime(now.Modified, before.Modified));
            EXPECT_TRUE(SameTime(now.Changed, before.Changed));
        }
        // The file that is already right alone: nothing to say, exit code 0.
        args[0] = "B.TXT";
        const RunResult right = Check(dir, args);
        EXPECT_EQ(right.out, "");
        EXPECT_EQ(right.exitCode, 0);
    }
}

// A walk, standard input, an error, and a name that a DOS command line keeps as a name.
TEST(CheckMode, WalksStreamsAndErrors) {
    TempDir dir;
    mkdir((dir / "SUB").c_str(), 0755);
    WriteFileBytes(dir / "A.TXT", "a\n");
    WriteFileBytes(dir / "SUB/B.TXT", "b\r\n");
    WriteFileBytes(dir / "SUB/C.TXT", "c\n");
    // A walk names its files by their path from where it began.
    const RunResult walk = Check(dir, {"*.TXT", "/S", "/U"});
    EXPECT_EQ(walk.out, "SUB\\B.TXT: 1 line end\r\n");
    EXPECT_EQ(walk.exitCode, 1);
    const RunResult fromSub = Check(dir, {"SUB\\*.TXT", "/S", "/U"});
    EXPECT_EQ(fromSub.out, "SUB\\B.TXT: 1 line end\r\n");
    EXPECT_EQ(fromSub.exitCode, 1);
    EXPECT_EQ(Check(dir, {"SUB\\C.TXT", "/U"}).exitCode, 0);

    const RunResult piped = Check(dir, {"/U"}, StdinKind::Pipe, "x\r\ny\n");
    EXPECT_EQ(piped.out, "standard input: 1 line end\r\n");
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_EQ(Check(dir, {"/U"}, StdinKind::Pipe, "x\ny\n").exitCode, 0);
    // Larger than a block, and equal: compared as it streams past.
    std::string big;
    while (big.size() < 3u * 1024 * 1024)
        big += "a piped line " + std::to_string(big.size()) + "\n";
    EXPECT_EQ(Check(dir, {"/U"}, StdinKind::Pipe, big).exitCode, 0);
    EXPECT_EQ(Check(dir, {"/U"}, StdinKind::Pipe, big + "x\r\n").exitCode, 1);

    const RunResult missing = Check(dir, {"NOSUCH.TXT", "/U"});
    EXPECT_EQ(missing.err, "\r\nError: File not Found while Opening NOSUCH.TXT\r\n");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(ListDirectory(dir.path()), (std::vector<std::string>{"A.TXT", "SUB"}));
    EXPECT_EQ(ListDirectory(dir / "SUB"), (std::vector<std::string>{"B.TXT", "C.TXT"}));

    // As DOS passes a command line, --check is a name like any other word.
    RunRequest dos;
    dos.program = LinetidyPath();
    dos.cwd = dir.path();
    dos.args = {"--check", "/U"};
    dos.env = {kDosCommandLine};
    dos.in = StdinKind::Console;
    dos.out = StdoutKind::Console;
    const RunResult name = RunProgram(dos);
    EXPECT_EQ(name.err, "\r\nError: File not Found while Opening --check\r\n");
    EXPECT_EQ(name.exitCode, 2);
}

// Nothing at all is created, named, renamed or changed: the kernel sees only reads.
TEST(CheckMode, WritesNothing) {
    if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    TempDir dir;
    WriteFileBytes(dir / "A.TXT", "a\r\n");
    WriteFileBytes(dir / "B.TXT", "b\n");
    const RunResult got = RunShellLine(
        dir,
        "strace -f -qq -o trace.log -e trace=creat,openat,open,rename,renameat,renameat2,linkat,"
        "unlink,unlinkat,chmod,fchmod,utimensat,truncate,ftruncate \"$LT\" --check '*.TXT' /U;"
        " echo $? >rc; grep -v -e O_RDONLY -e /dev/null trace.log >calls; rm trace.log",
        StdinKind::Null, StdoutKind::File);
    EXPECT_EQ(got.out, "A.TXT: 1 line end\r\n");
    EXPECT_EQ(ReadFileBytes(dir / "rc"), "1\n");
    EXPECT_EQ(ReadFileBytes(dir / "calls"), "");
}

} // namespace
