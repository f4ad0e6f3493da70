// Replacing a file over an in-memory volume: the temporary file's names and their exclusive
// creation, the replacement in one step or by erase and rename, and the erase's short-name
// fallback, which never works on a cut path or on another name than the file's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lfn/file_operations.h"
#include "linetidy/temp_file.h"
#include "linetidy/text_stream.h"
#include "tests/support/counted_text.h"
#include "tests/support/dos_volume.h"

using namespace common;
using namespace lfn;
using namespace linetidy;

namespace {

// The answer of the last operation or search call made by a test.
uint16_t Outcome = 0;

using Calls = std::vector<std::string>;

TEST(Replacing, TemporaryNamesInAnyLetterCase) {
    const std::pair<const char*, bool> cases[] = {
        {"$TEMP.$$$", true},
        {"$temp.$$$", true},
        {"SUB\\$Temp3.$$$", true},
        {"C:$TEMP9.$$$", true},
        {"A/$TEMP1.$$$", true},
        {"$TEMP0.$$$", false},
        {"$TEMP10.$$$", true},
        {"$TEMP999.$$$", true},
        {"$TEMP1000.$$$", false},
        {"$TEMP01.$$$", false},
        {"$TEMP1A.$$$", false},
        {"$TEMPAB.$$$", false},
        {"X$TEMP.$$$", false},
        {"$TEMP.$$", false},
        {"TEMP.$$$", false},
        {"$TEMP.$$$\\A", false},
        {"", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(IsTempName(Counted(path)), expected) << path;
}

TEST(Replacing, TemporaryFileIsTheFirstFreeNameBesideTheTarget) {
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
        Volume& v = Mount(Volume().LongNames(c.longNames).File("C:\\WEB\\index page.html", "page"));
        for (const std::string& t : c.taken)
            v.File(t, "left");
        TextStream s{};
        CountedString path;
        EXPECT_EQ(CreateTempBeside(s, Counted("C:\\WEB\\index page.html"), path).Error(), c.code)
            << c.name;
        EXPECT_EQ(Text(path), c.path) << c.name;
        EXPECT_EQ(v.Log(), c.calls) << c.name;
        EXPECT_EQ(s.Mode, StreamMode::Output) << c.name;
        // What was there before is as it was.
        for (const std::string& t : c.taken)
            EXPECT_EQ(v.Bytes(t), "left") << c.name;
        EXPECT_EQ(v.Bytes(c.path), "") << c.name;
    }
}

TEST(Replacing, TemporaryFileFailures) {
    TextStream s{};
    CountedString path;
    // Every name taken: 80, after all of them were tried.
    Volume& v = Mount(Volume().File("A.TXT"));
    for (uint16_t n = 0; n < kTempNames; ++n) {
        ASSERT_TRUE(TempCandidate(Counted("A.TXT"), n, path));
        v.File(Text(path), "left");
    }
    EXPECT_EQ(CreateTempBeside(s, Counted("A.TXT"), path).Error(), 80);
    EXPECT_EQ(v.Log().size(), 1000u);
    EXPECT_EQ(v.Log()[10], "716C 16 $TEMP10.$$$");
    EXPECT_EQ(v.Log().back(), "716C 16 $TEMP999.$$$");
    EXPECT_EQ(v.Bytes("$TEMP999.$$$"), "left");
    // Any other answer is the answer: here the directory is missing.
    Volume& w = Mount(Volume());
    EXPECT_EQ(CreateTempBeside(s, Counted("NODIR\\A.TXT"), path).Error(), 3);
    EXPECT_EQ(w.Log(), (Calls{"716C 16 NODIR\\$TEMP.$$$"}));
    Mount(Volume().Dir("FULL")).FailOn(Op::LfnOpenCreate, "FULL\\$TEMP.$$$", kDiskFull);
    EXPECT_EQ(CreateTempBeside(s, Counted("FULL\\A.TXT"), path).Error(), kDiskFull);
    EXPECT_EQ(Mounted().Log(), (Calls{"716C 16 FULL\\$TEMP.$$$"}));
    EXPECT_TRUE(Mounted().Names("FULL").empty());
    // A directory too long for the name beside it: 3, and nothing is asked.
    Mount(Volume());
    const std::string dir = "C:\\" + std::string(243, 'd') + "\\";
    EXPECT_EQ(CreateTempBeside(s, Counted((dir + "A").c_str()), path).Error(), 3);
    EXPECT_TRUE(Mounted().Log().empty());
    const std::string fits = "C:\\" + std::string(242, 'd') + "\\A";
    EXPECT_TRUE(TempCandidate(Counted(fits), 0, path));
    EXPECT_EQ(path.Length, 255);
    EXPECT_FALSE(TempCandidate(Counted(fits), 1, path));
}

// Erased and renamed, the text takes the name the file had, in its own letter case, whatever
// spelling or alias named it; the directory stays as it was written.
TEST(Replacing, ByEraseAndRenameTheFileKeepsItsOwnName) {
    const struct Case {
        const char* typed;
        const char* renamedTo;
    } cases[] = {
        {"D/LONGAL~1.TEX", "D\\LongAliasTarget.text"},
        {"D/longaliastarget.TEXT", "D\\LongAliasTarget.text"},
        {"D/LongAliasTarget.text", "D\\LongAliasTarget.text"},
    };
    for (const Case& c : cases) {
        Volume& v =
            Mount(Volume().File("D\\LongAliasTarget.text", "old").File("D\\$TEMP.$$$", "new"));
        EXPECT_EQ(ReplaceFile(Counted("D/$TEMP.$$$"), Counted(c.typed)).Result,
                  ReplaceResult::Replaced)
            << c.typed;
        EXPECT_EQ(v.Names("D"), (std::vector<std::string>{"LongAliasTarget.text"})) << c.typed;
        EXPECT_EQ(v.Bytes("D\\LongAliasTarget.text"), "new") << c.typed;
        const Calls log = v.Log();
        EXPECT_EQ(log.back(), std::string("7156 D\\$TEMP.$$$ ") + c.renamedTo) << c.typed;
    }
    // Without long names the name is the one written.
    Volume& v =
        Mount(Volume().LongNames(false).File("D\\A.TXT", "old").File("D\\$TEMP.$$$", "new"));
    EXPECT_EQ(ReplaceFile(Counted("D/$TEMP.$$$"), Counted("D/a.txt")).Result,
              ReplaceResult::Replaced);
    EXPECT_EQ(v.Names("D"), (std::vector<std::string>{"A.TXT"}));
}

TEST(Replacing, InOneStepOrByEraseAndRename) {
    struct Case {
        const char* name;
        bool offered;     // the replacement in one step
        uint16_t replace; // what it answers in place of replacing (0: it replaces)
        uint16_t rename;  // what both renames answer (0: they rename)
        ReplaceResult result;
        uint16_t error;
        Calls calls;
        std::vector<std::string> after;
    } cases[] = {
        {"OneStep",
         true,
         0,
         0,
         ReplaceResult::Replaced,
         0,
         {"REPLACE D\\$TEMP.$$$ D\\A.TXT"},
         {"A.TXT"}},
        {"RefusedLeavesBoth",
         true,
         5,
         0,
         ReplaceResult::Refused,
         5,
         {"REPLACE D\\$TEMP.$$$ D\\A.TXT"},
         {"$TEMP.$$$", "A.TXT"}},
        {"NotOfferedErasesAndRenames",
         false,
         0,
         0,
         ReplaceResult::Replaced,
         0,
         {"REPLACE D\\$TEMP.$$$ D\\A.TXT", "7160 2 128 D\\A.TXT", "7141 D\\A.TXT",
          "7156 D\\$TEMP.$$$ D\\A.TXT"},
         {"A.TXT"}},
        {"RenameFailsAfterTheErase",
         false,
         0,
         17,
         ReplaceResult::Failed,
         17,
         {"REPLACE D\\$TEMP.$$$ D\\A.TXT", "7160 2 128 D\\A.TXT", "7141 D\\A.TXT",
          "7156 D\\$TEMP.$$$ D\\A.TXT", "56 D\\$TEMP.$$$ D\\A.TXT"},
         {"$TEMP.$$$"}},
    };
    for (const Case& c : cases) {
        Volume& v = Mount(Volume().File("D\\A.TXT", "old").File("D\\$TEMP.$$$", "new"));
        if (c.offered) v.OfferReplacement();
        if (c.replace != 0) v.FailOn(Op::Replace, "D\\$TEMP.$$$", c.replace);
        if (c.rename != 0) {
            v.FailOn(Op::LfnRename, "D\\$TEMP.$$$", c.rename);
            v.FailOn(Op::Rename, "D\\$TEMP.$$$", c.rename);
        }
        const ReplaceAnswer replaced = ReplaceFile(Counted("D/$TEMP.$$$"), Counted("D/A.TXT"));
        EXPECT_EQ(replaced.Result, c.result) << c.name;
        EXPECT_EQ(replaced.Error, c.error) << c.name;
        EXPECT_EQ(v.Log(), c.calls) << c.name;
        std::vector<std::string> after = v.Names("D");
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, c.after) << c.name;
        // The text is never lost: it is under its own name or still under the temporary one.
        EXPECT_EQ(
            v.Bytes(c.after == std::vector<std::string>{"A.TXT"} ? "D\\A.TXT" : "D\\$TEMP.$$$"),
            "new")
            << c.name;
    }
}

// The short-name erase works on the whole path where long names are not offered, on the file's
// own short alias after any other long-name failure, and on nothing that it would see cut.
TEST(Replacing, EraseFallbackNeverCutsAPath) {
    const std::string x79(79, 'x');
    const std::string d72 = std::string(72, 'd') + "\\";
    // Eight levels of "Long folder": an alias path of more than 79 bytes.
    std::string deep = "C:";
    for (int i = 0; i < 8; ++i)
        deep += "\\Long folder";
    struct Case {
        const char* name;
        bool longNames;
        std::string path;
        uint16_t longDelete; // what 7141h answers in place of erasing (0: it erases)
        uint16_t error;
        Calls calls;
        bool erased;
    } cases[] = {
        {"NotOffered", false, "SUB\\A.TXT", 0, 0, {"41 SUB\\A.TXT"}, true},
        {"NotOfferedPathOf80", false, x79 + ".", 0, 3, {}, false},
        {"NotOfferedNeighbourOfTheCut", false, d72 + "FILE.TXT", 0, 3, {}, false},
        {"LongNotFound", true, x79 + ".BAK", 2, 2, {"7141 " + x79 + ".BAK"}, false},
        {"LongPathNotFound", true, "NODIR\\A.TXT", 3, 3, {"7141 NODIR\\A.TXT"}, false},
        {"OtherFailureUsesTheAlias",
         true,
         "C:\\Long Directory\\Long Name.txt",
         31,
         0,
         {"7141 C:\\Long Directory\\Long Name.txt", "7160 1 128 C:\\Long Directory\\Long Name.txt",
          "41 C:\\LONGDI~1\\LONGNA~1.TXT"},
         true},
        {"AliasTooLong",
         true,
         deep + "\\Name.txt",
         31,
         3,
         {"7141 " + deep + "\\Name.txt", "7160 1 128 " + deep + "\\Name.txt"},
         false},
    };
    for (const Case& c : cases) {
        // The file and every name that a cut path would give are there.
        Volume& v = Mount(Volume().File(c.path).File(c.path.substr(0, 79)));
        v.LongNames(c.longNames);
        if (c.longDelete != 0) v.FailOn(Op::LfnDelete, c.path, c.longDelete);
        Outcome = EraseFile(Counted(c.path.c_str())).Error();
        EXPECT_EQ(Outcome, c.error) << c.name;
        EXPECT_EQ(v.Log(), c.calls) << c.name;
        EXPECT_EQ(v.Exists(c.path), !c.erased) << c.name;
        if (c.path.size() > 79) {
            EXPECT_TRUE(v.Exists(c.path.substr(0, 79))) << c.name;
        }
    }
}

} // namespace
