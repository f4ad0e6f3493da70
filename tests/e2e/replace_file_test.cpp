// Replacing a file never loses a byte: temporary files that never touch what is there (a
// leftover, a planted link, a second run's file), replacement beside the file on its own file
// system, whatever its name's letter case or characters, an erase that never reaches a
// neighbour, standard input that is standard output, and walks over leftover temporary files.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "converter_scenario.h"

namespace {

const std::string kText = "one\ntwo  \r\r\nthree";
const std::string kConverted = "one\r\ntwo\r\nthree\r\n";
const std::string kLeftover = "a leftover\r\nthat may be the only copy\n\x1a";
using Env = std::vector<std::pair<std::string, std::string>>;

bool LongNamesOff() {
    const char* v = std::getenv("DOSHOST_LFN");
    return v != nullptr && (std::string(v) == "off" || std::string(v) == "0");
}

std::string Progress(const std::string& in, const std::string& out = "") {
    return kStartLine + "Converting " + in + (out.empty() ? "" : " to " + out) + "\r\n";
}

RunResult Convert(const TempDir& dir, const std::vector<std::string>& args, const Env& env = {}) {
    RunRequest r;
    r.program = LinetidyPath();
    r.cwd = dir.path();
    r.args = args;
    r.in = StdinKind::Console;
    r.out = StdoutKind::Console;
    r.env = env;
    r.timeoutSeconds = 10;
    return RunProgram(r);
}

// The temporary names a run tries, in order.
std::string TempName(int n) {
    return n == 0 ? "$TEMP.$$$" : "$TEMP" + std::to_string(n) + ".$$$";
}

struct Case {
    Scenario s;
    Prepare prepare = {};
    std::function<void(const TempDir&)> check = {};
};

void CheckCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s.name);
        TempDir dir;
        const RunResult got = RunScenarioIn(dir, c.s, c.prepare);
        EXPECT_FALSE(got.timedOut);
        EXPECT_EQ(got.out, c.s.expectOut);
        EXPECT_EQ(got.err, c.s.expectErr);
        EXPECT_EQ(got.exitCode, c.s.exitCode);
        EXPECT_EQ(DirectoryFiles(dir.path()), c.s.after);
        if (c.check) c.check(dir);
    }
}

Files AllTempNamesTaken() {
    Files f = {{"A.TXT", kText}};
    for (int n = 0; n < 10; ++n)
        f[TempName(n)] = kLeftover + std::to_string(n);
    return f;
}

// What is under a temporary name is never opened: leftovers stay byte for byte, a planted link
// is never followed, and ten leftovers still leave the run names enough.
TEST(ReplaceFile, WhatHoldsATemporaryNameIsNeverTouched) {
    Files allTaken = AllTempNamesTaken();
    Files allTakenConverted = allTaken;
    allTakenConverted["A.TXT"] = kConverted;
    CheckCases({
        {{.name = "LeftoversOfEveryCase",
          .args = {"A.TXT"},
          .before = {{"A.TXT", kText}, {"$temp.$$$", kLeftover}, {"$Temp1.$$$", kLeftover + "1"}},
          .expectOut = Progress("A.TXT"),
          .after = {{"A.TXT", kConverted},
                    {"$temp.$$$", kLeftover},
                    {"$Temp1.$$$", kLeftover + "1"}}}},
        {{.name = "TenLeftoversLeaveNamesEnough",
          .args = {"A.TXT"},
          .before = allTaken,
          .expectOut = Progress("A.TXT"),
          .after = allTakenConverted}},
        {{.name = "PlantedLinkToAnotherFile",
          .args = {"A.TXT"},
          .before = {{"A.TXT", kText}, {"VICTIM.TXT", "not yours\n"}},
          .expectOut = Progress("A.TXT"),
          .after = {{"A.TXT", kConverted}, {"VICTIM.TXT", "not yours\n"}}},
         [](const TempDir& d) { symlink("VICTIM.TXT", (d / "$TEMP.$$$").c_str()); },
         [](const TempDir& d) { EXPECT_EQ(LinkOf(d / "$TEMP.$$$"), "VICTIM.TXT"); }},
        {{.name = "PlantedLinkToNothing",
          .args = {"SUB\\A.TXT"},
          .expectOut = Progress("SUB\\A.TXT")},
         [](const TempDir& d) {
             mkdir((d / "SUB").c_str(), 0755);
             WriteFileBytes(d / "SUB/A.TXT", kText);
             symlink("../PLANTED", (d / "SUB/$TEMP.$$$").c_str());
         },
         [](const TempDir& d) {
             EXPECT_FALSE(FileExists(d / "PLANTED"));
             EXPECT_EQ(LinkOf(d / "SUB/$TEMP.$$$"), "../PLANTED");
             EXPECT_EQ(DirectoryFiles(d / "SUB"), (Files{{"A.TXT", kConverted}}));
         }},
    });
}

