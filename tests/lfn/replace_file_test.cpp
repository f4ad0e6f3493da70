// Replacing a file over a scripted DOS machine: the temporary file's names and their exclusive
// creation, the replacement in one step or by erase and rename, and the erase's short-name
// fallback, which never works on a cut path or on another name than the file's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lfn/file_error.h"
#include "lfn/file_operations.h"
#include "linetidy/temp_file.h"
#include "tests/lfn/fake_dos.h"
#include "tests/support/counted_text.h"

namespace {

using Calls = std::vector<std::string>;

class Replacing : public ::testing::Test {
  protected:
    void SetUp() override { ResetFake(); }
};

TEST_F(Replacing, TemporaryNamesInAnyLetterCase) {
    const std::pair<const char*, bool> cases[] = {
        {"$TEMP.$$$", true},    {"$temp.$$$", true},     {"SUB\\$Temp3.$$$", true},
        {"C:$TEMP9.$$$", true}, {"A/$TEMP1.$$$", true},  {"$TEMP0.$$$", false},
        {"$TEMP10.$$$", false}, {"X$TEMP.$$$", false},   {"$TEMP.$$", false},
        {"TEMP.$$$", false},    {"$TEMP.$$$\\A", false}, {"", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(IsTempName(Counted(path)), expected) << path;
}

TEST_F(Replacing, TemporaryFileIsTheFirstFreeNameBesideTheTarget) {
    struct Case {
        const char* name;
        bool longNames;
        std::vector<std::string> taken;
        uint16_t code;
        const char* path;
        Calls calls;
    } cases[] = {
        {"FirstName", true, {}, 0, "C:\\WEB\\$TEMP.$$$", {"716C 16 C:\\WEB\\$TEMP.$$$"}},
        {"LeftoversPassedOver",
         true,
         {"C:\\WEB\\$TEMP.$$$", "C:\\WEB\\$TEMP1.$$$"},
         0,
         "C:\\WEB\\$TEMP2.$$$",
         {"716C 16 C:\\WEB\\$TEMP.$$$", "716C 16 C:\\WEB\\$TEMP1.$$$",
          "716C 16 C:\\WEB\\$TEMP2.$$$"}},
        {"WithoutLongNames",
         false,
         {"C:\\WEB\\$TEMP.$$$"},
         0,
         "C:\\WEB\\$TEMP1.$$$",
         {"5B C:\\WEB\\$TEMP.$$$", "5B C:\\WEB\\$TEMP1.$$$"}},
    };
    for (const Case& c : cases) {
        ResetFake();
        Fake().LongNamesOffered = c.longNames;
        for (const std::string& t : c.taken)
            Fake().Files[t] = 0x20;
        TextStream s{};
        CountedString path;
        EXPECT_EQ(CreateTempBeside(s, Counted("C:\\WEB\\index page.html"), path), c.code) << c.name;
        EXPECT_EQ(Text(path), c.path) << c.name;
        EXPECT_EQ(Fake().Calls, c.calls) << c.name;
        EXPECT_EQ(s.Mode, StreamMode::Output) << c.name;
    }
}

TEST_F(Replacing, TemporaryFileFailures) {
    TextStream s{};
    CountedString path;
    // Every name taken: 80, after all ten were tried.
    for (uint8_t n = 0; n < kTempNames; ++n) {
        ASSERT_TRUE(TempCandidate(Counted("A.TXT"), n, path));
        Fake().Files[Text(path)] = 0x20;
    }
    EXPECT_EQ(CreateTempBeside(s, Counted("A.TXT"), path), 80);
    EXPECT_EQ(Fake().Calls.size(), 10u);
    EXPECT_EQ(Fake().Calls.back(), "716C 16 $TEMP9.$$$");
    // Any other answer is the answer.
    ResetFake();
    Fake().Queued["716C"] = {3};
    EXPECT_EQ(CreateTempBeside(s, Counted("NODIR\\A.TXT"), path), 3);
    EXPECT_EQ(Fake().Calls, (Calls{"716C 16 NODIR\\$TEMP.$$$"}));
    // A directory too long for the name beside it: 3, and nothing is asked.
    ResetFake();
    const std::string dir = "C:\\" + std::string(243, 'd') + "\\";
    EXPECT_EQ(CreateTempBeside(s, Counted((dir + "A").c_str()), path), 3);
    EXPECT_TRUE(Fake().Calls.empty());
    const std::string fits = "C:\\" + std::string(242, 'd') + "\\A";
    EXPECT_TRUE(TempCandidate(Counted(fits), 0, path));
    EXPECT_EQ(path.Length, 255);
    EXPECT_FALSE(TempCandidate(Counted(fits), 1, path));
}

TEST_F(Replacing, InOneStepOrByEraseAndRename) {
    struct Case {
        const char* name;
        std::deque<uint16_t> replace; // empty: not offered
        std::deque<uint16_t> rename;
        ReplaceResult result;
        uint16_t error;
        Calls calls;
        std::vector<std::string> after;
    } cases[] = {
        {"OneStep",
         {0},
         {},
         ReplaceResult::Replaced,
         0,
         {"REPLACE D\\$TEMP.$$$ D\\A.TXT"},
         {"D\\A.TXT"}},
        {"RefusedLeavesBoth",
         {5},
         {},
         ReplaceResult::Refused,
         5,
         {"REPLACE D\\$TEMP.$$$ D\\A.TXT"},
         {"D\\$TEMP.$$$", "D\\A.TXT"}},
        {"NotOfferedErasesAndRenames",
         {},
         {},
         ReplaceResult::Replaced,
         0,
         {"REPLACE D\\$TEMP.$$$ D\\A.TXT", "7141 D\\A.TXT", "7156 D\\$TEMP.$$$ D\\A.TXT"},
         {"D\\A.TXT"}},
        {"RenameFailsAfterTheErase",
         {},
         {17},
         ReplaceResult::Failed,
         17,
         {"REPLACE D\\$TEMP.$$$ D\\A.TXT", "7141 D\\A.TXT", "7156 D\\$TEMP.$$$ D\\A.TXT",
          "56 D\\$TEMP.$$$ D\\A.TXT"},
         {"D\\$TEMP.$$$"}},
    };
    for (const Case& c : cases) {
        ResetFake();
        Fake().Files["D\\A.TXT"] = 0x20;
        Fake().Files["D\\$TEMP.$$$"] = 0x20;
        if (!c.replace.empty()) Fake().Queued["REPLACE"] = c.replace;
        Fake().Queued["7156"] = c.rename;
        Fake().Queued["56"] = c.rename;
        EXPECT_EQ(ReplaceFile(Counted("D/$TEMP.$$$"), Counted("D/A.TXT")), c.result) << c.name;
        EXPECT_EQ(FileError, c.error) << c.name;
        EXPECT_EQ(Fake().Calls, c.calls) << c.name;
        std::vector<std::string> after;
        for (const auto& [name, attributes] : Fake().Files)
            after.push_back(name);
        EXPECT_EQ(after, c.after) << c.name;
    }
}

// The short-name erase works on the whole path where long names are not offered, on the file's
// own short alias after any other long-name failure, and on nothing that it would see cut.
TEST_F(Replacing, EraseFallbackNeverCutsAPath) {
    const std::string x79(79, 'x');
    const std::string d72 = std::string(72, 'd') + "\\";
    struct Case {
        const char* name;
        bool longNames;
        std::string path;
        std::deque<uint16_t> longDelete;
        std::string alias; // what 7160h answers; empty: the path
        uint16_t error;
        Calls calls;
    } cases[] = {
        {"NotOffered", false, "SUB\\A.TXT", {}, "", 0, {"41 SUB\\A.TXT"}},
        {"NotOfferedPathOf80", false, x79 + ".", {}, "", 3, {}},
        {"NotOfferedNeighbourOfTheCut", false, d72 + "FILE.TXT", {}, "", 3, {}},
        {"LongNotFound", true, x79 + ".BAK", {2}, "", 2, {"7141 " + x79 + ".BAK"}},
        {"LongPathNotFound", true, "NODIR\\A.TXT", {3}, "", 3, {"7141 NODIR\\A.TXT"}},
        {"OtherFailureUsesTheAlias",
         true,
         "C:\\Long Directory\\Long Name.txt",
         {31},
         "C:\\LONGDI~1\\LONGNA~1.TXT",
         0,
         {"7141 C:\\Long Directory\\Long Name.txt", "7160 1 128 C:\\Long Directory\\Long Name.txt",
          "41 C:\\LONGDI~1\\LONGNA~1.TXT"}},
        {"AliasTooLong",
         true,
         "C:\\Long\\Name.txt",
         {31},
         "C:\\" + std::string(77, 'S'),
         3,
         {"7141 C:\\Long\\Name.txt", "7160 1 128 C:\\Long\\Name.txt"}},
    };
    for (const Case& c : cases) {
        ResetFake();
        Fake().LongNamesOffered = c.longNames;
        Fake().Queued["7141"] = c.longDelete;
        Fake().PathNameAnswer = c.alias;
        // The file and every name that a cut path would give are there.
        Fake().Files[c.path] = 0x20;
        Fake().Files[c.path.substr(0, 79)] = 0x20;
        if (!c.alias.empty()) Fake().Files[c.alias] = 0x20;
        EraseFile(Counted(c.path.c_str()));
        EXPECT_EQ(FileError, c.error) << c.name;
        EXPECT_EQ(Fake().Calls, c.calls) << c.name;
        if (c.path.size() > 79) {
            EXPECT_EQ(Fake().Files.count(c.path.substr(0, 79)), 1u) << c.name;
        }
    }
}

} // namespace
