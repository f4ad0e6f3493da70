// Wildcards and the /S walk end to end: which files are converted, in which order, the
// directory headers and the summary byte for byte, and the exit codes. Every test also runs
// with the host's long-name services switched off (see CMakeLists.txt); names are written in
// upper case where both kinds of search must show the same.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "converter_scenario.h"
#include "program_runner.h"

namespace {

const std::string kUnix = "one\ntwo\n";
const std::string kDos = "one\r\ntwo\r\n";

bool LongNamesOff() {
    const char* v = std::getenv("DOSHOST_LFN");
    return v != nullptr && (std::string(v) == "off" || std::string(v) == "0");
}

// A tree in a fresh directory: names ending in "/" are directories, the others files.
class Tree {
  public:
    explicit Tree(const std::vector<std::string>& entries) {
        char real[PATH_MAX];
        root_ = realpath(dir_.path().c_str(), real) != nullptr ? real : dir_.path();
        for (const std::string& e : entries) {
            if (!e.empty() && e.back() == '/')
                MakeDirs(e);
            else
                WriteFileBytes(Path(e), kUnix);
        }
    }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
    // The directory as the converter names it: drive C: over the host root, backslashes.
    std::string Dos(const std::string& relative = "") const {
        std::string p = "C:" + root_ + (relative.empty() ? "" : "/" + relative);
        for (char& c : p)
            if (c == '/') c = '\\';
        return p;
    }
    std::string Read(const std::string& relative) const { return ReadFileBytes(Path(relative)); }
    RunResult Run(const std::vector<std::string>& args, StdoutKind out = StdoutKind::Console,
                  const std::string& cwd = "", bool asOnDos = false) const {
        RunRequest r;
        if (asOnDos) r.env = {kDosCommandLine};
        r.program = LinetidyPath();
        r.args = args;
        r.cwd = cwd.empty() ? root_ : Path(cwd);
        r.in = StdinKind::Console;
        r.out = out;
        r.timeoutSeconds = 60;
        return RunProgram(r);
    }