// Two in-place conversions in one directory at once: the first is stopped while it holds its
// temporary file, the second runs to its end meanwhile, then the first goes on. Each has a
// file of its own, readable by its owner alone while written, and both files come out right.
TEST(ReplaceFile, TwoInPlaceRunsInOneDirectoryAtOnce) {
    std::string big;
    while (big.size() < (24u << 20))
        big += "a line of the first file, " + std::to_string(big.size()) + "\n";
    std::string bigConverted;
    for (char c : big)
        bigConverted += c == '\n' ? std::string("\r\n") : std::string(1, c);
    bool overlapped = false;
    for (int attempt = 0; attempt < 5 && !overlapped; ++attempt) {
        TempDir dir;
        WriteFileBytes(dir / "A.TXT", big);
        WriteFileBytes(dir / "B.TXT", kText);
        chmod((dir / "A.TXT").c_str(), 0644);
        const RunResult got = RunShellLine(dir,
                                           "export DOSHOST_UNNAMED=off\n"
                                           "\"$LT\" A.TXT /Q </dev/tty >/dev/tty & a=$!\n"
                                           "while [ ! -e '$TEMP.$$$' ] && kill -0 $a; do :; done\n"
                                           "kill -STOP $a\n"
                                           "if [ -e '$TEMP.$$$' ]; then\n"
                                           "  stat -c %a '$TEMP.$$$' >mode\n"
                                           "  \"$LT\" B.TXT /Q </dev/tty >/dev/tty; echo $? >rcb\n"
                                           "  [ -e '$TEMP.$$$' ] && echo held >held\n"
                                           "fi\n"
                                           "kill -CONT $a; wait $a; echo $? >rca\n",
                                           StdinKind::Console, StdoutKind::Console);
        ASSERT_FALSE(got.timedOut);
        ASSERT_EQ(ReadFileBytes(dir / "rca"), "0\n");
        EXPECT_EQ(ReadFileBytes(dir / "A.TXT"), bigConverted);
        if (!FileExists(dir / "rcb")) continue; // the first run ended before it could be held
        overlapped = true;
        EXPECT_EQ(ReadFileBytes(dir / "mode"), "600\n");
        EXPECT_EQ(ReadFileBytes(dir / "rcb"), "0\n");
        EXPECT_EQ(ReadFileBytes(dir / "held"), "held\n");
        EXPECT_EQ(ReadFileBytes(dir / "B.TXT"), kConverted);
        EXPECT_EQ(ListDirectory(dir.path()),
                  (std::vector<std::string>{"A.TXT", "B.TXT", "held", "mode", "rca", "rcb"}));
    }
    EXPECT_TRUE(overlapped) << "the first run was never caught holding its temporary file";
}

// Names a rename could once not reach: letter-case twins, another letter case than the file's
// own, and names with "?" (legal on Linux). Each file keeps its own name, and an output of
// other letter case than an existing file is a file of its own.
TEST(ReplaceFile, TheReplacedFileKeepsItsOwnName) {
    std::vector<Case> cases = {
        {{.name = "UpperTwin",
          .args = {"README"},
          .before = {{"README", kText}, {"readme", kText}},
          .expectOut = Progress("README"),
          .after = {{"README", kConverted}, {"readme", kText}}}},
        {{.name = "LowerTwin",
          .args = {"readme"},
          .before = {{"README", kText}, {"readme", kText}},
          .expectOut = Progress("readme"),
          .after = {{"README", kText}, {"readme", kConverted}}}},
        {{.name = "OtherCaseInPlace",
          .args = {"readme.txt"},
          .before = {{"README.TXT", kText}},
          .expectOut = Progress("readme.txt"),
          .after = {{"README.TXT", kConverted}}}},
        // An output that matches no file exactly is a new file, spelled as given.
        {{.name = "OtherCaseLongOutput",
          .args = {"A.TXT", "notes.html"},
          .before = {{"A.TXT", kText}, {"NOTES.HTML", "old\n"}},
          .expectOut = Progress("A.TXT", "notes.html"),
          .after = {{"A.TXT", kText}, {"NOTES.HTML", "old\n"}, {"notes.html", kConverted}}}},
    };
    // A short-name search shows no name with "?" in it.
    if (LongNamesOff())
        cases.push_back({{.name = "QuestionMarkName",
                          .args = {"a?b.txt"},
                          .before = {{"a?b.txt", kText}, {"axb.txt", kText}},
                          .expectOut = Progress("AXB.TXT"),
                          .after = {{"a?b.txt", kText}, {"axb.txt", kConverted}}}});
    else
        cases.push_back(
            {{.name = "QuestionMarkName",
              .args = {"a?b.txt"},
              .before = {{"a?b.txt", kText}, {"axb.txt", kText}},
              .expectOut = Progress("a?b.txt") + "Converting axb.txt\r\n\r\n2 Files Converted\r\n",
              .after = {{"a?b.txt", kConverted}, {"axb.txt", kConverted}}}});
    CheckCases(cases);
}

