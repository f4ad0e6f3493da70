// One file converted: in place through the temporary file, into a second file, between the
// standard streams; the date and time it keeps; the error report and its exit codes; and the
// input never overwritten while it is read, whatever name it is given under.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>

#include "converter_scenario.h"

namespace {

const std::string kText = "one\ntwo  \r\r\nthree";
const std::string kConverted = "one\r\ntwo\r\nthree\r\n";
const Files kA = {{"A.TXT", kText}};
const timespec kStamp = {981173106, 123456789}; // an old time, to the nanosecond

std::string Progress(const std::string& in, const std::string& out = "") {
    return kStartLine + "Converting " + in + (out.empty() ? "" : " to " + out) + "\r\n";
}

void ReadOnly(const std::string& path) {
    chmod(path.c_str(), 0444);
}

struct FileCase {
    Scenario s;
    Prepare prepare = {};
};

std::vector<FileCase> Cases() {
    return {
        // No temporary file is left behind, and nothing else is created.
        {{.name = "InPlace",
          .args = {"A.TXT"},
          .before = kA,
          .expectOut = Progress("A.TXT"),
          .after = {{"A.TXT", kConverted}}}},
        {{.name = "IntoSecondFile",
          .args = {"A.TXT", "B.TXT"},
          .before = kA,
          .expectOut = Progress("A.TXT", "B.TXT"),
          .after = {{"A.TXT", kText}, {"B.TXT", kConverted}}}},
        {{.name = "OverLongerSecondFile",
          .args = {"A.TXT", "B.TXT"},
          .before = {{"A.TXT", kText}, {"B.TXT", std::string(5000, 'b')}},
          .expectOut = Progress("A.TXT", "B.TXT"),
          .after = {{"A.TXT", kText}, {"B.TXT", kConverted}}}},
        {{.name = "IntoLongName",
          .args = {"A.TXT", "LONGOUTPUTNAME.TXT"},
          .before = kA,
          .expectOut = Progress("A.TXT", "LONGOUTPUTNAME.TXT"),
          .after = {{"A.TXT", kText}, {"LONGOUTPUTNAME.TXT", kConverted}}}},
        {{.name = "IntoSubdirectory",
          .args = {"A.TXT", "SUB\\B.TXT"},
          .before = kA,
          .expectOut = Progress("A.TXT", "SUB\\B.TXT"),
          .after = kA},
         [](const TempDir& d) { mkdir((d / "SUB").c_str(), 0755); }},
        {{.name = "EmptyInPlace",
          .args = {"A.TXT"},
          .before = {{"A.TXT", ""}},
          .expectOut = Progress("A.TXT"),
          .after = {{"A.TXT", ""}}}},
        {{.name = "EmptyIntoSecondFile",
          .args = {"A.TXT", "B.TXT"},
          .before = {{"A.TXT", "\x1a"
                               "rest"}},
          .expectOut = Progress("A.TXT", "B.TXT"),
          .after = {{"A.TXT", "\x1arest"}, {"B.TXT", ""}}}},
        // A read-only input is replaced like any other.
        {{.name = "ReadOnlyInPlace",
          .args = {"A.TXT"},
          .before = kA,
          .expectOut = Progress("A.TXT"),
          .after = {{"A.TXT", kConverted}}},
         [](const TempDir& d) { ReadOnly(d / "A.TXT"); }},
        // A read-only second file is refused, also for a privileged user.
        {{.name = "ReadOnlyOutput",
          .args = {"A.TXT", "B.TXT"},
          .before = {{"A.TXT", kText}, {"B.TXT", "keep\n"}},
          .expectOut = Progress("A.TXT", "B.TXT"),
          .expectErr = "\r\nError: Access Denied while Opening B.TXT\r\n",
          .exitCode = 5,
          .after = {{"A.TXT", kText}, {"B.TXT", "keep\n"}}},
         [](const TempDir& d) { ReadOnly(d / "B.TXT"); }},
        {AsOnDos({"ReadOnlyOutputFromPipe",
                  {"B.TXT"},
                  StdinKind::Pipe,
                  StdoutKind::Console,
                  "x\n",
                  {{"B.TXT", "keep\n"}},
                  Progress("", "B.TXT"),
                  "\r\nError: Access Denied while Opening B.TXT\r\n",
                  5,
                  {{"B.TXT", "keep\n"}}}),
         [](const TempDir& d) { ReadOnly(d / "B.TXT"); }},
        // The same for a second file whose long name sends the text through $TEMP.$$$.
        {{.name = "ReadOnlyLongOutput",
          .args = {"A.TXT", "NOTES.HTML"},
          .before = {{"A.TXT", kText}, {"NOTES.HTML", "keep\n"}},
          .expectOut = Progress("A.TXT", "NOTES.HTML"),
          .expectErr = "\r\nError: Access Denied while Opening NOTES.HTML\r\n",
          .exitCode = 5,
          .after = {{"A.TXT", kText}, {"NOTES.HTML", "keep\n"}}},
         [](const TempDir& d) { ReadOnly(d / "NOTES.HTML"); }},
        {{.name = "MissingInput",
          .args = {"NONE.TXT"},
          .expectOut = Progress("NONE.TXT"),
          .expectErr = "\r\nError: File not Found while Opening NONE.TXT\r\n",
          .exitCode = 2}},
        {AsOnDos({"MissingInputCreatesNoOutput",
                  {"NONE.TXT", "B.TXT"},
                  StdinKind::Console,
                  StdoutKind::File,
                  "",
                  {},
                  kStartLine,
                  "\r\nError: File not Found while Opening NONE.TXT\r\n",
                  2})},
        {{.name = "MissingDirectory",
          .args = {"NODIR\\A.TXT"},
          .before = kA,
          .expectOut = Progress("NODIR\\A.TXT"),
          .expectErr = "\r\nError: Directory not Found while Opening NODIR\\A.TXT\r\n",
          .exitCode = 3,
          .after = kA}},
        {{.name = "MissingOutputDirectory",
          .args = {"A.TXT", "NODIR\\B.TXT"},
          .before = kA,
          .expectOut = Progress("A.TXT", "NODIR\\B.TXT"),
          .expectErr = "\r\nError: Directory not Found while Opening NODIR\\B.TXT\r\n",
          .exitCode = 3,
          .after = kA}},
        // A name with a wildcard cannot be given to a file: the output is refused as DOS
        // refuses it, and nothing is created (a late "/?" is such a name, never a file "?").
        {{.name = "WildcardOutputName",
          .args = {"A.TXT", "B*.TXT"},
          .before = kA,
          .expectOut = Progress("A.TXT", "B*.TXT"),
          .expectErr = "\r\nError: Directory not Found while Opening B*.TXT\r\n",
          .exitCode = 3,
          .after = kA}},
        {AsOnDos({"LateHelpSwitchIsAnOutputName",
                  {"A.TXT", "/?"},
                  StdinKind::Console,
                  StdoutKind::Console,
                  "",
                  kA,
                  Progress("A.TXT", "/?"),
                  "\r\nError: Directory not Found while Opening /?\r\n",
                  3,
                  kA})},
        {{.name = "WildcardLongOutputName",
          .args = {"A.TXT", "LONGOUTPUT*.TXT"},
          .before = kA,
          .expectOut = Progress("A.TXT", "LONGOUTPUT*.TXT"),
          .expectErr =
              "\r\nError: Directory not Found while Renaming $TEMP.$$$ to LONGOUTPUT*.TXT\r\n",
          .exitCode = 3,
          .after = kA}},
        // A long output name is written as a temporary file beside it: in a missing directory
        // that cannot be created, and nothing is written anywhere.
        {{.name = "LongNameInMissingDirectory",
          .args = {"A.TXT", "NODIR\\LONGOUTPUTNAME.TXT"},
          .before = kA,
          .expectOut = Progress("A.TXT", "NODIR\\LONGOUTPUTNAME.TXT"),
          .expectErr = "\r\nError: Directory not Found while Opening NODIR\\LONGOUTPUTNAME.TXT\r\n",
          .exitCode = 3,
          .after = kA}},
        // A directory is neither read nor replaced.
        {{.name = "DirectoryAsInput",
          .args = {"SUB"},
          .expectOut = Progress("SUB"),
          .expectErr = "\r\nError: Access Denied while Opening SUB\r\n",
          .exitCode = 5},
         [](const TempDir& d) { mkdir((d / "SUB").c_str(), 0755); }},
        {{.name = "DirectoryAsOutput",
          .args = {"A.TXT", "SUB"},
          .before = kA,
          .expectOut = Progress("A.TXT", "SUB"),
          .expectErr = "\r\nError: Access Denied while Opening SUB\r\n",
          .exitCode = 5,
          .after = kA},
         [](const TempDir& d) { mkdir((d / "SUB").c_str(), 0755); }},
        {{.name = "DirectoryAsLongOutput",
          .args = {"A.TXT", "SUBDIRECTORY"},
          .before = kA,
          .expectOut = Progress("A.TXT", "SUBDIRECTORY"),
          .expectErr = "\r\nError: Access Denied while Opening SUBDIRECTORY\r\n",
          .exitCode = 5,
          .after = kA},
         [](const TempDir& d) { mkdir((d / "SUBDIRECTORY").c_str(), 0755); }},
        // A temporary file left by an interrupted run may be the only copy of a file: it is
        // kept byte for byte, read-only or not, and converted itself it is refused, never
        // emptied.
        {{.name = "LeftoverTemporaryFileKept",
          .args = {"A.TXT"},
          .before = {{"A.TXT", kText}, {"$TEMP.$$$", std::string(3000, 't')}},
          .expectOut = Progress("A.TXT"),
          .after = {{"A.TXT", kConverted}, {"$TEMP.$$$", std::string(3000, 't')}}}},
        {{.name = "ReadOnlyLeftoverKept",
          .args = {"A.TXT"},
          .before = {{"A.TXT", kText}, {"$TEMP.$$$", "t"}},
          .expectOut = Progress("A.TXT"),
          .after = {{"A.TXT", kConverted}, {"$TEMP.$$$", "t"}}},
         [](const TempDir& d) { ReadOnly(d / "$TEMP.$$$"); }},
        {{.name = "TemporaryFileInPlace",
          .args = {"$temp.$$$"},
          .before = {{"$TEMP.$$$", kText}},
          .expectOut = Progress("$temp.$$$"),
          .expectErr = "\r\nError: Access Denied while Opening $temp.$$$\r\n",
          .exitCode = 5,
          .after = {{"$TEMP.$$$", kText}}}},
        {{.name = "TemporaryFileIntoLongName",
          .args = {"$TEMP.$$$", "LONGOUTPUTNAME.TXT"},
          .before = {{"$TEMP.$$$", kText}},
          .expectOut = Progress("$TEMP.$$$", "LONGOUTPUTNAME.TXT"),
          .expectErr = "\r\nError: Access Denied while Opening LONGOUTPUTNAME.TXT\r\n",
          .exitCode = 5,
          .after = {{"$TEMP.$$$", kText}}}},
        // One file under two names is converted as in place: never truncated while read.
        {{.name = "SameFileOtherCase",
          .args = {"a.txt", "A.TXT"},
          .before = kA,
          .expectOut = Progress("a.txt", "A.TXT"),
          .after = {{"A.TXT", kConverted}}}},
        {{.name = "SameFileThroughDot",
          .args = {".\\A.TXT", "A.TXT"},
          .before = kA,
          .expectOut = Progress(".\\A.TXT", "A.TXT"),
          .after = {{"A.TXT", kConverted}}}},
        {{.name = "SameFileThroughDirectory",
          .args = {"SUB\\A.TXT", "SUB\\..\\SUB\\a.TXT"},
          .expectOut = Progress("SUB\\A.TXT", "SUB\\..\\SUB\\a.TXT")},
         [](const TempDir& d) {
             mkdir((d / "SUB").c_str(), 0755);
             WriteFileBytes(d / "SUB/A.TXT", kText);
         }},
        {{.name = "HardLink",
          .args = {"A.TXT", "L.TXT"},
          .before = kA,
          .expectOut = Progress("A.TXT", "L.TXT"),
          .after = {{"A.TXT", kText}, {"L.TXT", kConverted}}},
         [](const TempDir& d) { link((d / "A.TXT").c_str(), (d / "L.TXT").c_str()); }},
        // A link that is the output is the file at its end: that file is converted, the link
        // stays a link.
        {{.name = "SymbolicLinkAsOutput",
          .args = {"A.TXT", "S.TXT"},
          .before = kA,
          .expectOut = Progress("A.TXT", "S.TXT"),
          .after = {{"A.TXT", kConverted}}},
         [](const TempDir& d) { symlink("A.TXT", (d / "S.TXT").c_str()); }},
        {{.name = "SymbolicLinkAsInput",
          .args = {"S.TXT", "A.TXT"},
          .before = kA,
          .expectOut = Progress("S.TXT", "A.TXT"),
          .after = {{"A.TXT", kConverted}}},
         [](const TempDir& d) { symlink("A.TXT", (d / "S.TXT").c_str()); }},
    };
}

TEST(ConvertFile, OneFile) {
    for (const FileCase& c : Cases())
        CheckScenario(c.s, c.prepare);
}

// The temporary file lies beside the file it replaces, not in the current directory.
TEST(ConvertFile, InPlaceInSubdirectoryLandsThere) {
    TempDir dir;
    mkdir((dir / "SUB").c_str(), 0755);
    WriteFileBytes(dir / "SUB/A.TXT", kText);
    ReadOnly(dir / "SUB/A.TXT");
    Scenario s{"InPlaceInSubdirectory", {"SUB\\A.TXT", "/U"}};
    const RunResult got = RunScenarioIn(dir, s);
    EXPECT_EQ(got.out, Progress("SUB\\A.TXT"));
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(ListDirectory(dir.path()), std::vector<std::string>{"SUB"});
    EXPECT_EQ(DirectoryFiles(dir / "SUB"), (Files{{"A.TXT", "one\ntwo\nthree\n"}}));
}

// An existing output is replaced by the converted text, never written over: a second name of
// the old output (a hard link) keeps the old text, whatever kind of name the output has.
TEST(ConvertFile, AnExistingOutputIsReplacedNeverWrittenOver) {
    for (const char* name : {"README.TXT", "ABCDEFGH", "A.B.C", "readme.txt", "LONGFILENAME.TXT",
                             "ABCDEFGHI", "ABCDEFGHI.TX", "NOTES.HTML"}) {
        Scenario s{name, {"A.TXT", name}};
        s.before = {{"A.TXT", kText}, {name, "old\n"}};
        s.expectOut = Progress("A.TXT", name);
        s.after = {{"A.TXT", kText}, {name, kConverted}, {"SECOND", "old\n"}};
        const std::string n = name;
        CheckScenario(s, [n](const TempDir& d) { link((d / n).c_str(), (d / "SECOND").c_str()); });
    }
}

// The replaced read-only file stays read-only, with the old date and time.
TEST(ConvertFile, ReadOnlyInputStaysReadOnlyAndKeepsItsTime) {
    TempDir dir;
    Scenario s{"ReadOnlyInPlace", {"A.TXT"}};
    s.before = kA;
    const RunResult got = RunScenarioIn(dir, s, [](const TempDir& d) {
        SetModified(d / "A.TXT", kStamp.tv_sec, kStamp.tv_nsec);
        ReadOnly(d / "A.TXT");
    });
    ASSERT_EQ(got.exitCode, 0);
    struct stat st {};
    ASSERT_EQ(stat((dir / "A.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_TRUE(SameTime(st.st_mtim, kStamp));
    EXPECT_EQ(ReadFileBytes(dir / "A.TXT"), kConverted);
}

// The output takes the input's date and time at full precision, by every route.
TEST(ConvertFile, OutputKeepsTheInputsTime) {
    struct Route {
        const char* name;
        std::vector<std::string> args;
        const char* output;
    };
    for (const Route& route : std::vector<Route>{
             {"InPlace", {"A.TXT"}, "A.TXT"},
             {"IntoSecondFile", {"A.TXT", "B.TXT"}, "B.TXT"},
             {"IntoLongName", {"A.TXT", "LONGOUTPUTNAME.TXT"}, "LONGOUTPUTNAME.TXT"},
         }) {
        SCOPED_TRACE(route.name);
        TempDir dir;
        Scenario s{route.name, route.args};
        s.before = kA;
        const RunResult got = RunScenarioIn(dir, s, [](const TempDir& d) {
            SetModified(d / "A.TXT", kStamp.tv_sec, kStamp.tv_nsec);
        });
        ASSERT_EQ(got.exitCode, 0);
        EXPECT_TRUE(SameTime(Modified(dir / route.output), kStamp));
        EXPECT_TRUE(SameTime(Modified(dir / "A.TXT"), kStamp));
    }
}

// Standard input to standard output, both files: the output file gets the input's time.
TEST(ConvertFile, StandardStreamsBothFilesCopyTheTime) {
    TempDir dir;
    WriteFileBytes(dir / "in.txt", kText);
    SetModified(dir / "in.txt", kStamp.tv_sec, kStamp.tv_nsec);
    const RunResult got = RunShellLine(dir, kAsOnDos + "\"$LT\" /U NAME.TXT <in.txt >out.txt");
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(ReadFileBytes(dir / "out.txt"), "one\ntwo\nthree\n");
    EXPECT_TRUE(SameTime(Modified(dir / "out.txt"), kStamp));
}

// Standard input redirected from the very file that is named as the output: the file is
// replaced through the temporary file, never emptied before it is read.
TEST(ConvertFile, StandardInputFromTheNamedOutput) {
    TempDir dir;
    WriteFileBytes(dir / "A.TXT", kText);
    SetModified(dir / "A.TXT", kStamp.tv_sec, kStamp.tv_nsec);
    const RunResult got = RunShellLine(dir, kAsOnDos + "exec \"$LT\" A.TXT <A.TXT", StdinKind::Null,
                                       StdoutKind::Console);
    EXPECT_EQ(got.out, Progress("", "A.TXT"));
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.exitCode, 0);
    const Files files = DirectoryFiles(dir.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->second, kConverted);
    EXPECT_TRUE(SameTime(Modified(dir / files.begin()->first), kStamp));
}

// ... and so is the temporary file as redirected standard input when a long output name
// would be written through it.
TEST(ConvertFile, StandardInputFromTheTemporaryFileIsRefused) {
    TempDir dir;
    WriteFileBytes(dir / "$TEMP.$$$", kText);
    const RunResult got =
        RunShellLine(dir, kAsOnDos + "exec \"$LT\" LONGOUTPUTNAME.TXT <'$TEMP.$$$'",
                     StdinKind::Null, StdoutKind::Console);
    EXPECT_EQ(got.out, Progress("", "LONGOUTPUTNAME.TXT"));
    EXPECT_EQ(got.err, "\r\nError: Access Denied while Opening LONGOUTPUTNAME.TXT\r\n");
    EXPECT_EQ(got.exitCode, 5);
    EXPECT_EQ(DirectoryFiles(dir.path()), (Files{{"$TEMP.$$$", kText}}));
}

// An input without a date and time of its own (a pipe): the output keeps its own.
TEST(ConvertFile, OutputOfAPipeKeepsItsOwnTime) {
    TempDir dir;
    const Scenario s =
        AsOnDos({"PipeIntoNamedFile", {"B.TXT"}, StdinKind::Pipe, StdoutKind::Console, kText});
    const time_t before = time(nullptr);
    const RunResult got = RunScenarioIn(dir, s);
    ASSERT_EQ(got.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir / "B.TXT"), kConverted);
    EXPECT_GE(Modified(dir / "B.TXT").tv_sec, before - 1);
    EXPECT_LE(Modified(dir / "B.TXT").tv_sec, time(nullptr) + 1);
}

// An error number without a text of its own is shown as the number: with room for the
// standard handles, the two device handles every DOS program holds (3 and 4) and the input
// alone, the output cannot be opened (4, too many open files).
TEST(ConvertFile, ErrorWithoutTextShowsTheNumber) {
    TempDir dir;
    WriteFileBytes(dir / "A.TXT", kText);
    const RunResult got = RunShellLine(dir, "exec 3>&-; ulimit -n 6; exec \"$LT\" A.TXT B.TXT",
                                       StdinKind::Console, StdoutKind::Console);
    EXPECT_EQ(got.out, Progress("A.TXT", "B.TXT"));
    EXPECT_EQ(got.err, "\r\nError: 4 while Opening B.TXT\r\n");
    EXPECT_EQ(got.exitCode, 4);
    EXPECT_EQ(DirectoryFiles(dir.path()), kA);
}

// An in-place conversion creates its temporary file only at the text's first difference from
// the file. Where it cannot be created then (no handle is left for it), the error is reported
// for the file and the file stays as it was.
TEST(ConvertFile, ATemporaryFileRefusedAtTheFirstDifferenceIsReported) {
    TempDir dir;
    WriteFileBytes(dir / "A.TXT", kText);
    const RunResult got = RunShellLine(dir, "exec 3>&-; ulimit -n 6; exec \"$LT\" A.TXT",
                                       StdinKind::Console, StdoutKind::Console);
    EXPECT_EQ(got.out, Progress("A.TXT"));
    EXPECT_EQ(got.err, "\r\nError: 4 while Opening A.TXT\r\n");
    EXPECT_EQ(got.exitCode, 4);
    EXPECT_EQ(DirectoryFiles(dir.path()), kA);
}

} // namespace
