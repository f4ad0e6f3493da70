// Letter case on the host: a name finds an existing file of other letter case to read, as on
// DOS, but an output whose name matches no existing file exactly is created under the name
// given, never over a file of other case; an in-place conversion keeps the file's own name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "converter_scenario.h"

namespace {

const std::string kText = "a\nb\n";
const std::string kConverted = "a\r\nb\r\n";
const std::string kOther = "someone else's\n";

std::vector<Scenario> Cases() {
    return {
        {"OutputBesideAFileOfOtherCase",
         {"in.txt", "data.txt"},
         StdinKind::Null,
         StdoutKind::File,
         "",
         {{"in.txt", kText}, {"Data.txt", kOther}},
         kStartLine + "Converting in.txt to data.txt\r\n",
         "",
         0,
         {{"in.txt", kText}, {"Data.txt", kOther}, {"data.txt", kConverted}}},
        // A long output name goes through the temporary file: the erase before the rename
        // must not take the file of other case either.
        {"LongOutputBesideAFileOfOtherCase",
         {"in.txt", "data-file.txt"},
         StdinKind::Null,
         StdoutKind::File,
         "",
         {{"in.txt", kText}, {"Data-File.txt", kOther}},
         kStartLine + "Converting in.txt to data-file.txt\r\n",
         "",
         0,
         {{"in.txt", kText}, {"Data-File.txt", kOther}, {"data-file.txt", kConverted}}},
        {"OutputOfExactNameIsReplaced",
         {"in.txt", "Data.txt"},
         StdinKind::Null,
         StdoutKind::File,
         "",
         {{"in.txt", kText}, {"Data.txt", kOther}, {"data.txt", kOther}},
         kStartLine + "Converting in.txt to Data.txt\r\n",
         "",
         0,
         {{"in.txt", kText}, {"Data.txt", kConverted}, {"data.txt", kOther}}},
        {"InputOfOtherCaseIsRead",
         {"readme.txt", "out.txt"},
         StdinKind::Null,
         StdoutKind::File,
         "",
         {{"README.TXT", kText}},
         kStartLine + "Converting readme.txt to out.txt\r\n",
         "",
         0,
         {{"README.TXT", kText}, {"out.txt", kConverted}}},
        {"InPlaceKeepsTheFilesOwnName",
         {"readme.txt"},
         StdinKind::Null,
         StdoutKind::File,
         "",
         {{"README.TXT", kText}},
         kStartLine + "Converting readme.txt\r\n",
         "",
         0,
         {{"README.TXT", kConverted}}},
        {"InPlaceWithALongNameKeepsIt",
         {"release-notes.txt"},
         StdinKind::Null,
         StdoutKind::File,
         "",
         {{"Release-Notes.TXT", kText}},
         kStartLine + "Converting release-notes.txt\r\n",
         "",
         0,
         {{"Release-Notes.TXT", kConverted}}},
        {"InPlaceOfTheExactOneOfTwins",
         {"Data.txt"},
         StdinKind::Null,
         StdoutKind::File,
         "",
         {{"Data.txt", kText}, {"data.txt", kText}},
         kStartLine + "Converting Data.txt\r\n",
         "",
         0,
         {{"Data.txt", kConverted}, {"data.txt", kText}}},
        // Input and output that differ in case only: the output is a new file.
        {"OutputDifferingInCaseOnly",
         {"README.TXT", "readme.txt"},
         StdinKind::Null,
         StdoutKind::File,
         "",
         {{"README.TXT", kText}},
         kStartLine + "Converting README.TXT to readme.txt\r\n",
         "",
         0,
         {{"README.TXT", kText}, {"readme.txt", kConverted}}},
        // As on DOS, standard input redirected from A.TXT with the output named a.txt: the
        // output is a file of its own, and A.TXT is left as it was.
        AsOnDos({"RedirectedInputOfOtherCase",
                 {"a.txt"},
                 StdinKind::File,
                 StdoutKind::Console,
                 kText,
                 {{"A.TXT", kText}},
                 kStartLine + "Converting  to a.txt\r\n",
                 "",
                 0,
                 {{"A.TXT", kText}, {"a.txt", kConverted}}}),
    };
}

TEST(LetterCase, OutputsAreCreatedAsSpelledAndInputsFoundInAnyCase) {
    for (const Scenario& s : Cases())
        CheckScenario(s);
}

// A directory of other case is found on the way, and the file in it keeps its name.
TEST(LetterCase, InPlaceInADirectoryOfOtherCase) {
    TempDir dir;
    mkdir((dir / "Docs").c_str(), 0755);
    WriteFileBytes(dir / "Docs/README.TXT", kText);
    Scenario s{"InSubdirectory", {"docs/readme.txt"}, StdinKind::Null, StdoutKind::File};
    const RunResult got = RunScenarioIn(dir, s);
    EXPECT_EQ(got.out, kStartLine + "Converting docs\\readme.txt\r\n");
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(DirectoryFiles(dir / "Docs"), (Files{{"README.TXT", kConverted}}));
}

// A plain name converted in every directory of a walk keeps each file's own spelling.
TEST(LetterCase, AWalkKeepsEachFilesOwnName) {
    TempDir dir;
    mkdir((dir / "sub").c_str(), 0755);
    WriteFileBytes(dir / "README.TXT", kText);
    WriteFileBytes(dir / "sub/Readme.txt", kText);
    Scenario s{"Walk", {"readme.txt", "/S", "/Q"}, StdinKind::Null, StdoutKind::File};
    const RunResult got = RunScenarioIn(dir, s);
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(DirectoryFiles(dir.path()), (Files{{"README.TXT", kConverted}}));
    EXPECT_EQ(DirectoryFiles(dir / "sub"), (Files{{"Readme.txt", kConverted}}));
}

} // namespace