// A file on another file system (a small tmpfs, in a mount namespace of its own): its
// temporary file lies beside it, so the replacement never crosses file systems, also when a
// link leads there and when the old file is erased and renamed as on DOS.
TEST(ReplaceFile, FileOnAnotherFileSystem) {
    if (geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0)
        GTEST_SKIP() << "a tmpfs needs a mount namespace of its own, which is not allowed here";
    struct Mode {
        const char* name;
        const char* replace;
    };
    struct Route {
        const char* name;
        std::vector<std::string> args;
        std::string progress;
        const char* output; // in the tmpfs
    };
    const Route routes[] = {
        {"InPlace", {"..\\MNT\\A.TXT"}, Progress("..\\MNT\\A.TXT"), "A.TXT"},
        {"InPlaceThroughLink", {"L.TXT"}, Progress("L.TXT"), "A.TXT"},
        {"LongOutputThere",
         {"..\\MNT\\A.TXT", "..\\MNT\\LONGOUTPUTNAME.TXT"},
         Progress("..\\MNT\\A.TXT", "..\\MNT\\LONGOUTPUTNAME.TXT"),
         "LONGOUTPUTNAME.TXT"},
    };
    for (const Mode& mode : {Mode{"Replaced", "on"}, Mode{"ErasedAndRenamed", "off"}}) {
        for (const Route& route : routes) {
            SCOPED_TRACE(std::string(mode.name) + "/" + route.name);
            TempDir dir;
            mkdir((dir / "WORK").c_str(), 0755);
            mkdir((dir / "MNT").c_str(), 0755);
            std::string args;
            for (const std::string& a : route.args)
                args += " '" + a + "'";
            WriteFileBytes(dir / "inner.sh", "mount -t tmpfs -o size=1m none ../MNT || exit 99\n"
                                             "printf 'one\\ntwo  \\r\\r\\nthree' >../MNT/A.TXT\n"
                                             "ln -s ../MNT/A.TXT L.TXT\n"
                                             "\"$LT\"" +
                                                 args +
                                                 "; echo $? >../rc\n"
                                                 "ls -A ../MNT >../mnt.list; ls -A >../work.list\n"
                                                 "cat ../MNT/A.TXT >../a.out; cat ../MNT/" +
                                                 route.output + " >../output.out\n");
            RunRequest r;
            r.program = "/usr/bin/unshare";
            r.args = {"-m", "--propagation", "private", "/bin/sh", "../inner.sh"};
            r.cwd = dir / "WORK";
            r.env = {{"LT", LinetidyPath()}, {"DOSHOST_REPLACE", mode.replace}};
            r.in = StdinKind::Console;
            r.out = StdoutKind::Console;
            const RunResult got = RunProgram(r);
            if (got.exitCode == 99) GTEST_SKIP() << "no tmpfs can be mounted here";
            EXPECT_EQ(got.out, route.progress);
            EXPECT_EQ(ReadFileBytes(dir / "rc"), "0\n");
            EXPECT_EQ(ReadFileBytes(dir / "output.out"), kConverted);
            const bool inPlace = std::string(route.output) == "A.TXT";
            EXPECT_EQ(ReadFileBytes(dir / "a.out"), inPlace ? kConverted : kText);
            EXPECT_EQ(ReadFileBytes(dir / "mnt.list"),
                      inPlace ? "A.TXT\n" : "A.TXT\nLONGOUTPUTNAME.TXT\n");
            EXPECT_EQ(ReadFileBytes(dir / "work.list"), "L.TXT\n");
        }
    }
}