  private:
    void MakeDirs(const std::string& relative) {
        std::string p = root_;
        size_t i = 0;
        while (i < relative.size()) {
            size_t j = relative.find('/', i);
            if (j == std::string::npos) j = relative.size();
            p += "/" + relative.substr(i, j - i);
            mkdir(p.c_str(), 0755);
            i = j + 1;
        }
    }
    TempDir dir_;
    std::string root_;
};

std::string Header(const std::string& dosDir) {
    return "\r\nConverting Directory: " + dosDir + "\r\n\r\n";
}
std::string Progress(const std::string& name) {
    return "Converting " + name + "\r\n";
}

TEST(Wildcards, MatchingFilesAreConvertedInPlaceAndASubdirectoryOfThatNameIsNot) {
    Tree t({"A.TXT", "B.TXT", "C.DOC", "OLD.TXT/", "OLD.TXT/INNER.TXT"});
    const RunResult r = t.Run({"*.TXT"});
    EXPECT_EQ(r.out,
              kStartLine + Progress("A.TXT") + Progress("B.TXT") + "\r\n2 Files Converted\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(t.Read("A.TXT"), kDos);
    EXPECT_EQ(t.Read("B.TXT"), kDos);
    EXPECT_EQ(t.Read("C.DOC"), kUnix);
    EXPECT_EQ(t.Read("OLD.TXT/INNER.TXT"), kUnix);
    EXPECT_EQ(DirectoryFiles(t.Path("")).size(), 3u); // no temporary file is left
}

TEST(Wildcards, MatchesAreFoundWithoutRegardToCaseAndHiddenFilesAreLeftAlone) {
    Tree t({"lower.txt", "Mixed.Txt", ".hidden.txt"});
    const RunResult r = t.Run({"*.TXT"});
    const std::string lower = LongNamesOff() ? "LOWER.TXT" : "lower.txt";
    const std::string mixed = LongNamesOff() ? "MIXED.TXT" : "Mixed.Txt";
    // Each search delivers in the byte order of the names it shows.
    const std::string progress =
        LongNamesOff() ? Progress(lower) + Progress(mixed) : Progress(mixed) + Progress(lower);
    EXPECT_EQ(r.out, kStartLine + progress + "\r\n2 Files Converted\r\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(t.Read(".hidden.txt"), kUnix);
}

TEST(Wildcards, LongNamesAreConvertedWhereTheSystemOffersThem) {
    Tree t({"A long name.txt", "SHORT.TXT"});
    const RunResult r = t.Run({"*.TXT"});
    if (LongNamesOff()) {
        // A system without long names has no name for the long one that a search could show.
        EXPECT_EQ(r.out, kStartLine + Progress("SHORT.TXT"));
        EXPECT_EQ(t.Read("A long name.txt"), kUnix);
    } else {
        EXPECT_EQ(r.out, kStartLine + Progress("A long name.txt") + Progress("SHORT.TXT") +
                             "\r\n2 Files Converted\r\n");
        EXPECT_EQ(t.Read("A long name.txt"), kDos);
    }
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(t.Read("SHORT.TXT"), kDos);
}

TEST(Wildcards, APatternWithADirectoryConvertsThereAndNamesTheFilesWithIt) {
    Tree t({"DOCS/", "DOCS/A.TXT", "DOCS/B.TXT", "A.TXT", "ELSE/"});
    const RunResult relative = t.Run({"..\\DOCS\\*.TXT"}, StdoutKind::Console, "ELSE");
    EXPECT_EQ(relative.out, kStartLine + Progress("..\\DOCS\\A.TXT") + Progress("..\\DOCS\\B.TXT") +
                                "\r\n2 Files Converted\r\n");
    EXPECT_EQ(relative.exitCode, 0);
    EXPECT_EQ(t.Read("DOCS/A.TXT"), kDos);
    EXPECT_EQ(t.Read("A.TXT"), kUnix);

    const std::string full = t.Dos("DOCS") + "\\*.TXT";
    const RunResult absolute = t.Run({full}, StdoutKind::Console, "ELSE");
    EXPECT_EQ(absolute.out, kStartLine + Progress(t.Dos("DOCS") + "\\A.TXT") +
                                Progress(t.Dos("DOCS") + "\\B.TXT") + "\r\n2 Files Converted\r\n");
    EXPECT_EQ(t.Read("A.TXT"), kUnix);
}

TEST(Wildcards, APatternThatMatchesNothingPrintsNothingAndEndsWithZero) {
    Tree t({"A.TXT"});
    for (const char* pattern : {"*.XYZ", "NODIR\\*.TXT", "Q?.TXT"}) {
        const RunResult r = t.Run({std::string(pattern)});
        EXPECT_EQ(r.out, kStartLine) << pattern;
        EXPECT_EQ(r.err, "") << pattern;
        EXPECT_EQ(r.exitCode, 0) << pattern;
    }
    EXPECT_EQ(t.Read("A.TXT"), kUnix);
}

TEST(Wildcards, ASecondNameIsIgnored) {
    Tree t({"A.TXT", "B.TXT"});
    const RunResult r = t.Run({"*.TXT", "OUT.TXT", "/U"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              kStartLine + Progress("A.TXT") + Progress("B.TXT") + "\r\n2 Files Converted\r\n");
    EXPECT_FALSE(FileExists(t.Path("OUT.TXT")));
}

TEST(Walk, HeadersFilesAndTheSummaryOfATree) {
    Tree t({"ZORB/", "ZORB/ONE.TXT", "ZORB/SUB/", "ZORB/SUB/TWO.TXT", "ZORB/SUB/THREE.TXT",
            "ZORB/SUB/NOTE.DOC", "ONE.TXT"});
    const RunResult r = t.Run({"ZORB\\*.TXT", "/S"});
    EXPECT_EQ(r.out, kStartLine + Header(t.Dos("ZORB")) + Progress("ONE.TXT") +
                         Header(t.Dos("ZORB\\SUB")) + Progress("THREE.TXT") + Progress("TWO.TXT") +
                         "\r\n3 Files Converted in 2 Directories\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(t.Read("ZORB/SUB/TWO.TXT"), kDos);
    EXPECT_EQ(t.Read("ZORB/SUB/NOTE.DOC"), kUnix);
    EXPECT_EQ(t.Read("ONE.TXT"), kUnix); // outside the tree
}

TEST(Walk, TheWholeTreeBelowTheCurrentDirectoryDepthFirst) {
    Tree t({"A/", "A/X.TXT", "A/AA/", "A/AA/Y.TXT", "B/", "B/Z.TXT", "TOP.TXT"});
    const RunResult r = t.Run({"*.TXT", "/S", "/M"});
    EXPECT_EQ(r.out, kStartLine + Header(t.Dos()) + Progress("TOP.TXT") + Header(t.Dos("A")) +
                         Progress("X.TXT") + Header(t.Dos("A\\AA")) + Progress("Y.TXT") +
                         Header(t.Dos("B")) + Progress("Z.TXT") +
                         "\r\n4 Files Converted in 4 Directories\r\n");
    EXPECT_EQ(t.Read("A/AA/Y.TXT"), "one\rtwo\r");
}

TEST(Walk, WithStandardOutputRedirectedTheHeadersAndSummaryAreThereWithoutProgressLines) {
    Tree t({"ZORB/", "ZORB/ONE.TXT", "ZORB/SUB/", "ZORB/SUB/TWO.TXT"});
    const RunResult r = t.Run({"ZORB\\*.TXT", "/S"}, StdoutKind::File, "", true);
    EXPECT_EQ(r.out, kStartLine + Header(t.Dos("ZORB")) + Header(t.Dos("ZORB\\SUB")) +
                         "\r\n2 Files Converted in 2 Directories\r\n");
    EXPECT_EQ(t.Read("ZORB/SUB/TWO.TXT"), kDos);
}

TEST(Walk, ADirectoryWithoutMatchesStillGetsItsHeaderAndIsCounted) {
    Tree t({"ZORB/", "ZORB/EMPTY/", "ZORB/EMPTY/NOTE.DOC", "ZORB/ONE.TXT", "ZORB/TWO.TXT"});
    const RunResult r = t.Run({"ZORB\\*.TXT", "/S"});
    EXPECT_EQ(r.out, kStartLine + Header(t.Dos("ZORB")) + Progress("ONE.TXT") +
                         Progress("TWO.TXT") + Header(t.Dos("ZORB\\EMPTY")) +
                         "\r\n2 Files Converted in 2 Directories\r\n");
}

TEST(Walk, OneDirectoryGetsNoDirectoryCountInTheSummary) {
    Tree t({"ONE.TXT", "TWO.TXT"});
    const RunResult r = t.Run({"*.TXT", "/S"});
    EXPECT_EQ(r.out, kStartLine + Header(t.Dos()) + Progress("ONE.TXT") + Progress("TWO.TXT") +
                         "\r\n2 Files Converted\r\n");
}

TEST(Walk, ADirectoryWhoseNameBeginsWithADotIsNotEntered) {
    Tree t({"ZORB/", "ZORB/.CACHE/", "ZORB/.CACHE/X.TXT", "ZORB/ONE.TXT"});
    const RunResult r = t.Run({"ZORB\\*.TXT", "/S"});
    EXPECT_EQ(r.out, kStartLine + Header(t.Dos("ZORB")) + Progress("ONE.TXT"));
    EXPECT_EQ(t.Read("ZORB/.CACHE/X.TXT"), kUnix);
}

TEST(Walk, ALinkToADirectoryIsNotFollowed) {
    Tree t({"ZORB/", "ZORB/ONE.TXT", "OUTSIDE/", "OUTSIDE/X.TXT"});
    ASSERT_EQ(symlink("..", t.Path("ZORB/UP").c_str()), 0);
    ASSERT_EQ(symlink("../OUTSIDE", t.Path("ZORB/AWAY").c_str()), 0);
    const RunResult r = t.Run({"ZORB\\*.TXT", "/S"});
    EXPECT_EQ(r.out, kStartLine + Header(t.Dos("ZORB")) + Progress("ONE.TXT"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(t.Read("OUTSIDE/X.TXT"), kUnix);
}

TEST(Walk, AMissingStartDirectoryConvertsNothingAndEndsWithZero) {
    Tree t({"A.TXT", "SUB/", "SUB/B.TXT"});
    for (const char* start : {"NOPE\\*.TXT", "D:\\*.TXT", "\\\\SERVER\\VOL\\*.TXT"}) {
        const RunResult r = t.Run({std::string(start), "/S"});
        EXPECT_EQ(r.out, kStartLine) << start;
        EXPECT_EQ(r.err, "") << start;
        EXPECT_EQ(r.exitCode, 0) << start;
    }
    EXPECT_EQ(t.Read("A.TXT"), kUnix);
    EXPECT_EQ(t.Read("SUB/B.TXT"), kUnix);
}

TEST(Walk, APlainNameStopsWithTheErrorReportAtTheFirstDirectoryWithoutIt) {
    Tree t({"ZORB/", "ZORB/README.TXT", "ZORB/A/", "ZORB/A/README.TXT", "ZORB/B/", "ZORB/C/",
            "ZORB/C/README.TXT"});
    const RunResult r = t.Run({"ZORB\\README.TXT", "/S"});
    EXPECT_EQ(r.out, kStartLine + Header(t.Dos("ZORB")) + Progress("README.TXT") +
                         Header(t.Dos("ZORB\\A")) + Progress("README.TXT") +
                         Header(t.Dos("ZORB\\B")) + Progress("README.TXT"));
    EXPECT_EQ(r.err, "\r\nError: File not Found while Opening README.TXT\r\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(t.Read("ZORB/A/README.TXT"), kDos);
    EXPECT_EQ(t.Read("ZORB/C/README.TXT"), kUnix); // the run ended before it
}

TEST(Walk, QuietModeWritesOnlyTheStartLine) {
    Tree t({"ZORB/", "ZORB/ONE.TXT", "ZORB/SUB/", "ZORB/SUB/TWO.TXT"});
    const RunResult r = t.Run({"ZORB\\*.TXT", "/S", "/Q"});
    EXPECT_EQ(r.out, kStartLine);
    EXPECT_EQ(t.Read("ZORB/SUB/TWO.TXT"), kDos);
}

// Paths deeper than the 64 bytes that DOS keeps for a current directory: every level still
// finds its way back, so the sibling directories after a deep chain are walked, and nothing
// outside the tree is touched.
TEST(Walk, ADeepTreeIsWalkedAsFarAsItsPathsCanBeNamed) {
    std::vector<std::string> entries = {"START/",         "START/F.TXT", "START/ZZ/",
                                        "START/ZZ/F.TXT", "ZZ/",         "ZZ/F.TXT"};
    std::string chain = "START";
    for (int i = 0; i < 12; ++i) {
        chain += "/DIR0000" + std::to_string(i % 10);
        entries.push_back(chain + "/");
        entries.push_back(chain + "/F.TXT");
    }
    Tree t(entries);
    ASSERT_GT(t.Dos(chain).size(), 100u);
    const RunResult r = t.Run({"START\\*.TXT", "/S"}, StdoutKind::File);
    EXPECT_EQ(t.Read("ZZ/F.TXT"), kUnix);
    // START/ZZ comes after the chain: the end of the run leaves it as it was.
    EXPECT_EQ(t.Read("START/ZZ/F.TXT"), LongNamesOff() ? kUnix : kDos);
    if (!LongNamesOff()) {
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        const std::string summary = "\r\n14 Files Converted in 14 Directories\r\n";
        ASSERT_GE(r.out.size(), summary.size());
        EXPECT_EQ(r.out.substr(r.out.size() - summary.size()), summary);
        EXPECT_EQ(t.Read(chain + "/F.TXT"), kDos);
        return;
    }
    // Without long names a directory's path holds the drive, ":\\" and 63 bytes: the walk ends
    // at the first directory beyond, after converting every level above it, and names it.
    std::string named = "START";
    int level = 0;
    while (t.Dos(named + "/DIR0000" + std::to_string(level % 10)).size() <= 66)
        named += "/DIR0000" + std::to_string(level++ % 10);
    ASSERT_LT(level, 12);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "\r\nError: Path too long while Entering DIR0000" +
                         std::to_string(level % 10) + " in " + t.Dos(named) + "\r\n");
    EXPECT_EQ(t.Read(named + "/F.TXT"), kDos);
    EXPECT_EQ(t.Read(named + "/DIR0000" + std::to_string(level % 10) + "/F.TXT"), kUnix);
}

// Ten thousand directories, each with a search for files and one for subdirectories: the
// searches are given back as they end, so none runs out of handles.
TEST(Walk, EveryDirectoryOfADeepLevelIsWalkedAfterTheOneItWentDownInto) {
    // Ten levels, each with three directories whose names differ in their last letter only;
    // the walk goes down into LZ, and on coming back each level goes on with the other two,
    // the deep levels too, each directory once.
    std::vector<std::string> entries = {"START/"};
    std::vector<std::string> files;
    std::string level = "START";
    for (int i = 0; i < 10; ++i) {
        for (const char* name : {"/LX", "/LY"}) {
            entries.push_back(level + name + "/");
            files.push_back(level + name + "/F.TXT");
            entries.push_back(files.back());
        }
        level += "/LZ";
        entries.push_back(level + "/");
    }
    Tree t(entries);
    if (LongNamesOff() && t.Dos(level).size() > 66) GTEST_SKIP() << "no short path to " << level;
    const RunResult r = t.Run({"START\\*.TXT", "/S"}, StdoutKind::File);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    const std::string summary = "\r\n20 Files Converted in 31 Directories\r\n";
    ASSERT_GE(r.out.size(), summary.size());
    EXPECT_EQ(r.out.substr(r.out.size() - summary.size()), summary);
    for (const std::string& f : files)
        EXPECT_EQ(t.Read(f), kDos) << f;
}

TEST(Walk, TenThousandDirectories) {
    std::vector<std::string> entries = {"TREE/"};
    for (int i = 0; i < 100; ++i) {
        const std::string d = "TREE/D" + std::to_string(100 + i);
        entries.push_back(d + "/");
        for (int j = 0; j < 100; ++j) {
            entries.push_back(d + "/E" + std::to_string(100 + j) + "/");
            entries.push_back(d + "/E" + std::to_string(100 + j) + "/X.TXT");
        }
    }
    Tree t(entries);
    const RunResult r = t.Run({"TREE\\*.TXT", "/S"}, StdoutKind::File);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.timedOut);
    const std::string summary = "\r\n10000 Files Converted in 10101 Directories\r\n";
    ASSERT_GE(r.out.size(), summary.size());
    EXPECT_EQ(r.out.substr(r.out.size() - summary.size()), summary);
    EXPECT_EQ(t.Read("TREE/D199/E199/X.TXT"), kDos);
}

// With standard input as the input there is no name to look for: /S does nothing, standard
// input is converted, and no file named like the current directory is looked for anywhere.
TEST(Walk, StandardInputAsTheInputIsConvertedAsWithoutTheSwitch) {
    for (const bool asOnDos : {false, true})
        for (const StdinKind in : {StdinKind::Pipe, StdinKind::File}) {
            SCOPED_TRACE(asOnDos ? "as on DOS" : "host");
            Tree t({"WORK/", "OTHER/", "OTHER/WORK"});
            RunRequest r;
            r.program = LinetidyPath();
            r.args = {"/S", "/U"};
            r.cwd = t.Path("WORK");
            r.in = in;
            r.input = "a\r\nb\r\n";
            r.out = StdoutKind::File;
            if (asOnDos) r.env = {kDosCommandLine};
            const RunResult got = RunProgram(r);
            EXPECT_EQ(got.out, "a\nb\n");
            EXPECT_EQ(got.err, "");
            EXPECT_EQ(got.exitCode, 0);
            EXPECT_EQ(t.Read("OTHER/WORK"), kUnix);
        }
}

// Device nodes, FIFOs and sockets are passed over by wildcards and walks, and so are names
// that DOS cannot write down (a backslash would make directories of them): the run neither
// blocks, nor replaces them, nor stops at them.
TEST(Walk, PassesOverWhatIsNoFileAndNamesDosCannotWrite) {
    for (const bool recurse : {false, true}) {
        SCOPED_TRACE(recurse ? "walk" : "wildcard");
        Tree t({"A.TXT", "SUB/", "SUB/B.TXT", "x\\y.TXT", "SUB/back\\slash.txt"});
        std::vector<std::string> specials;
        for (const char* dir : {"", "SUB/"}) {
            ASSERT_EQ(mkfifo(t.Path(std::string(dir) + "P.TXT").c_str(), 0644), 0);
            specials.push_back(std::string(dir) + "P.TXT");
            const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            const std::string path = t.Path(std::string(dir) + "S.TXT");
            ASSERT_LT(path.size(), sizeof addr.sun_path);
            std::strcpy(addr.sun_path, path.c_str());
            ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            close(sock);
            specials.push_back(std::string(dir) + "S.TXT");
            // A character device, where the tests may make one.
            if (mknod(t.Path(std::string(dir) + "N.TXT").c_str(), S_IFCHR | 0666, makedev(1, 3)) ==
                0)
                specials.push_back(std::string(dir) + "N.TXT");
        }
        RunRequest r;
        r.program = LinetidyPath();
        r.args = recurse ? std::vector<std::string>{"*.TXT", "/S", "/Q"}
                         : std::vector<std::string>{"*.TXT", "/Q"};
        r.cwd = t.Path("");
        r.in = StdinKind::Null;
        r.out = StdoutKind::File;
        r.timeoutSeconds = 20;
        const RunResult got = RunProgram(r);
        EXPECT_FALSE(got.timedOut);
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.exitCode, 0);
        EXPECT_EQ(t.Read("A.TXT"), kDos);
        EXPECT_EQ(t.Read("SUB/B.TXT"), recurse ? kDos : kUnix);
        EXPECT_EQ(t.Read("x\\y.TXT"), kUnix);
        EXPECT_EQ(t.Read("SUB/back\\slash.txt"), kUnix);
        for (const std::string& special : specials) {
            struct stat st;
            ASSERT_EQ(lstat(t.Path(special).c_str(), &st), 0) << special;
            EXPECT_FALSE(S_ISREG(st.st_mode)) << special;
        }
    }
}

// A match that would not fit a 255-byte path after the pattern's directory is not offered: it
// would be cut into another name.
TEST(Wildcards, NamesTooLongForAPathAfterTheirDirectoryArePassedOver) {
    const std::string dir(10, 'd');                          // "dddddddddd\" is 11 bytes
    const std::string name = std::string(246, 'A') + ".TXT"; // 11 + 250 bytes
    const std::string cut(244, 'A');                         // what 255 bytes of that path name
    Tree t({dir + "/", dir + "/" + name, dir + "/" + cut, dir + "/SHORT.TXT"});
    const RunResult r = t.Run({dir + "\\*.TXT", "/Q"}, StdoutKind::File);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(t.Read(dir + "/" + name), kUnix);
    EXPECT_EQ(t.Read(dir + "/" + cut), kUnix);
    EXPECT_EQ(t.Read(dir + "/SHORT.TXT"), kDos);
}

// A colon is a drive's mark to DOS: a name holding one cannot be written down, so wildcards and
// walks pass over it as over a backslash, files and directories alike, and go on.
TEST(Walk, NamesWithAColonArePassedOver) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string out; // after the start line
    };
    Tree t({"A.TXT", "a:b.TXT", "C:\\D.TXT", "E:F/", "E:F/G.TXT", "SUB/", "SUB/H.TXT",
            "SUB/h:i.TXT", "SUB/J:/", "SUB/J:/K.TXT"});
    const Case cases[] = {
        {"Wildcard", {"*.TXT"}, Progress("A.TXT")},
        {"Walk",
         {"*.TXT", "/S"},
         Header(t.Dos()) + Progress("A.TXT") + Header(t.Dos("SUB")) + Progress("H.TXT") +
             "\r\n2 Files Converted in 2 Directories\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"A.TXT", "SUB/H.TXT"})
            WriteFileBytes(t.Path(f), kUnix);
        const RunResult r = t.Run(c.args);
        EXPECT_EQ(r.out, kStartLine + c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(t.Read("A.TXT"), kDos);
        EXPECT_EQ(t.Read("SUB/H.TXT"), std::string(c.name) == "Walk" ? kDos : kUnix);
        for (const char* f : {"a:b.TXT", "C:\\D.TXT", "E:F/G.TXT", "SUB/h:i.TXT", "SUB/J:/K.TXT"})
            EXPECT_EQ(t.Read(f), kUnix) << f;
        EXPECT_EQ(DirectoryFiles(t.Path("")).size(), 3u) << "no temporary file is left";
    }
}

} // namespace

namespace {

// The walk starts in the process's own directory, as it is on disk: a twin of other letter
// case beside it is not walked instead, and parents that cannot be listed (mode 0711) do not
// stop it. The second needs a user whom the permission bits bind.
TEST(Walk, TheStartDirectoryIsTheProcessesOwn) {
    Tree t({"case/Dir/", "case/Dir/a.txt", "case/DIR/", "case/DIR/b.txt"});
    const RunResult r = t.Run({"*.txt", "/S"}, StdoutKind::Console, "case/Dir");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kStartLine + "\r\nConverting Directory: " + t.Dos("case/Dir") +
                         "\r\n\r\nConverting " + (LongNamesOff() ? "A.TXT" : "a.txt") + "\r\n");
    EXPECT_EQ(t.Read("case/Dir/a.txt"), kDos);
    EXPECT_EQ(t.Read("case/DIR/b.txt"), kUnix);
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "the unlistable parent needs root and setpriv to run as another user";
    Tree u({"P/", "P/C/", "P/C/a.txt", "P/C/S/", "P/C/S/b.txt"});
    chmod(u.Path("").c_str(), 0755);
    for (const char* p : {"P/C", "P/C/a.txt", "P/C/S", "P/C/S/b.txt"})
        ASSERT_EQ(chown(u.Path(p).c_str(), 65534, 65534), 0);
    chmod(u.Path("P").c_str(), 0711);
    RunRequest req;
    req.program = "/usr/bin/setpriv";
    req.args = {
        "--reuid=65534", "--regid=65534", "--clear-groups", LinetidyPath(), "*.txt", "/S", "/Q"};
    req.cwd = u.Path("P/C");
    req.in = StdinKind::Null;
    req.out = StdoutKind::File;
    const RunResult got = RunProgram(req);
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(u.Read("P/C/a.txt"), kDos);
    EXPECT_EQ(u.Read("P/C/S/b.txt"), kDos);
}

// Under long names a directory's path may hold 255 bytes: the walk converts down to the deepest
// directory that fits and then ends with one line naming the first directory it could not
// walk, and exit code 3.
TEST(Walk, ADirectoryBeyond255BytesEndsTheWalkWithItsName) {
    if (LongNamesOff()) GTEST_SKIP() << "without long names a path holds 66 bytes";
    const std::string part(40, 'd');
    std::vector<std::string> entries = {"T/", "T/F.TXT"};
    std::string chain = "T";
    for (int i = 0; i < 8; ++i) {
        chain += "/" + part + std::to_string(i);
        entries.push_back(chain + "/");
        entries.push_back(chain + "/F.TXT");
    }
    Tree t(entries);
    std::string named = "T";
    int level = 0;
    while (t.Dos(named + "/" + part + std::to_string(level)).size() <= 255)
        named += "/" + part + std::to_string(level++);
    ASSERT_LT(level, 8);
    const RunResult r = t.Run({"T\\*.TXT", "/S", "/Q"}, StdoutKind::File);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "\r\nError: Path too long while Entering " + part + std::to_string(level) +
                         " in " + t.Dos(named) + "\r\n");
    EXPECT_EQ(t.Read(named + "/F.TXT"), kDos);
    EXPECT_EQ(t.Read(named + "/" + part + std::to_string(level) + "/F.TXT"), kUnix);
}

} // namespace
