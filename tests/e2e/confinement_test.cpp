// A run writes only what it was told to or what its own walk found: a directory swapped for a
// link while the walk goes never leads it outside its tree, links inside a tree are passed
// over, and a link named on the command line is followed only as the kernel's rule for shared
// directories allows.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter_scenario.h"

namespace {

const std::string kDos = "a line\r\nanother\r\n";
const std::string kUnix = "a line\nanother\n";

// The tree T and, beside it, files that no run inside T may touch.
void MakeTreeAndOutside(const TempDir& dir) {
    for (const char* d : {"T", "T/RZB", "T/RZC", "out", "out/od", "out/od/sub", "out/RZC"})
        mkdir((dir / d).c_str(), 0755);
    for (const char* f : {"T/A.TXT", "T/RZB/B.TXT", "T/RZC/C.TXT", "out/od/O.TXT",
                          "out/od/sub/Q.TXT", "out/RZC/Y.TXT"})
        WriteFileBytes(dir / f, kDos);
}

// The subdirectory RZB is swapped for a link to ../out/od at each of the first calls that
// name it, whichever the walk makes (a look at it, its opening, the change into it): the walk
// never converts outside T, and it still walks the rest of T.
TEST(Confinement, ADirectorySwappedForALinkNeverLeadsTheWalkOutside) {
    for (int at = 1; at <= 6; ++at) {
        SCOPED_TRACE("swapped at call " + std::to_string(at));
        TempDir dir;
        MakeTreeAndOutside(dir);
        const RunResult got = RunConverter(dir / "T", {"*.TXT", "/S", "/U", "/Q"},
                                           {{"LD_PRELOAD", LT_SWAP_ON_CALL_PATH},
                                            {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                                            {"LT_SWAP_NAME", "RZB"},
                                            {"LT_SWAP_AT", std::to_string(at)},
                                            {"LT_SWAP_TARGET", "../out/od"}});
        EXPECT_EQ(got.exitCode, 0);
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(DirectoryFiles(dir / "out/od"), (Files{{"O.TXT", kDos}}));
        EXPECT_EQ(DirectoryFiles(dir / "out/od/sub"), (Files{{"Q.TXT", kDos}}));
        EXPECT_EQ(DirectoryFiles(dir / "out/RZC"), (Files{{"Y.TXT", kDos}}));
        EXPECT_EQ(ReadFileBytes(dir / "T/A.TXT"), kUnix);
        EXPECT_EQ(ReadFileBytes(dir / "T/RZC/C.TXT"), kUnix);
    }
}

// A file that a wildcard found is swapped for a link to a file outside at each of the first
// calls that name it: the file outside is never written (the run converts the rest, or stops
// with "Access Denied" at the swapped one).
TEST(Confinement, AFileSwappedForALinkIsNeverWrittenThrough) {
    for (int at = 1; at <= 5; ++at) {
        SCOPED_TRACE("swapped at call " + std::to_string(at));
        TempDir dir;
        MakeTreeAndOutside(dir);
        WriteFileBytes(dir / "T/B.TXT", kDos);
        const RunResult got = RunConverter(dir / "T", {"*.TXT", "/U", "/Q"},
                                           {{"LD_PRELOAD", LT_SWAP_ON_CALL_PATH},
                                            {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                                            {"LT_SWAP_NAME", "B.TXT"},
                                            {"LT_SWAP_AT", std::to_string(at)},
                                            {"LT_SWAP_TARGET", "../out/od/O.TXT"}});
        EXPECT_TRUE(got.exitCode == 0 || got.exitCode == 5) << got.exitCode;
        EXPECT_EQ(DirectoryFiles(dir / "out/od"), (Files{{"O.TXT", kDos}}));
        EXPECT_EQ(ReadFileBytes(dir / "T/A.TXT"), kUnix);
    }
}

// Links inside a tree, to files or directories outside it, are passed over by wildcards and
// walks; a link named on the command line converts the file it leads to and stays a link.
TEST(Confinement, LinksAreFollowedOnlyWhenNamed) {
    TempDir dir;
    MakeTreeAndOutside(dir);
    symlink("../out/od/O.TXT", (dir / "T/L.TXT").c_str());
    symlink("../../out/RZC/Y.TXT", (dir / "T/RZC/L2.TXT").c_str());
    symlink("../out/od", (dir / "T/LD").c_str());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"*.TXT", "/U", "/Q"}, {"*.TXT", "/S", "/U", "/Q"}}) {
        SCOPED_TRACE(args.size() == 3 ? "wildcard" : "walk");
        const RunResult got = RunConverter(dir / "T", args);
        EXPECT_EQ(got.exitCode, 0);
        EXPECT_EQ(DirectoryFiles(dir / "out/od"), (Files{{"O.TXT", kDos}}));
        EXPECT_EQ(DirectoryFiles(dir / "out/od/sub"), (Files{{"Q.TXT", kDos}}));
        EXPECT_EQ(DirectoryFiles(dir / "out/RZC"), (Files{{"Y.TXT", kDos}}));
        EXPECT_EQ(ReadFileBytes(dir / "T/A.TXT"), kUnix);
    }
    EXPECT_EQ(ReadFileBytes(dir / "T/RZC/C.TXT"), kUnix);
    const RunResult named = RunConverter(dir / "T", {"L.TXT", "/U"});
    EXPECT_EQ(named.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir / "out/od/O.TXT"), kUnix);
    EXPECT_EQ(LinkOf(dir / "T/L.TXT"), "../out/od/O.TXT");
}

// In a sticky world-writable directory (/tmp) a link is followed only when it belongs to the
// user running the program or to the directory's owner: a link that another user planted there
// is refused whether it is named as the input or as the output, and its target stays as it
// was. Making a link of another user's needs a privileged user.
TEST(Confinement, APlantedLinkInASharedDirectoryIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "a link of another user's can only be made by root";
    TempDir dir;
    mkdir((dir / "shared").c_str(), 0777);
    chmod((dir / "shared").c_str(), 01777);
    WriteFileBytes(dir / "victim.txt", kDos);
    WriteFileBytes(dir / "shared/IN.TXT", kDos);
    symlink("../victim.txt", (dir / "shared/evil.txt").c_str());
    ASSERT_EQ(lchown((dir / "shared/evil.txt").c_str(), 4321, 4321), 0);
    symlink("../victim.txt", (dir / "shared/mine.txt").c_str());
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"evil.txt", "/U"}, "\r\nError: Access Denied while Opening evil.txt\r\n"},
        {{"IN.TXT", "evil.txt", "/U"}, "\r\nError: Access Denied while Opening evil.txt\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        const RunResult got = RunConverter(dir / "shared", c.args);
        EXPECT_EQ(got.err, c.err);
        EXPECT_EQ(got.exitCode, 5);
        EXPECT_EQ(ReadFileBytes(dir / "victim.txt"), kDos);
        EXPECT_EQ(LinkOf(dir / "shared/evil.txt"), "../victim.txt");
        EXPECT_EQ(ReadFileBytes(dir / "shared/IN.TXT"), kDos);
    }
    // The program's own user's link in the same directory is followed.
    const RunResult mine = RunConverter(dir / "shared", {"mine.txt", "/U"});
    EXPECT_EQ(mine.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir / "victim.txt"), kUnix);
}

} // namespace