// The erase of the old file never reaches another file: a path the short-name delete would see
// cut at 79 characters names a neighbour, which stays, whichever way the file is replaced.
TEST(ReplaceFile, TheEraseNeverReachesANeighbour) {
    const std::string x79(79, 'x');
    for (const char* replace : {"on", "off"}) {
        SCOPED_TRACE(replace);
        TempDir dir;
        WriteFileBytes(dir / "IN.TXT", kText);
        WriteFileBytes(dir / x79, "the neighbour\n");
        const RunResult got =
            Convert(dir, {"IN.TXT", x79 + ".bak"}, {{"DOSHOST_REPLACE", replace}});
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.exitCode, 0);
        EXPECT_EQ(DirectoryFiles(dir.path()),
                  (Files{{"IN.TXT", kText}, {x79, "the neighbour\n"}, {x79 + ".bak", kConverted}}));
    }
    // Without long names, a file whose path is 81 bytes long beside one whose name is that path
    // cut at 79: the erase is not made, so the rename is refused and says where the text is.
    const std::string d72(72, 'd');
    struct Way {
        const char* replace;
        std::string err;
        int exitCode;
        Files after;
    };
    for (const Way& way :
         {Way{"on", "", 0, {{"FILE.TXT", kConverted}, {"FILE.T", "the neighbour\n"}}},
          Way{"off",
              "\r\nError: Access Denied while Renaming " + d72 + "\\$TEMP.$$$ to " + d72 +
                  "\\FILE.TXT\r\n",
              5,
              {{"FILE.TXT", kText}, {"FILE.T", "the neighbour\n"}, {"$TEMP.$$$", kConverted}}}}) {
        SCOPED_TRACE(way.replace);
        TempDir dir;
        mkdir((dir / d72).c_str(), 0755);
        WriteFileBytes(dir / d72 + "/FILE.TXT", kText);
        WriteFileBytes(dir / d72 + "/FILE.T", "the neighbour\n");
        const RunResult got = Convert(dir, {d72 + "\\FILE.TXT"},
                                      {{"DOSHOST_LFN", "off"}, {"DOSHOST_REPLACE", way.replace}});
        EXPECT_EQ(got.err, way.err);
        EXPECT_EQ(got.exitCode, way.exitCode);
        EXPECT_EQ(DirectoryFiles(dir / d72), way.after);
    }
}

// Standard input that is the file standard output writes to would read its own output until
// the disk is full: it is refused before anything is written, and the file stays as it was.
TEST(ReplaceFile, StandardInputThatIsStandardOutputIsRefused) {
    for (const char* line : {"exec \"$LT\" <A.TXT >>A.TXT", "exec \"$LT\" /U <A.TXT 1<>A.TXT",
                             "exec \"$LT\" /Q <A.TXT >>A.TXT"}) {
        SCOPED_TRACE(line);
        TempDir dir;
        WriteFileBytes(dir / "A.TXT", kText);
        const RunResult got = RunShellLine(dir, line);
        EXPECT_FALSE(got.timedOut);
        EXPECT_EQ(got.err, "\r\nError: Access Denied while Opening \r\n");
        EXPECT_EQ(got.exitCode, 5);
        EXPECT_EQ(DirectoryFiles(dir.path()), (Files{{"A.TXT", kText}}));
    }
}

// Wildcards and walks pass over the program's own temporary names in any letter case, so a
// leftover neither stops the run nor is converted.
TEST(ReplaceFile, WalksAndWildcardsPassOverTemporaryFiles) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"*.*"}, std::vector<std::string>{"*.*", "/S"}}) {
        SCOPED_TRACE(args.back());
        TempDir dir;
        mkdir((dir / "SUB").c_str(), 0755);
        WriteFileBytes(dir / "A.TXT", kText);
        WriteFileBytes(dir / "$TEMP.$$$", kLeftover);
        WriteFileBytes(dir / "$temp9.$$$", kLeftover);
        WriteFileBytes(dir / "SUB/B.TXT", kText);
        WriteFileBytes(dir / "SUB/$Temp3.$$$", kLeftover);
        const RunResult got = Convert(dir, args);
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.exitCode, 0);
        EXPECT_EQ(got.out.find("$TEMP"), std::string::npos) << got.out;
        EXPECT_EQ(got.out.find("$temp"), std::string::npos) << got.out;
        EXPECT_EQ(
            DirectoryFiles(dir.path()),
            (Files{{"A.TXT", kConverted}, {"$TEMP.$$$", kLeftover}, {"$temp9.$$$", kLeftover}}));
        const bool walked = args.back() == "/S";
        EXPECT_EQ(DirectoryFiles(dir / "SUB"),
                  (Files{{"B.TXT", walked ? kConverted : kText}, {"$Temp3.$$$", kLeftover}}));
    }
}

} // namespace
